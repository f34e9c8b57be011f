/*
 * Checks a scanned label sheet against the print history and puts the result into words. Each page
 * goes through checkUpright, which works out the scale, reads the codes, lets them vote for a job
 * and sheet, fits the recorded places to the scanned ones and then gives every label a status.
 * quSheet_checkPage runs it a second time on a turned image when the fit shows a quarter or half
 * turn. Three units meet here: image pixels, 1/100 inch on the scanned sheet, and 1/100 inch in
 * the paper's layout, which the fit links to the scanned sheet. The text functions at the end work
 * on the finished result only.
 */
#include "scan/quSheetCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/quSampleId.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "job/quJob.h"
#include "labels/quSheetLayout.h"

namespace
{
constexpr double kSheetInchesX = quSheetWidth / 100.0;
constexpr double kSheetInchesY = quSheetHeight / 100.0;

// A code's side in pixels without its quiet zone: the symbol of an ID has
// 16 modules a side, and the square one more on each side.
double symbolPixels(int side, double pixelsPerInch)
{
    // A square of 20 (0.20 inch) at 300 pixels per inch is 60 pixels, of which 16/18 or about 53.3
    // are the symbol itself.
    return side / 100.0 * pixelsPerInch * 16 / 18;
}

// The centre of the code of cell (col, row) on `layout`.
quScanPoint codeCentre(const quSheetLayout& layout, int col, int row)
{
    const quBox square = layout.codeSquare(layout.cell(col, row));
    return {square.x + square.width / 2, square.y + square.height / 2};
}

// The cell `at` lies in; false when it lies in none.
bool cellAt(const quSheetLayout& layout, const quScanPoint& at, int& row, int& col)
{
    for (int c = 0; c < layout.cols(); ++c)
        for (int r = 0; r < layout.rows(); ++r)
        {
            // The right and bottom edges are left out, so a point on the edge shared by two
            // touching cells lies in one of them only.
            const quRect& cell = layout.cell(c, r);
            if (at.x >= cell.x && at.x < cell.x + cell.width && at.y >= cell.y && at.y < cell.y + cell.height)
            {
                row = r;
                col = c;
                return true;
            }
        }
    row = col = -1;
    return false;
}

// What the history knows of the codes read.
struct Lookup
{
    // True only when the history gave at least one print, which foreignWhy relies on when it takes
    // the last one.
    bool onRecord = false;
    bool shapedAsId = false;
    quHistorySample sample;
};

// The codes of a page, read at the sides asked for.
class Reading
{
public:
    // The image is kept by reference, so it must outlive the reading.
    Reading(const quScanImage& image, double ppiX, double ppiY) : m_image(image), m_ppiX(ppiX), m_ppiY(ppiY) {}

    // Reads the codes of side `side` (1/100 inch) unless a side near it was
    // read already; whether it read anything new.
    bool read(int side)
    {
        // After 20 was tried, sides from 17 to about 23.5 are skipped: the decoder's tolerance of
        // a fifth has covered them.
        for (int tried : m_tried)
            if (side >= tried * 0.85 && side <= tried / 0.85)
                return false;
        m_tried.push_back(side);
        const double pixels = symbolPixels(side, (m_ppiX + m_ppiY) / 2);
        bool added = false;
        for (const quScanSymbol& symbol : quScan_decode(m_image, pixels))
        {
            // Two passes at different sides can find the same symbol, so one whose centre is less
            // than half a side from a known one is dropped. Only the place is compared, not the
            // text: the same code printed twice on the sheet stays as two symbols.
            const quScanPoint c = symbol.centre();
            bool seen = false;
            for (const quScanSymbol& s : symbols)
                seen = seen || std::hypot(s.centre().x - c.x, s.centre().y - c.y) < pixels / 2;
            if (!seen)
            {
                // Symbols are only ever appended, so an index into the list stays good for onSheet
                // after further reads.
                symbols.push_back(symbol);
                added = true;
            }
        }
        return added;
    }

    // Where symbol `i` lies on the sheet, in 1/100 inch.
    quScanPoint onSheet(size_t i) const
    {
        const quScanPoint c = symbols[i].centre();
        // Each axis has its own resolution: pixel 600 at 300 pixels per inch is 2 inches, so 200.
        return {c.x / m_ppiX * 100, c.y / m_ppiY * 100};
    }

    std::vector<quScanSymbol> symbols;

private:
    const quScanImage& m_image;
    double m_ppiX, m_ppiY;
    std::vector<int> m_tried;
};

// The job and sheet most codes were printed on (each code counts once for
// each job and sheet it was printed on; a tie goes to the newer job).
bool chooseSheet(const std::map<std::string, Lookup>& known, long long& job, int& sheet)
{
    std::map<std::pair<long long, int>, int> votes;
    for (const auto& [text, lookup] : known)
    {
        std::set<std::pair<long long, int>> where;
        for (const quHistorySamplePrint& print : lookup.sample.prints)
            where.insert({print.job.id, print.label.page});
        for (const auto& w : where)
            ++votes[w];
    }
    // The map runs by job and then by sheet. With 3 votes each for job 12 sheet 1, job 12 sheet 2
    // and job 15 sheet 1, the last wins as the higher job number; between two sheets of one job
    // the lower sheet stays.
    int best = 0;
    for (const auto& [where, count] : votes)
        if (count > best || (count == best && where.first > job))
        {
            best = count;
            job = where.first;
            sheet = where.second;
        }
    return best > 0;
}

// Why code `text` is not of the sheet.
wxString foreignWhy(const std::string& text, const Lookup& lookup)
{
    if (!lookup.onRecord)
        return lookup.shapedAsId ? wxString("not on record") : quHistory_idShapeText(wxString::FromUTF8(text));
    // Asked before the job is named, so a voided code says "voided" even when it was printed on
    // this very sheet.
    if (lookup.sample.voided)
        return "voided";
    const quHistorySamplePrint& last = lookup.sample.prints.back();
    return wxString::Format("of job %lld, sheet %d", last.job.id, last.label.page);
}
} // namespace

int quSheet_codeSide(const quPaperValues& paper)
{
    // The switch is set on a copy, so the caller's paper stays as it was.
    quPaperValues withCode = paper;
    withCode.barcode = 1;
    return quPaper_codeSide(withCode);
}

std::vector<int> quSheet_codeSides(const std::vector<quPaperValues>& papers)
{
    std::vector<quPaperValues> all = papers;
    for (void (quPaperValues::*stock)() : {&quPaperValues::use5167, &quPaperValues::use5160, &quPaperValues::use6570})
    {
        all.emplace_back();
        (all.back().*stock)();
    }
    std::vector<int> sides;
    for (const quPaperValues& paper : all)
        sides.push_back(quSheet_codeSide(paper));
    // Sorting in reverse puts the largest first, which the comparison with the last kept side
    // below depends on. Sides 30, 27, 25 and 20 become 30, 25 and 20: 27 is not below 30 * 0.85 =
    // 25.5, while 25 is, and 20 is below 21.25.
    std::sort(sides.rbegin(), sides.rend());
    std::vector<int> kept;
    for (int side : sides)
        if (side > 0 && (kept.empty() || side < kept.back() * 0.85))
            kept.push_back(side);
    return kept;
}

std::vector<int> quSheet_workspaceCodeSides()
{
    std::vector<quPaperValues> papers;
    for (const wxString& name : quPaper_names())
    {
        // A fresh object for each file, and a paper that does not load is passed over, so one bad
        // file does not stop the search for the others.
        quPaperValues paper;
        if (quPaper_loadFile(quPaper_path(name), paper))
            papers.push_back(paper);
    }
    return quSheet_codeSides(papers);
}

void quSheet_pixelsPerInch(const quScanImage& image, double& x, double& y)
{
    x = image.width / kSheetInchesX;
    y = image.height / kSheetInchesY;
    // The file's own resolution where the image at it is the whole sheet
    // (within a quarter inch): exact where the size is rounded.
    if (image.dpiX > 0 && image.dpiY > 0 && std::abs(image.width / image.dpiX - kSheetInchesX) < 0.25 &&
        std::abs(image.height / image.dpiY - kSheetInchesY) < 0.25)
    {
        // An image 2544 pixels wide marked 300 dots per inch is 8.48 inches, near enough to 8.5:
        // 300 is used, not the 299.3 that its width would give.
        x = image.dpiX;
        y = image.dpiY;
    }
}

namespace
{
quSheetCheck checkUpright(const quScanImage& image, quHistory& history, const std::vector<int>& codeSides)
{
    quSheetCheck check;
    check.width = image.width;
    check.height = image.height;
    quSheet_pixelsPerInch(image, check.pixelsPerInchX, check.pixelsPerInchY);
    if (check.pixelsPerInchX < 50 || check.pixelsPerInchY < 50)
    {
        check.unreadable = true;
        check.problem = wxString::Format("the scan of %d x %d pixels is too small for a sheet: it needs 150 pixels "
                                         "an inch or more (1275 x 1650 pixels)",
                                         image.width, image.height);
        return check;
    }
    // Sides are tried in the order given, and one close to an earlier side costs no second decode.
    Reading reading(image, check.pixelsPerInchX, check.pixelsPerInchY);
    for (int side : codeSides)
        reading.read(side);

    std::map<std::string, Lookup> known;
    quHistoryJob job;
    bool readAgain = true;
    // Runs twice at most. The second round comes only when the side of the chosen job's paper
    // brought new symbols; these are looked up and the vote is taken again, so job and sheet may
    // change. On leaving the loop every symbol has its entry in `known`.
    while (true)
    {
        for (const quScanSymbol& symbol : reading.symbols)
        {
            if (known.count(symbol.text))
                continue;
            Lookup& lookup = known[symbol.text];
            lookup.shapedAsId = quSampleId::shapeOf(wxString::FromUTF8(symbol.text)) == quSampleId::Shape::VALID ||
                                quSampleId::isCalibrationCode(symbol.text);
            // The order matters: the history is asked only for texts shaped as an ID or a
            // calibration code, and a sample without prints does not count as on record.
            lookup.onRecord = lookup.shapedAsId && history.findSample(wxString::FromUTF8(symbol.text), lookup.sample) &&
                              !lookup.sample.prints.empty();
        }
        if (reading.symbols.empty())
        {
            check.problem = "no sample code could be read";
            return check;
        }
        // Voided samples are kept here: they cannot be found in place later, but they still help
        // to tell which sheet this is.
        std::map<std::string, Lookup> onRecord;
        for (const auto& entry : known)
            if (entry.second.onRecord)
                onRecord.insert(entry);
        if (!chooseSheet(onRecord, check.job, check.sheet) || !history.loadJob(check.job, job))
        {
            check.job = 0;
            // A history that could not be read is told apart from one that does not know the
            // codes. The loop is left, not the function, so the codes read are still listed.
            check.problem = history.readFailed() ? history.takeMessage()
                                                 : wxString::Format("none of the %d codes read is on record in the "
                                                                    "print history",
                                                                    static_cast<int>(reading.symbols.size()));
            break;
        }
        check.paper = quPrintJob_paperValues(job);
        check.paperName = job.paperName;
        // The job's own code side, when none looked for was near it.
        if (!readAgain || !reading.read(quSheet_codeSide(check.paper)))
            break;
        readAgain = false;
    }

    // The labels of the sheet on record, by ID.
    std::map<std::string, const quHistoryLabel*> recorded;
    for (const quHistoryLabel& l : job.labels)
        if (l.page == check.sheet && !l.sampleId.empty())
        {
            // These pointers lead into job.labels, so `job` must not be loaded again or changed
            // from here on.
            recorded[std::string(l.sampleId.utf8_str())] = &l;
            check.calibration = check.calibration || quSampleId::isCalibrationCode(std::string(l.sampleId.utf8_str()));
        }

    // The fit of the codes of this sheet to their cells' codes.
    const quSheetLayout layout(check.paper);
    std::vector<quScanPoint> expected, scanned;
    for (size_t i = 0; i < reading.symbols.size(); ++i)
    {
        const auto at = recorded.find(reading.symbols[i].text);
        // A recorded cell outside the layout's columns or rows has no code place to compare with,
        // so it takes no part in the fit.
        if (at == recorded.end() || at->second->col >= layout.cols() || at->second->row >= layout.rows())
            continue;
        // Both lists grow together: entry n of one belongs to entry n of the other, as quSheet_fit
        // expects.
        expected.push_back(codeCentre(layout, at->second->col, at->second->row));
        scanned.push_back(reading.onSheet(i));
    }
    check.fit = quSheet_fit(expected, scanned);

    // Every code read, in its cell or not.
    std::map<std::string, std::vector<size_t>> readings;
    for (size_t i = 0; i < reading.symbols.size(); ++i)
    {
        const quScanSymbol& symbol = reading.symbols[i];
        quCheckedLabel label;
        label.id = wxString::FromUTF8(symbol.text);
        label.read = true;
        label.at = symbol.centre();
        const quScanPoint onSheet = reading.onSheet(i);
        // Going back through the fit takes out the printer's shift, scale and turn, so a code
        // printed far off its place still falls in the cell it was meant for. Without a fit the
        // raw place on the sheet is used. Outside every cell, row and col become -1.
        cellAt(layout, check.fit.ok ? check.fit.toLayout(onSheet) : onSheet, label.row, label.col);
        const Lookup& lookup = known[symbol.text];
        const auto at = recorded.find(symbol.text);
        // A voided code of this sheet goes to the other branch and is reported as foreign.
        if (at != recorded.end() && !lookup.sample.voided)
        {
            label.recordedRow = at->second->row;
            label.recordedCol = at->second->col;
            label.status = label.row == label.recordedRow && label.col == label.recordedCol ? quCheckedLabel::FOUND
                                                                                              : quCheckedLabel::WRONG_CELL;
        }
        else
        {
            label.status = quCheckedLabel::FOREIGN;
            label.why = foreignWhy(symbol.text, lookup);
        }
        // The size before the push is the index this label is about to get.
        readings[symbol.text].push_back(check.labels.size());
        check.labels.push_back(label);
    }
    // A code read twice: the reading in its cell (else the first) counts,
    // the others are duplicates.
    for (const auto& [text, at] : readings)
    {
        if (at.size() < 2)
            continue;
        // With readings 4 (wrong cell) and 9 (found), 9 is kept and 4 becomes a duplicate. When
        // none is in its cell, the first keeps its status, be it wrong cell or foreign.
        size_t kept = at.front();
        for (size_t i : at)
            if (check.labels[i].status == quCheckedLabel::FOUND)
            {
                kept = i;
                break;
            }
        for (size_t i : at)
            if (i != kept)
                check.labels[i].status = quCheckedLabel::DUPLICATE;
    }
    // The sheet's labels not read (a voided label may have been taken off).
    for (const quHistoryLabel& l : job.labels)
    {
        const std::string id(l.sampleId.utf8_str());
        if (l.page != check.sheet || id.empty() || readings.count(id))
            continue;
        quHistorySample sample;
        // Only a sample known to be voided is excused; when the lookup fails, the label is listed
        // as missing.
        if (history.findSample(l.sampleId, sample) && sample.voided)
            continue;
        quCheckedLabel label;
        label.status = quCheckedLabel::MISSING;
        label.id = l.sampleId;
        label.recordedRow = l.row;
        label.recordedCol = l.col;
        check.labels.push_back(label);
    }
    return check;
}

} // namespace

quSheetCheck quSheet_checkPage(const quScanImage& image, quHistory& history, const std::vector<int>& codeSides)
{
    // A sheet lying on its side still reads: 3300 x 2550 pixels give about 388 and 232 pixels per
    // inch, whose mean of 310 is close enough to the true 300 for the decoder to find the codes.
    quSheetCheck check = checkUpright(image, history, codeSides);
    const int quarters = check.fit.ok ? check.fit.quarterTurns() : 0;
    if (quarters == 0)
        return check;
    // The codes read show how the sheet lies; turned back, it is read and
    // fitted as an upright one (a quarter turn also makes the pixels per
    // inch of the sheet's width and height right).
    quSheetCheck upright = checkUpright(quScan_turned(image, 4 - quarters), history, codeSides);
    // The second check counts only if it fits and comes out upright; otherwise the first one
    // stands, with its turned fit.
    if (!upright.fit.ok || upright.fit.quarterTurns() != 0)
        return check;
    upright.turned = quarters * 90;
    upright.width = image.width;
    upright.height = image.height;
    return upright;
}

bool quSheet_checkScan(const wxString& path, quHistory& history, const std::vector<int>& codeSides,
                       std::vector<quSheetCheck>& sheets, wxString& why)
{
    sheets.clear();
    // A PDF from the scanner is drawn at 200 dots per inch, enough for the
    // smallest code; its pages are read and checked one at a time.
    return quScan_eachPage(
        path,
        [&](quScanImage& image) {
            sheets.push_back(quSheet_checkPage(image, history, codeSides));
            // Taken after the push, so the first page is number 1.
            sheets.back().scanPage = static_cast<int>(sheets.size());
            return true;
        },
        why, 200, quSheetMaxPages);
}

bool quSheetCheck::holdsItsLabels() const
{
    if (!problem.empty() || job == 0)
        return false;
    // Extra codes count against the sheet as much as missing ones: a single foreign or duplicate
    // reading makes this false.
    for (const quCheckedLabel& l : labels)
        if (l.status != quCheckedLabel::FOUND)
            return false;
    return true;
}

std::vector<wxString> quSheetCheck::ids(quCheckedLabel::Status status) const
{
    std::vector<wxString> out;
    // The search through `out` keeps the order of the labels, which a set would lose.
    for (const quCheckedLabel& l : labels)
        if (l.status == status && std::find(out.begin(), out.end(), l.id) == out.end())
            out.push_back(l.id);
    return out;
}

int quSheetCheck::count(quCheckedLabel::Status status) const
{
    // Counts labels, not IDs: a code read three times gives two duplicates here but one entry in
    // ids().
    return static_cast<int>(std::count_if(labels.begin(), labels.end(),
                                          [status](const quCheckedLabel& l) { return l.status == status; }));
}

const char* quCheckedLabel_statusName(quCheckedLabel::Status status)
{
    switch (status)
    {
    case quCheckedLabel::FOUND: return "found";
    case quCheckedLabel::MISSING: return "missing";
    case quCheckedLabel::WRONG_CELL: return "wrong cell";
    case quCheckedLabel::FOREIGN: return "foreign";
    case quCheckedLabel::DUPLICATE: return "duplicate";
    }
    // Reached only by a value outside the enum.
    return "";
}

namespace
{
wxString cellText(int row, int col)
{
    // Testing the row is enough, as cellAt sets both to -1 together. Stored cells count from 0, so
    // row 2, col 0 reads "row 3, col 1".
    return row < 0 ? wxString("outside every cell") : wxString::Format("row %d, col %d", row + 1, col + 1);
}
} // namespace

wxString quSheetCheck_summary(const quSheetCheck& sheet)
{
    // Without a job there is nothing to count against, so the reason takes the place of the
    // counts.
    if (sheet.job == 0)
        return sheet.problem;
    const wxString what = sheet.calibration ? wxString::Format("calibration sheet (job %lld)", sheet.job)
                                            : wxString::Format("job %lld, sheet %d", sheet.job, sheet.sheet);
    const int duplicates = sheet.count(quCheckedLabel::DUPLICATE);
    return wxString::Format("%s of \"%s\": %d found, %d missing, %d in the wrong cell, %d foreign, %d duplicate%s",
                            what, sheet.paperName, sheet.count(quCheckedLabel::FOUND),
                            sheet.count(quCheckedLabel::MISSING), sheet.count(quCheckedLabel::WRONG_CELL),
                            sheet.count(quCheckedLabel::FOREIGN), duplicates, duplicates == 1 ? "" : "s");
}

wxString quCheckedLabel_text(const quCheckedLabel& l)
{
    // The status is padded to 10 characters, the length of "wrong cell", so the IDs line up from
    // line to line.
    wxString line = wxString::Format("%-10s %s  ", quCheckedLabel_statusName(l.status), l.id);
    switch (l.status)
    {
    case quCheckedLabel::FOUND: return line + "in " + cellText(l.row, l.col);
    case quCheckedLabel::MISSING: return line + "on record in " + cellText(l.recordedRow, l.recordedCol);
    case quCheckedLabel::WRONG_CELL:
        return line + "read in " + cellText(l.row, l.col) + ", on record in " + cellText(l.recordedRow, l.recordedCol);
    case quCheckedLabel::FOREIGN: return line + "read in " + cellText(l.row, l.col) + ": " + l.why;
    case quCheckedLabel::DUPLICATE: return line + "read again in " + cellText(l.row, l.col);
    }
    return line;
}

wxString quSheetFit_text(const quSheetFit& fit)
{
    if (!fit.ok)
        return "too few codes, or all in one row or column, to tell where the printer puts the labels";
    // Offsets and residual are in 1/100 inch and shown in inches. The sign is always printed: an
    // offsetX of -3.2 reads "-0.032 inch right", which is to the left.
    return wxString::Format("printed %+.3f inch right and %+.3f inch down of the paper file's places, at %.2f %% x "
                            "%.2f %% of its size, turned %+.2f degrees; %.3f inch left over (%d codes",
                            fit.offsetX / 100, fit.offsetY / 100, fit.scaleX, fit.scaleY, fit.rotation,
                            fit.residual / 100, fit.points) +
           (fit.leftOut > 0 ? wxString::Format(", %d left out", fit.leftOut) : wxString()) + ")";
}

wxString quSheet_calibrationText(const quPaperValues& values)
{
    return wxString::Format("offset %d, %d (1/100 inch), scale %d %%, %d %%", values.printOffsetX,
                            values.printOffsetY, values.printScaleX, values.printScaleY);
}
