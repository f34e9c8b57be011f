/*
 * Checks scans of printed sheets against the print history and reports each sheet as text lines or
 * as one JSON line. quCli_verify gets a list of sheet checks for each scan, prints them through
 * sayText or quCli_sheetJson, and folds the outcomes into one exit status that never falls. With
 * --calibrate the same list also goes to calibrate, which proposes values from the first fitted
 * sheet and, with --apply, has them written into the paper file. Errors about scans and
 * calibrations go to io.err, apart from the results on io.out.
 */
#include "cli/quVerifyCommand.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "history/quHistory.h"
#include "scan/quSheetFit.h"

namespace
{
using json = nlohmann::ordered_json;

// The buffer from utf8_str() is a temporary, so its bytes are copied into a string of their own.
// JSON texts go through here because dump() throws on bytes that are not valid UTF-8.
std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

void say(FILE* stream, const wxString& message)
{
    // The message is an argument to a fixed format, so a percent sign in a file name is printed as
    // it stands.
    fprintf(stream, "%s\n", utf8(quCli_terminalText(message)).c_str());
}

// A number with `decimals` decimals, as JSON keeps it.
double rounded(double value, int decimals)
{
    // With two decimals, 1.2345 is scaled to 123.45, rounded to 123 and returned as 1.23.
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// "scan.png" or "scan.pdf, page 2".
wxString sheetName(const wxString& file, const quSheetCheck& sheet, bool pages)
{
    return pages ? wxString::Format("%s, page %d", file, sheet.scanPage) : file;
}

void sayText(const quCliIo& io, const wxString& name, const quSheetCheck& sheet)
{
    // Without a job number the problem stands in place of the summary and every label is listed.
    // With one, only labels whose status is not FOUND get a line.
    if (sheet.job == 0)
    {
        say(io.out, name + ": " + sheet.problem);
        for (const quCheckedLabel& l : sheet.labels)
            say(io.out, "  " + quCheckedLabel_text(l));
        return;
    }
    say(io.out, name + ": " + quSheetCheck_summary(sheet) + (sheet.holdsItsLabels() ? " -> as printed" : " -> DIFFERS"));
    if (sheet.turned != 0)
        say(io.out, "  the sheet lies " + quSheet_turnText(sheet.turned) + " on the scan: checked turned back");
    for (const quCheckedLabel& l : sheet.labels)
        if (l.status != quCheckedLabel::FOUND)
            say(io.out, "  " + quCheckedLabel_text(l));
    say(io.out, "  fit: " + quSheetFit_text(sheet.fit));
}

json calibrationJson(const quPaperValues& values)
{
    json out = json::object();
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        out[f.key] = values.*f.member;
    return out;
}

// --calibrate and --apply on the first sheet with a fit; the exit status
// they add (0, or 2 when the calibration cannot be proposed or written).
int calibrate(const quCliJobArgs& args, const quCliIo& io, const std::vector<quSheetCheck>& sheets, json* record)
{
    // The first fitted sheet is taken even when later pages have a fit too. quCli_verify makes the
    // same choice when it adds the JSON record to a sheet's line, so the two must change together.
    const quSheetCheck* fitted = nullptr;
    for (const quSheetCheck& s : sheets)
        if (!fitted && s.fit.ok)
            fitted = &s;
    if (!fitted)
    {
        say(io.err, "quillon verify: no calibration: the scan has no sheet with codes enough for a fit (three or "
                    "more, an inch or more apart across and down)");
        return quCLI_USAGE;
    }
    // The proposal starts from the values the sheet was printed with, since its offsets were
    // measured under those; the paper file may hold others by now.
    const quCalibrationProposal proposal = quSheet_proposeCalibration(fitted->fit, fitted->paper);
    if (!proposal.refused.empty())
    {
        // Nothing is proposed, and nothing is written.
        if (record)
            (*record)["calibration_refused"] = utf8(proposal.refused);
        say(io.err, "quillon verify: no calibration of \"" + fitted->paperName + "\": " + proposal.refused);
        return quCLI_USAGE;
    }
    wxString path, why;
    // Having no paper file is not an error yet: the proposal is still reported, and `why` is kept
    // for the --apply check below.
    const bool hasFile = quSheet_paperFile(fitted->paperName, path, why);
    if (record)
    {
        (*record)["printed_with"] = calibrationJson(fitted->paper);
        (*record)["proposed"] = calibrationJson(proposal.values);
        json exact = json::object();
        // proposal.exact is read by index against quPaper_calibrationFields(), so both must list
        // the values in the same order.
        for (int i = 0; i < quPaperCalibrationCount; ++i)
            exact[quPaper_calibrationFields()[i].key] = rounded(proposal.exact[i], 2);
        (*record)["proposed_exact"] = exact;
        json notes = json::array();
        for (const wxString& n : proposal.notes)
            notes.push_back(utf8(n));
        (*record)["rounded"] = notes;
        if (hasFile)
            (*record)["paper_file"] = utf8(path);
    }
    else
    {
        say(io.out, "Calibration of \"" + fitted->paperName + "\" proposed from " +
                        (sheets.size() > 1 ? wxString::Format("page %d", fitted->scanPage) : wxString("the sheet")) +
                        ", which was printed with " + quSheet_calibrationText(fitted->paper) + ":");
        for (int i = 0; i < quPaperCalibrationCount; ++i)
        {
            const quPaperCalibrationField& f = quPaper_calibrationFields()[i];
            say(io.out, wxString::Format("  %-15s %5d -> %5d %s", f.caption, fitted->paper.*f.member,
                                         proposal.values.*f.member, f.unit));
        }
        for (const wxString& n : proposal.notes)
            say(io.out, "  " + n);
    }
    if (!args.apply)
        return quCLI_OK;
    if (!hasFile)
    {
        say(io.err, "quillon verify: the calibration cannot be applied: " + why);
        return quCLI_USAGE;
    }
    quPaperValues before;
    if (!quSheet_applyCalibration(path, proposal, before, why))
    {
        say(io.err, "quillon verify: cannot write the calibration into " + path + ": " + why);
        return quCLI_USAGE;
    }
    // The whole set of values is compared first, then the calibration fields alone, so a file that
    // differs only in other values brings no warning. By now the new calibration is written; the
    // warning does not change the exit status.
    if (before != fitted->paper)
    {
        bool calibrationChanged = false;
        for (const quPaperCalibrationField& f : quPaper_calibrationFields())
            calibrationChanged = calibrationChanged || before.*f.member != fitted->paper.*f.member;
        if (calibrationChanged)
            say(io.err, "quillon verify: warning: " + path + " held " + quSheet_calibrationText(before) +
                            ", not the calibration the sheet was printed with; the proposal starts from the sheet's");
    }
    if (record)
    {
        (*record)["applied"] = true;
        (*record)["paper_file_before"] = calibrationJson(before);
    }
    else
        say(io.out, "Wrote " + path + ": " + quSheet_calibrationText(before) + " -> " + quSheet_calibrationText(proposal.values));
    return quCLI_OK;
}
} // namespace

std::string quCli_sheetJson(const wxString& file, const quSheetCheck& sheet)
{
    // The object is an ordered_json, so the keys come out in the order they are set here.
    json out;
    out["file"] = utf8(file);
    out["page"] = sheet.scanPage;
    out["job"] = sheet.job;
    out["sheet"] = sheet.sheet;
    out["paper"] = utf8(sheet.paperName);
    out["calibration_sheet"] = sheet.calibration;
    out["as_printed"] = sheet.holdsItsLabels();
    if (sheet.turned != 0)
        out["turned"] = sheet.turned;
    if (!sheet.problem.empty())
        out["problem"] = utf8(sheet.problem);
    const std::pair<const char*, quCheckedLabel::Status> lists[] = {{"found", quCheckedLabel::FOUND},
                                                                   {"missing", quCheckedLabel::MISSING},
                                                                   {"wrong_cell", quCheckedLabel::WRONG_CELL},
                                                                   {"foreign", quCheckedLabel::FOREIGN},
                                                                   {"duplicates", quCheckedLabel::DUPLICATE}};
    for (const auto& [key, status] : lists)
    {
        // Starting from an array makes a status without labels come out as [] rather than null, so
        // all five keys are present for every sheet.
        json ids = json::array();
        for (const wxString& id : sheet.ids(status))
            ids.push_back(utf8(id));
        out[key] = ids;
    }
    json labels = json::array();
    for (const quCheckedLabel& l : sheet.labels)
    {
        json label;
        label["id"] = utf8(l.id);
        label["status"] = quCheckedLabel_statusName(l.status);
        // A negative row means there is no cell to report, and the key is left out. Cells count
        // from 0 inside and from 1 in the output: row 0, column 2 becomes [1,3].
        if (l.row >= 0)
            label["cell"] = {l.row + 1, l.col + 1};
        if (l.recordedRow >= 0)
            label["recorded_cell"] = {l.recordedRow + 1, l.recordedCol + 1};
        if (!l.why.empty())
            label["why"] = utf8(l.why);
        labels.push_back(label);
    }
    out["labels"] = labels;
    // Without a fit these keys are absent, so a reader of the JSON must not expect them on every
    // line.
    if (sheet.fit.ok)
    {
        out["offset_x"] = rounded(sheet.fit.offsetX, 2);
        out["offset_y"] = rounded(sheet.fit.offsetY, 2);
        out["scale_x"] = rounded(sheet.fit.scaleX, 3);
        out["scale_y"] = rounded(sheet.fit.scaleY, 3);
        out["rotation"] = rounded(sheet.fit.rotation, 3);
        out["residual"] = rounded(sheet.fit.residual, 2);
        out["codes_fitted"] = sheet.fit.points;
    }
    return out.dump();
}

int quCli_verify(const quCliJobArgs& args, const quCliIo& io)
{
    quHistory history;
    const std::vector<int> sides = quSheet_workspaceCodeSides();
    int status = quCLI_OK;
    for (const wxString& file : args.scans)
    {
        std::vector<quSheetCheck> sheets;
        wxString why;
        if (!quSheet_checkScan(file, history, sides, sheets, why))
        {
            say(io.err, "quillon verify: cannot read the scan " + file + ": " + why);
            // With --json the failure is also a line on io.out, so each unreadable scan still has
            // its object there. The remaining scans are checked all the same.
            if (args.json)
                fprintf(io.out, "%s\n", json{{"file", utf8(file)}, {"error", utf8(why)}}.dump().c_str());
            status = quCLI_USAGE;
            continue;
        }
        // JSON: the calibration goes with the sheet it was fitted on. Text:
        // it follows the sheets.
        json calibration;
        // This has to run before the loop, because the fitted sheet's line, which carries the
        // record, is written there. std::max keeps the worse status and relies on the exit codes
        // growing with severity.
        if (args.calibrate && args.json)
            status = std::max(status, calibrate(args, io, sheets, &calibration));
        bool calibrationTold = false;
        for (const quSheetCheck& sheet : sheets)
        {
            // An unreadable sheet gives 2 whatever came before. A differing sheet gives 1 only
            // while the status is still 0, so a 2 from an earlier sheet or scan is kept.
            if (sheet.unreadable)
                status = quCLI_USAGE;
            else if (!sheet.holdsItsLabels() && status == quCLI_OK)
                status = quCLI_NOTHING;
            if (args.json)
            {
                // The sheet's text is parsed back into an object so that the calibration keys can
                // be appended after its own.
                json line = json::parse(quCli_sheetJson(file, sheet));
                if (sheet.fit.ok && !calibrationTold)
                {
                    calibrationTold = true;
                    for (auto it = calibration.begin(); it != calibration.end(); ++it)
                        line[it.key()] = it.value();
                }
                fprintf(io.out, "%s\n", line.dump().c_str());
            }
            else
                sayText(io, sheetName(file, sheet, sheets.size() > 1), sheet);
        }
        if (args.calibrate && !args.json)
            status = std::max(status, calibrate(args, io, sheets, nullptr));
    }
    return status;
}
