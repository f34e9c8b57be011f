/*
 * Carries a print job from its source (protocols, a recorded job, given labels or a generated
 * sheet) through layout to an output and onto the print history. walk() is the one source of
 * labels: counting, keeping, fitting and paging all pass it a sink, so they see the same labels in
 * the same order. A job is counted before it is paged, because the layout needs the total. run()
 * then announces the labels, draws them with their IDs, sends the pages and confirms the record.
 * The functions at the end convert between labels, paper values and their recorded form.
 */
#include "job/quJob.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <unistd.h>

#include <tinyxml.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/quFileIo.h"
#include "core/quSampleId.h"
#include "core/quText.h"
#include "core/quUserInput.h"
#include "history/quHistoryFormat.h"
#include "labels/quCairoPainter.h"
#include "labels/quSheetLayout.h"
#include "service/quPrintService.h"

namespace
{
// A label counts as having text as soon as it differs from a default one in whatever the
// comparison covers; blank labels only take up cells.
bool hasText(const quPrint& label)
{
    return !(label == quPrint());
}

// The label inputs of `document` on `paper`, for labels that start at cell
// `position` of a sheet (0: its first cell), so that "Repeat On New Page"
// fills up the sheets the labels are really on.
quLabelInputs inputsAt(const quDocument& document, const quPaperValues& paper, int position)
{
    // Cells are numbered down each column. With 8 rows, position 10 is column 10 / 8 = 1 and row
    // 10 % 8 = 2, both counted from 0. The lower bound of 1 on the rows prevents a division by
    // zero.
    quLabelInputs in = quPrintM::gatherInputs(document);
    in.paper = paper;
    const int rows = std::max(paper.rows, 1);
    in.paper.offsetX = position / rows;
    in.paper.offsetY = position % rows;
    return in;
}

// Why a protocol gave no labels, in general words.
wxString nothingReason(const quDocument& document, bool overflow)
{
    // Overflow is tested first: a protocol can have ticked points and still fail because of its
    // limits.
    if (overflow)
        return wxString::Format("its options ask for more than %d labels", quPrintM::s_iMaxLabels);
    if (document.tickedCount() > 0)
        return "the ticked points give no labels";
    return "no point is ticked";
}

wxString absolutePath(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}
} // namespace

// ---- Outputs ----

quPdfPages* quJobOutput::startPages(const quJob&, wxString& why)
{
    // Null with an empty `why` means that this output makes its pages itself. Null with a reason
    // means failure; run() tells the two apart by that text alone.
    why.clear();
    return nullptr;
}

quPdfPages* quPdfOutput::startPages(const quJob& job, wxString& why)
{
    m_pages = std::make_unique<quPdfPages>();
    const quPdfRequest request = job.pdfRequest();
    if (m_pages->open(m_path, request.title, request.paper, request.shapes, why))
        return m_pages.get();
    // Dropping the unopened pages makes a later send() report that there are none.
    m_pages.reset();
    return nullptr;
}

bool quPdfOutput::send(const quJob&, wxString& why)
{
    if (!m_pages)
    {
        why = "no pages were made";
        return false;
    }
    const bool done = m_pages->commit(why);
    // The pages are released whether or not the commit worked, so another send() needs a new
    // startPages().
    m_pages.reset();
    return done;
}

void quPdfOutput::describe(quHistoryJob& record) const
{
    record.pdfPath = absolutePath(m_path);
}

quQueueOutput::quQueueOutput(const wxString& printer, int timeoutSeconds)
    : m_printer(printer), m_timeout(timeoutSeconds)
{
}

quQueueOutput::~quQueueOutput()
{
    // Covers a job that ended after startPages() without reaching send(), which would otherwise
    // leave the folder behind.
    removeFolder();
}

void quQueueOutput::removeFolder()
{
    // The writer goes first, then its file, then the folder, as a folder can be removed only when
    // it is empty. Clearing the name makes a second call harmless.
    m_pages.reset();
    if (m_folder.empty())
        return;
    wxRemoveFile(m_folder + "/pages.pdf");
    wxRmdir(m_folder);
    m_folder.clear();
}

quPdfPages* quQueueOutput::startPages(const quJob& job, wxString& why)
{
    // A repeated start gives up the folder and pages of the one before.
    removeFolder();
    // The queue first: a print that no queue takes writes no pages.
    quPrintService service(m_timeout);
    m_found = std::make_unique<quPrinterInfo>();
    if (!service.findPrinter(m_printer, *m_found, why))
        return nullptr;
    // Kept before the refusal test, so describe() can name the queue that was found, not just the
    // name asked for.
    m_queue = m_found->name;
    if (!m_found->refusal().empty())
    {
        why = m_found->refusal();
        return nullptr;
    }
    // The service takes the pages as a PDF file, in a folder of our own.
    std::string folder = quToFileText(wxFileName::GetTempDir() + "/quillon-print-XXXXXX");
    // mkdtemp replaces the six X characters in place, so it needs this writable buffer, and it
    // creates the folder with access for its owner only.
    if (!mkdtemp(&folder[0]))
    {
        why = "no temporary folder for the pages in " + wxFileName::GetTempDir() + " (" + quErrnoText(errno) + ")";
        return nullptr;
    }
    m_folder = quFromFileText(folder);
    m_pages = std::make_unique<quPdfPages>();
    const quPdfRequest request = job.pdfRequest();
    wxString openWhy;
    if (m_pages->open(m_folder + "/pages.pdf", request.title, request.paper, request.shapes, openWhy))
        return m_pages.get();
    // Built before removeFolder(), which clears the folder name used in the text.
    why = "the pages could not be written to " + m_folder + "/pages.pdf: " + openWhy;
    removeFolder();
    return nullptr;
}

bool quQueueOutput::send(const quJob& job, wxString& why)
{
    const wxString pdf = m_folder + "/pages.pdf";
    if (!m_pages)
    {
        why = "no pages were made";
        return false;
    }
    wxString writeWhy;
    // The file has to be complete before the print service reads it, so the pages are committed
    // and released first. `m_found` is set at this point, since startPages() fills it before it
    // creates `m_pages`.
    const bool written = m_pages->commit(writeWhy);
    m_pages.reset();
    bool sent = false;
    if (!written)
        why = "the pages could not be written to " + pdf + ": " + writeWhy;
    else
        sent = quPrintService(m_timeout).printPdf(*m_found, pdf, job.title, m_jobId, why);
    // Runs after success and failure alike; by then printPdf() has returned and the file has
    // served its purpose.
    removeFolder();
    return sent;
}

void quQueueOutput::describe(quHistoryJob& record) const
{
    record.printer = m_queue.empty() ? m_printer : m_queue;
}

// ---- The job ----

quJob quJob::ofDocuments(std::vector<quJobProtocol> protocols, const quPaperValues& paper, const wxString& paperName,
                         int dateOrient, int copies, bool continueSheets)
{
    // Only stores the inputs. The labels are made later, when walk() runs the protocols, and fewer
    // than one copy is raised to one.
    quJob job;
    job.m_kind = Kind::LABELS;
    job.m_protocols = std::move(protocols);
    job.m_paper = paper;
    job.m_paperName = paperName;
    job.m_dateOrient = dateOrient;
    job.m_copies = std::max(copies, 1);
    job.m_continue = continueSheets;
    return job;
}

bool quJob::reprint(const quHistoryJob& original, const std::vector<int>& numbers, int row, int col, quJob& job,
                    wxString& why)
{
    // The job is filled in as the checks go on, so after a false return it holds only part of the
    // reprint and must not be used.
    job = quJob();
    job.m_kind = Kind::REPRINT;
    job.m_paper = quPrintJob_paperValues(original);
    why = quInput_cellProblem(row, col, job.m_paper.rows, job.m_paper.cols);
    if (!why.empty())
        return false;
    // Column goes to offsetX and row to offsetY. They replace the original's first cell, so the
    // reprint can start on a partly used sheet.
    job.m_paper.offsetX = col;
    job.m_paper.offsetY = row;
    job.m_paperName = original.paperName;
    job.m_dateOrient = original.dateOrient;
    if (numbers.empty())
        job.m_reprinted = original.labels;
    for (int n : numbers)
    {
        const quHistoryLabel* found = nullptr;
        // Label n is normally at index n - 1, which is tried first; otherwise the list is
        // searched. With recorded numbers 1, 2 and 4, asking for 4 fails the first test, as the
        // list has three entries, and the search finds it at index 2.
        if (n >= 1 && n <= static_cast<int>(original.labels.size()) && original.labels[n - 1].seq == n)
            found = &original.labels[n - 1];
        for (size_t i = 0; !found && i < original.labels.size(); ++i)
            if (original.labels[i].seq == n)
                found = &original.labels[i];
        if (!found)
        {
            why = wxString::Format("there is no label %d: job %lld has labels 1 to %d", n, original.id,
                                   static_cast<int>(original.labels.size()));
            return false;
        }
        // Labels are added in the order asked for, and a number given twice is printed twice.
        job.m_reprinted.push_back(*found);
    }
    if (job.m_reprinted.empty())
    {
        why = wxString::Format("job %lld has no labels", original.id);
        return false;
    }
    // Only the header of the original is needed for the new record; the labels to print are
    // already in `m_reprinted`. The shared constant copy is not duplicated when the job is copied.
    quHistoryJob kept = original;
    kept.labels.clear();
    job.m_original = std::make_shared<const quHistoryJob>(std::move(kept));
    job.title = wxString::Format("Quillon Reprint of Job %lld", original.id);
    return true;
}

quJob quJob::ofLabels(const quPrintM& labels, const quPaperValues& paper, int dateOrient)
{
    quJob job;
    job.m_kind = Kind::LABELS;
    job.m_paper = paper;
    job.m_dateOrient = dateOrient;
    job.m_labels = labels;
    // Ready labels belong to no protocol, which -1 stands for. Both lists must keep the same
    // length, as protocolOf() looks up by label index.
    job.m_protocolOf.assign(static_cast<size_t>(labels.size()), -1);
    job.m_count = labels.size();
    for (int i = 0; i < labels.size(); ++i)
        job.m_printed += labels.get(i) && hasText(*labels.get(i)) ? 1 : 0;
    job.m_made = job.m_counted = true;
    return job;
}

quJob quJob::testSheet(const quPaperValues& paper, const wxString& paperName)
{
    quJob job;
    job.m_kind = Kind::TEST_SHEET;
    job.m_paper = paper;
    job.m_paperName = paperName;
    job.title = "Quillon Test Sheet";
    job.m_made = job.m_counted = true;
    return job;
}

quJob quJob::calibrationSheet(const quPaperValues& paper, const wxString& paperName)
{
    quJob job;
    job.m_kind = Kind::CALIBRATION_SHEET;
    job.m_paper = paper;
    // The sheet fills from its first cell whatever first cell the given paper asked for.
    job.m_paper.offsetX = job.m_paper.offsetY = 0;
    job.m_paper.barcode = 1;
    job.m_paperName = paperName;
    job.title = "Quillon Calibration Sheet";
    // Cells fill column by column, as labels do.
    const int cells = job.m_paper.cells(), rows = std::max(job.m_paper.rows, 1);
    // The grid check in the condition leaves the job without labels when the paper cannot be laid
    // out; nothingToPrint() then gives the reason. With 8 rows, i = 10 is labelled "Row 3, Col 2".
    for (int i = 0; i < cells && quPaper_gridProblem(job.m_paper).empty(); ++i)
    {
        quPrint label;
        label.setLineLeft(0, "Calibration");
        label.setLineLeft(1, wxString::Format("Row %d, Col %d", i % rows + 1, i / rows + 1));
        label.setLineLeft(2, paperName);
        label.setSampleId(quSampleId::makeCalibrationCode());
        job.m_labels.append(label);
        job.m_protocolOf.push_back(-1);
    }
    job.m_printed = job.m_count = job.m_labels.size();
    job.m_made = job.m_counted = true;
    return job;
}

// Hands the labels to `sink` one at a time, with the index of their protocol or -1. Kept labels
// are used if there are any made, then recorded ones, and otherwise the protocols' rules run
// again. A false return can come after the sink has already received labels, so callers must drop
// what they gathered. `overflow` may be null.
bool quJob::walk(const Sink& sink, wxString& why, bool* overflow)
{
    if (overflow)
        *overflow = false;
    why.clear();
    if (m_made)
    {
        for (int i = 0; i < m_labels.size(); ++i)
            sink(*m_labels.get(i), protocolOf(i));
        return true;
    }
    if (m_kind == Kind::REPRINT)
    {
        // One list is reused for every label, so the reference given to the sink holds only during
        // that call; a sink that wants to keep a label copies it.
        quPrintM one;
        for (const quHistoryLabel& l : m_reprinted)
        {
            one.reset();
            quPrintJob_appendLabels({l}, one);
            sink(*one.get(0), l.protocol);
        }
        return true;
    }

    const int cells = m_paper.cells();
    // Stops before the remainder and division by `cells` below, which would otherwise divide by
    // zero.
    if (cells == 0)
    {
        why = wxString::Format("the paper has no label cells (%d rows, %d columns)", m_paper.rows, m_paper.cols);
        return false;
    }
    // Copy after copy, protocol after protocol, each protocol on a new
    // sheet unless continued; every copy on new sheets. The first cell
    // holds for the first sheet of the job only.
    const int skip = quPaper_firstPageSkip(m_paper);
    // Counts the labels of the whole job, including the blanks that fill up sheets, because it
    // also gives the position of the next one.
    long long total = 0; // labels handed on
    const quPrint blank;
    quPrintM built;
    for (quJobProtocol& protocol : m_protocols)
        protocol.nothingReason.clear();
    for (int copy = 0; copy < m_copies; ++copy)
    {
        bool firstOfCopy = true;
        for (size_t i = 0; i < m_protocols.size(); ++i)
        {
            quJobProtocol& protocol = m_protocols[i];
            // A protocol that gave nothing in the first copy would give nothing again, so later
            // copies skip it and keep its reason.
            if (copy > 0 && !protocol.nothingReason.empty())
                continue;
            // A copy starts a new sheet; within it, each protocol does unless
            // the job continues on the same sheets.
            const bool newSheet = total > 0 && ((copy > 0 && firstOfCopy) || !m_continue);
            // With 24 cells, 5 skipped and 10 labels so far, 15 cells are used. A new sheet then
            // needs 24 - 15 = 9 blanks, and the protocol starts at index 19 and position 0. When
            // continuing, it starts at position 15 without blanks. A sheet that is exactly full
            // needs no fill either.
            const int used = static_cast<int>((skip + total) % cells);
            const int position = newSheet ? 0 : used;
            const int fill = newSheet && used != 0 ? cells - used : 0;
            // The labels go on as the rules make them. A protocol whose labels
            // are all blank prints nothing: its leading blanks wait (they are
            // all alike, so a count keeps them) until a label with text comes.
            const long long start = total + fill;
            int printed = 0;
            long long waiting = 0;
            // `total` does not move until a label with text arrives. A protocol of blanks alone
            // thus leaves no trace, and the next one starts from the same place. Blanks after the
            // first text are passed on as they come.
            built.setConsumer([&](const quPrint& label) {
                const bool text = hasText(label);
                if (!text && printed == 0)
                {
                    ++waiting;
                    return;
                }
                if (printed == 0)
                {
                    // The filling blanks belong to no protocol, while the held-back ones below are
                    // the protocol's own first labels. This order keeps `start` the index of the
                    // protocol's first label.
                    for (int k = 0; k < fill; ++k)
                        sink(blank, -1);
                    for (long long k = 0; k < waiting; ++k)
                        sink(blank, static_cast<int>(i));
                    total += fill + waiting;
                }
                printed += text ? 1 : 0;
                sink(label, static_cast<int>(i));
                ++total;
            });
            built.create(protocol.document, inputsAt(protocol.document, m_paper, position));
            // The consumer refers to local variables of this round, so it is taken off before they
            // go out of scope.
            built.setConsumer(nullptr);
            if (printed == 0)
            {
                // Without a label with text, the protocol is noted and passed over, and the others
                // can still print. Overflow is different: it ends the whole job, with the
                // protocol's path in front of the reason.
                protocol.nothingReason = nothingReason(protocol.document, built.isOverflow());
                if (built.isOverflow())
                {
                    if (overflow)
                        *overflow = true;
                    why = protocol.path + ": " + protocol.nothingReason;
                    m_bOverflow = true;
                    return false;
                }
                continue;
            }
            // Checks the protocol's own limit and the job's. `total` includes fill blanks and
            // earlier copies, so protocols that each stay within the limit can exceed it together;
            // a total equal to the limit still passes.
            if (built.isOverflow() || total > quPrintM::s_iMaxLabels)
            {
                if (overflow)
                    *overflow = true;
                why = wxString::Format("the job asks for more than %d labels in all", quPrintM::s_iMaxLabels);
                m_bOverflow = true;
                return false;
            }
            // Positions are noted for the first copy only. With 24 cells, 5 skipped, start 19 and
            // 30 labels, the first sheet is 24 / 24 + 1 = 2 and the last is 53 / 24 + 1 = 3.
            // `firstLabel` counts from 0 here.
            if (copy == 0)
            {
                protocol.firstLabel = static_cast<int>(start);
                protocol.labels = built.size();
                protocol.printed = printed;
                protocol.firstSheet = static_cast<int>((skip + start) / cells + 1);
                protocol.lastSheet = static_cast<int>((skip + start + built.size() - 1) / cells + 1);
            }
            // Reached only after a protocol that printed, so if the first one of a copy is empty,
            // the next one still opens the new sheet.
            firstOfCopy = false;
        }
    }
    // Nothing was printed at all, so the reasons of the protocols are joined into one message.
    if (total == 0)
    {
        for (const quJobProtocol& protocol : m_protocols)
            why += (why.empty() ? "" : "; ") + (protocol.path.empty() ? wxString("the protocol") : protocol.path) +
                   ": " + protocol.nothingReason;
        if (m_protocols.empty())
            why = "there are no labels";
        return false;
    }
    return true;
}

bool quJob::countLabels(wxString& why, bool* overflow)
{
    // The count is made once and answered from `m_count` afterwards. A test sheet has no labels
    // yet counts as printable, hence its exception in the return value.
    if (m_counted)
    {
        if (overflow)
            *overflow = false;
        why = nothingToPrint();
        return m_kind == Kind::TEST_SHEET || m_count > 0;
    }
    int count = 0, printed = 0;
    m_bOverflow = false;
    const bool any = walk(
        [&](const quPrint& label, int) {
            ++count;
            printed += hasText(label) ? 1 : 0;
        },
        why, overflow);
    m_counted = true;
    // A failed walk may have counted part of the labels before it stopped; that part must not
    // appear as the job's size.
    m_count = any ? count : 0;
    m_printed = any ? printed : 0;
    return any;
}

bool quJob::makeLabels(wxString& why, bool* overflow)
{
    if (m_made)
    {
        if (overflow)
            *overflow = false;
        why = nothingToPrint();
        return m_kind == Kind::TEST_SHEET || m_labels.size() > 0;
    }
    // Label and protocol are added in pairs, so index i means the same label in `m_labels` and
    // `m_protocolOf`. Both are emptied again when the walk fails.
    m_labels.reset();
    m_protocolOf.clear();
    int printed = 0;
    m_bOverflow = false;
    const bool any = walk(
        [&](const quPrint& label, int protocol) {
            m_labels.append(label);
            m_protocolOf.push_back(protocol);
            printed += hasText(label) ? 1 : 0;
        },
        why, overflow);
    if (!any)
    {
        m_labels.reset();
        m_protocolOf.clear();
    }
    // Set after a failure too: further calls then answer from the empty list, and `m_bOverflow`
    // still tells nothingToPrint() why.
    m_made = m_counted = true;
    m_count = m_labels.size();
    m_printed = any ? printed : 0;
    return any;
}

int quJob::sheets() const
{
    if (m_kind == Kind::TEST_SHEET)
        return 1;
    // Depends on `m_count`, so a job of protocols or a reprint has to be counted before this
    // number means something.
    return quSheet_pageCount(m_count, m_paper);
}

int quJob::protocolOf(int index) const
{
    return index >= 0 && index < static_cast<int>(m_protocolOf.size()) ? m_protocolOf[index] : -1;
}

// An empty result means the job can be printed. The special sheets need only a usable grid; for
// labels, the font is checked first, then overflow, and the general reason comes last. The first
// two apply only to a paper without a problem of its own, so that problem is reported instead of
// its consequences.
wxString quJob::nothingToPrint() const
{
    if (m_kind == Kind::TEST_SHEET || m_kind == Kind::CALIBRATION_SHEET)
    {
        wxString problem = quPaper_gridProblem(m_paper);
        if (problem.empty() && m_kind == Kind::CALIBRATION_SHEET && m_paper.cells() == 0)
            problem = "it has no label cells";
        return problem.empty() ? wxString()
                               : wxString(m_kind == Kind::TEST_SHEET ? "the test sheet" : "the calibration sheet") +
                                     " cannot be laid out on this paper: " + problem;
    }
    if (quPaper_problem(m_paper).empty())
    {
        const wxString font = fontProblem();
        if (!font.empty())
            return "Nothing to print on this paper: " + font +
                   ".\nChoose a smaller Font Size on the Paper page or another paper.";
    }
    if (m_bOverflow && quPaper_problem(m_paper).empty())
        return wxString::Format("Nothing to print: the options ask for more than %d labels.\n"
                                "Lower the repeat count or the generic sample and autoclave counts on the Options "
                                "page.",
                                quPrintM::s_iMaxLabels);
    return quSheet_nothingToPrintReason(m_count, m_bOverflow, m_paper);
}

wxString quJob::fontProblem() const
{
    if (m_kind != Kind::LABELS && m_kind != Kind::REPRINT)
        return wxString();
    // Measured once for each paper the job is placed on.
    if (!m_bFontChecked || m_fontChecked != m_paper)
    {
        // The paper measured last is kept beside the answer, so a change made by place() leads to
        // a new measurement while repeated questions cost nothing.
        m_fontProblem = quPdf_fontProblem(m_paper, m_shapes);
        m_fontChecked = m_paper;
        m_bFontChecked = true;
    }
    return m_fontProblem;
}

void quJob::place(int offsetX, int offsetY, int labelLines, int dateOrient)
{
    m_paper.offsetX = offsetX;
    m_paper.offsetY = offsetY;
    m_paper.labelLines = labelLines;
    m_dateOrient = dateOrient;
}

quFitReport quJob::fitReport()
{
    quFitReport report;
    wxString why;
    // Counting first makes sure that the walk below has labels to give; a test sheet has none and
    // gets an empty report.
    if (m_kind == Kind::TEST_SHEET || !countLabels(why))
        return report;
    const quSheetLayout layout(m_paper);
    if (layout.cells() == 0)
        return report;
    quPangoMeasure measure(m_paper.fontSize, m_shapes);
    // Every cell of a paper has the same size: where a label is does not
    // change how it fits.
    quPrintM one;
    int index = 0;
    walk(
        [&](const quPrint& label, int) {
            // Labels are measured one at a time in a list of one, so a long job is not held in
            // memory. The report is given the label's index in the job, not its index in that
            // list, which would be 0 every time.
            one.reset();
            one.append(label);
            const quFitReport cut = quSheet_fitReport(one, layout, m_paper.labelLines, m_dateOrient, measure);
            if (cut.cutLabels > 0)
                report.add(label, index);
            ++index;
        },
        why, nullptr);
    return report;
}

quPdfRequest quJob::pdfRequest() const
{
    quPdfRequest request;
    request.paper = m_paper;
    request.dateOrient = m_dateOrient;
    request.title = title;
    request.shapes = m_shapes;
    return request;
}

quPageRequest quJob::pageRequest(int pageIndex) const
{
    quPageRequest request;
    request.pageIndex = pageIndex;
    request.offsetX = m_paper.offsetX;
    request.offsetY = m_paper.offsetY;
    request.lines = m_paper.labelLines;
    request.dateOrient = m_dateOrient;
    return request;
}

int quJob::drawLabels(quLabelPainter& painter, const quLabelAt& labelAt, int pageIndex, quFitReport* cut) const
{
    // `labelAt` is asked by job index, not by place on the page. That lets the same drawing work
    // from the kept labels or from the single page held by forEachPage().
    return quSheet_drawLabels(painter, quSheetLayout(m_paper), labelAt, m_count, pageRequest(pageIndex), cut);
}

int quJob::drawPage(quLabelPainter& painter, int pageIndex, bool outlines, quFitReport* cut) const
{
    const quSheetLayout layout(m_paper);
    if (outlines)
        quSheet_drawOutlines(painter, layout);
    if (m_kind == Kind::TEST_SHEET)
        return 0;
    // Draws from the kept labels, so a job of protocols or a reprint needs makeLabels() first.
    return drawLabels(painter, [this](int i) { return m_labels.get(i); }, pageIndex, cut);
}

bool quJob::forEachPage(const std::function<bool(quJobPage& page)>& onPage)
{
    wxString why;
    // The callbacks lay out their page with `m_count`, so it must be known before the first page
    // goes out. A job whose labels are not kept is therefore walked twice, once to count and once
    // to page.
    if (!countLabels(why) || m_count == 0)
        return false;
    const quSheetLayout layout(m_paper);
    if (layout.cells() == 0)
        return false;
    quJobPage page;
    int next = 0;                 // the job's index of the next label
    // Index of the first label that no longer fits on the first sheet: with 24 cells and 5
    // skipped, labels 0 to 18 are on it and this is 19.
    int pageEnd = layout.firstLabel(1, m_paper.offsetX, m_paper.offsetY);
    bool going = true;
    // Every page goes on, also one without labels: a first cell beyond the
    // first sheet's last cell leaves that sheet empty, and it is still a
    // sheet of the job (printed, counted and on record as such), so the
    // labels after it land on the sheets they were counted on.
    auto flush = [&]() {
        // After the callback refuses a page it is not called again. The walk itself cannot be
        // stopped, so the remaining labels run through the sink without effect.
        if (going)
            going = onPage(page);
        page.labels.clear();
        page.protocols.clear();
    };
    walk(
        [&](const quPrint& label, int protocol) {
            if (!going)
                return;
            while (next >= pageEnd)
            {
                flush();
                ++page.index;
                page.first = pageEnd;
                pageEnd = layout.firstLabel(page.index + 1, m_paper.offsetX, m_paper.offsetY);
            }
            page.labels.push_back(label);
            page.protocols.push_back(protocol);
            ++next;
        },
        why, nullptr);
    // The last page is still waiting, because a page is handed on only when a label beyond it
    // arrives.
    flush();
    return going;
}

bool quJob::writePdf(const wxString& path, wxString& why)
{
    if (m_kind == Kind::TEST_SHEET)
        return quPdf_exportTestSheet(m_paper, path, &why);
    // Counting before opening means that a job without labels starts no file.
    if (!countLabels(why))
        return false;
    quPdfPages pdf;
    const quPdfRequest request = pdfRequest();
    if (!pdf.open(path, request.title, request.paper, request.shapes, why))
        return false;
    // The callback accepts every page, so the result says nothing new here; writing errors come
    // out of commit().
    forEachPage([&](quJobPage& page) {
        drawLabels(pdf.painter(), [&page](int i) { return page.at(i); }, page.index, nullptr);
        pdf.endPage();
        return true;
    });
    return pdf.commit(why);
}

quHistoryJob quJob::recordHeader(const wxString& workspace) const
{
    quHistoryJob rec;
    // The header describes the whole job but holds no labels. Sheets and label count come from
    // `m_count`, so the job must be counted before.
    rec.paper = quPrintJob_paper(m_paper);
    rec.dateOrient = m_dateOrient;
    rec.firstRow = m_paper.offsetY;
    rec.firstCol = m_paper.offsetX;
    rec.pages = sheets();
    rec.labelCount = m_count;
    rec.command = command;
    rec.paperName = m_paperName;
    rec.copies = m_copies;
    if (m_kind == Kind::REPRINT && m_original)
    {
        // The original's paper values beyond those laid out now (a
        // calibration it was printed with) stay with the reprint.
        std::set<wxString> known;
        // Values laid out now win, and only keys they lack are taken from the original. If both
        // have the same key, the original's value is not added a second time.
        for (const quHistoryPaperValue& v : rec.paper)
            known.insert(v.key);
        for (const quHistoryPaperValue& v : m_original->paper)
            if (!known.count(v.key))
                rec.paper.push_back(v);
        rec.protocols = m_original->protocols;
        rec.protocol = m_original->protocol;
        rec.protocolSha256 = m_original->protocolSha256;
        rec.options = m_original->options;
        rec.paperName = m_original->paperName;
        // Ties the new record to the job it repeats. The copies are set to 1, since the labels
        // chosen are listed one by one.
        rec.reprintOf = m_original->id;
        rec.copies = 1;
        return rec;
    }
    for (const quJobProtocol& p : m_protocols)
    {
        quHistoryProtocol entry;
        if (!p.path.empty())
            entry.path = quHistory_workspacePath(p.path, workspace);
        entry.sha256 = p.document.contentSha256();
        entry.options = quPrintJob_optionsText(p.document.options);
        // Recorded positions count from 1, so index 19 becomes 20; 0 marks a protocol that gave no
        // labels.
        entry.firstLabel = p.labels > 0 ? p.firstLabel + 1 : 0;
        entry.labels = p.labels;
        if (p.document.options.date.IsValid())
            entry.samplingDate = p.document.options.date.FormatISODate();
        rec.protocols.push_back(entry);
    }
    // Runs after the list is complete, because it works from the protocols entered above.
    quHistory_settleProtocols(rec);
    return rec;
}

std::vector<quHistoryLabel> quJob::recordLabels(quJobPage& page) const
{
    std::vector<quHistoryLabel> placed;
    const quSheetLayout layout(m_paper);
    // Goes through the cells of this sheet, whose `label` is an index in the whole job. The page
    // translates it to its own labels, and a cell without one is passed over.
    for (const quSheetCell& cell : layout.pageCells(page.index, m_count, m_paper.offsetX, m_paper.offsetY))
    {
        const quPrint* label = page.at(cell.label);
        if (!label)
            continue;
        quHistoryLabel l = quPrintJob_label(*label, cell, page.index);
        // The page's protocols run parallel to its labels: on a page whose first label is 19,
        // label 21 is entry 2.
        l.protocol = page.protocols[static_cast<size_t>(cell.label - page.first)];
        // The sampling point is the label's first text (the surface, site,
        // position, port or sample it was made for).
        l.point = l.left[0];
        const size_t index = static_cast<size_t>(cell.label);
        // walk() hands out a reprint's labels in the order of `m_reprinted`, so the job index fits
        // that list and `m_marks` too. Point and ID come from the record because the rebuilt label
        // carries neither. The marks are counted in run(); without them the mark is 0.
        if (m_kind == Kind::REPRINT && index < m_reprinted.size())
        {
            l.point = m_reprinted[index].point;
            l.sampleId = m_reprinted[index].sampleId;
            l.reprint = index < m_marks.size() ? m_marks[index] : 0;
        }
        else if (!label->getSampleId().empty())
        {
            // Labels that bring an ID along, such as those of a calibration sheet, keep it.
            l.sampleId = label->getSampleId();
            l.reprint = label->getReprint();
        }
        placed.push_back(std::move(l));
    }
    return placed;
}

quHistoryJob quJob::record(const wxString& workspace)
{
    wxString why;
    countLabels(why);
    quHistoryJob rec = recordHeader(workspace);
    // Gathers the labels of every page in memory. Nothing is written to the history here, and
    // labels without an ID stay without one.
    forEachPage([&](quJobPage& page) {
        std::vector<quHistoryLabel> placed = recordLabels(page);
        rec.labels.insert(rec.labels.end(), placed.begin(), placed.end());
        return true;
    });
    // Replaces the header's count with the number of labels that really got a cell.
    rec.labelCount = static_cast<int>(rec.labels.size());
    return rec;
}

quHistoryJob quJob::record(const quJobOutput& output, const wxString& workspace)
{
    quHistoryJob rec = record(workspace);
    output.describe(rec);
    return rec;
}

// Nothing is sent before the checks and questions are done and the record, if the history takes
// one, is complete. NOTHING means no printable labels, STOPPED a hook's refusal or an output that
// failed without a reason, and FAILED an error given in `why`. UNRECORDED means printed without a
// record. `recorded` may be null and is filled only after a successful send.
quJob::Result quJob::run(quJobOutput& output, const Hooks& hooks, wxString& why, quHistoryJob* recorded,
                         const wxString& workspace)
{
    if (!countLabels(why))
        return Result::NOTHING;
    // There may be labels and still a paper or font that cannot show them, so this is asked even
    // after a successful count.
    why = nothingToPrint();
    if (!why.empty())
        return Result::NOTHING;
    // Measuring walks all labels once more, so it is done only when somebody wants to be asked.
    if (hooks.goOnWithCut)
    {
        const quFitReport fit = fitReport();
        if (fit.cutLabels > 0 && !hooks.goOnWithCut(fit))
            return Result::STOPPED;
    }
    if (m_kind == Kind::TEST_SHEET)
    {
        quPdfPages* pages = output.startPages(*this, why);
        // No pages and no reason means that the output draws the test sheet itself. This branch
        // returns before the history is opened, so a test sheet never goes on record.
        if (!pages && !why.empty())
            return Result::FAILED;
        if (pages)
        {
            quSheet_drawTestSheet(pages->painter(), quSheetLayout(m_paper), quRect());
            pages->endPage();
        }
        return output.send(*this, why) ? Result::DONE : why.empty() ? Result::STOPPED : Result::FAILED;
    }

    quHistory history(workspace);
    m_marks.clear();
    if (m_kind == Kind::REPRINT)
    {
        // A reprint carries the IDs its labels had, counted: the first
        // reprint of an ID is R1. Voided IDs are printed again only when the
        // user says so.
        std::vector<wxString> voided;
        std::map<wxString, int> reprints;
        for (const quHistoryLabel& label : m_reprinted)
        {
            // A label without an ID still gets an entry, because `m_marks` must match
            // `m_reprinted` index by index.
            if (label.sampleId.empty())
            {
                m_marks.push_back(0);
                continue;
            }
            // The history is asked once per ID, and the counter then runs on in the map. An ID
            // whose highest mark on record is 2 and which is chosen twice gets 3 and 4; one never
            // reprinted starts at 1.
            if (!reprints.count(label.sampleId))
            {
                quHistorySample sample;
                int highest = 0;
                if (history.findSample(label.sampleId, sample))
                    for (const quHistorySamplePrint& print : sample.prints)
                        highest = std::max(highest, print.label.reprint);
                reprints[label.sampleId] = highest;
                // Inside the first-time branch, so an ID chosen several times is named once.
                if (sample.voided)
                    voided.push_back(label.sampleId);
            }
            m_marks.push_back(++reprints[label.sampleId]);
        }
        // Without a hook to ask, voided labels stop the job.
        if (!voided.empty() && !(hooks.goOnWithVoided && hooks.goOnWithVoided(voided)))
        {
            why.clear();
            for (const wxString& id : voided)
                why += (why.empty() ? "" : ", ") + id;
            why = "voided labels are not printed again without saying so: " + why;
            return Result::STOPPED;
        }
    }

    // Where the pages go, before anything is on record. An output that
    // makes its pages itself makes them from the job's labels, kept.
    quPdfPages* pages = output.startPages(*this, why);
    if (!pages && !why.empty())
        return Result::FAILED;
    // Fills `m_labels` before IDs are assigned, since the page loop writes them into these kept
    // labels.
    if (!pages && !makeLabels(why))
        return Result::NOTHING;
    auto tellHistory = [&](bool problem) {
        const wxString message = history.takeMessage();
        if (!message.empty() && hooks.tellHistory)
            hooks.tellHistory(message, problem);
    };

    // The job goes on record page by page as its labels get their IDs, in
    // one announcement that is complete before any page is sent: a program
    // killed meanwhile leaves nothing sent and nothing on record, and one
    // killed before it confirms leaves the job shown as not confirmed. Where
    // the history cannot be written, the labels get their IDs here all the
    // same and keep their record for the pending file.
    quHistoryJob rec = recordHeader(workspace);
    // Where the pages will go, as far as the output knows it beforehand:
    // a job that is never confirmed still names its file or printer.
    output.describe(rec);
    // A false result does not end the job: from here on IDs are made locally and the record is
    // collected in `rec`.
    bool announced = history.beginAnnounce(rec);
    // An output that prints from the job's kept labels says afterwards
    // which pages it printed: it needs the whole record.
    const bool keepRecord = !pages;
    quFitReport cut;
    const bool made = forEachPage([&](quJobPage& page) {
        // The record's labels are placed first and completed by announceLabels(). If that fails,
        // returning false ends the paging, and the check after the loop reports it.
        std::vector<quHistoryLabel> placed = recordLabels(page);
        if (announced && !history.announceLabels(rec, placed))
            return false;
        for (quHistoryLabel& label : placed)
        {
            // Needed only when the history gave no IDs. Blank cells get none, and IDs carried over
            // by a reprint are left alone.
            if (!announced && label.sampleId.empty() && quHistory_hasText(label))
                label.sampleId = quSampleId::make();
            // `seq` counts from 1 across the job. The ID has to be on the page's label before
            // drawing, or the printed code would not match the record.
            page.at(label.seq - 1)->setSampleId(label.sampleId, label.reprint);
            // The same ID goes to the kept label, which an output that makes its own pages prints
            // from. If the labels were not kept, there is nothing to update.
            if (quPrint* kept = m_labels.get(label.seq - 1))
                kept->setSampleId(label.sampleId, label.reprint);
        }
        if (pages)
        {
            drawLabels(pages->painter(), [&page](int i) { return page.at(i); }, page.index, &cut);
            pages->endPage();
        }
        // When the pages are drawn here and announced, the history already has these labels, so
        // `rec` stays without them and the job needs the memory of one page only.
        if (!announced || keepRecord)
            rec.labels.insert(rec.labels.end(), std::make_move_iterator(placed.begin()),
                              std::make_move_iterator(placed.end()));
        return true;
    });
    // endAnnounce() is called only if every page went through; both kinds of failure discard the
    // pages before anything is sent.
    if (!made || (announced && !history.endAnnounce(rec)))
    {
        // The history failed in the middle of the job: nothing was sent and
        // nothing is on record.
        if (pages)
            pages->discard();
        why = history.takeMessage();
        if (why.empty())
            why = "the print history could not be written";
        why += " Nothing was printed.";
        return Result::FAILED;
    }
    // The collected labels are all there in this case, so the count is taken from them instead of
    // the header.
    if (!announced)
        rec.labelCount = static_cast<int>(rec.labels.size());
    if (cut.cutLabels > 0 && hooks.tellCut)
        hooks.tellCut(cut);

    // Nothing was printed, so the announced job is taken back. An empty `why` is read as a stop,
    // not as an error.
    if (!output.send(*this, why))
    {
        if (announced)
            history.withdraw(rec);
        tellHistory(false);
        return why.empty() ? Result::STOPPED : Result::FAILED;
    }
    // Asked a second time, because sending can tell the output more than it knew at the
    // announcement.
    output.describe(rec);
    const quHistoryRecorded where = history.confirm(rec);
    tellHistory(where != quHISTORY_RECORDED);
    // Moved only after confirm() has used the record; `rec` must not be read below this.
    if (recorded)
        *recorded = std::move(rec);
    // Both conditions are needed: an announced job remains on record as not confirmed even when
    // the confirmation is lost.
    if (where == quHISTORY_LOST && !announced)
        return Result::UNRECORDED;
    return Result::DONE;
}

// ---- Records and the way back ----

std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper)
{
    // The field tables supply key and member together, and quPrintJob_paperValues() reads the same
    // tables. A field added to one of them is therefore recorded and restored without a change
    // here.
    std::vector<quHistoryPaperValue> values;
    for (const quPaperField& f : quPaper_fields())
        values.push_back({f.key, paper.*f.member});
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        values.push_back({f.key, paper.*f.member});
    for (const quPaperCalibrationField& f : quPaper_codeFields())
        values.push_back({f.key, paper.*f.member});
    return values;
}

quPaperValues quPrintJob_paperValues(const quHistoryJob& job)
{
    quPaperValues paper;
    // A key the job lacks gives 0 here, while the calibration and code fields below have a missing
    // value of their own.
    for (const quPaperField& f : quPaper_fields())
        paper.*f.member = job.paperValue(f.key, 0);
    // As in a paper file: a job recorded without the calibration was printed
    // without one; a value out of its range is held at its end.
    for (const quPaperCalibrationField& f : quPaper_calibrationFields())
        paper.*f.member = f.held(job.paperValue(f.key, f.missingValue));
    for (const quPaperCalibrationField& f : quPaper_codeFields())
        paper.*f.member = f.held(job.paperValue(f.key, f.missingValue));
    return paper;
}

quHistoryJob quPrintJob_make(const quPrintM& labels, const quPaperValues& paper, int dateOrient)
{
    quHistoryJob job;
    job.paper = quPrintJob_paper(paper);
    job.dateOrient = dateOrient;
    job.firstRow = paper.offsetY;
    job.firstCol = paper.offsetX;
    const quSheetLayout layout(paper);
    const int count = labels.getPrintNum();
    job.pages = layout.pageCount(count, paper.offsetX, paper.offsetY);
    job.labels.reserve(count);
    // Follows the layout sheet by sheet, so the labels are recorded in cell order; a cell whose
    // label is null is passed over.
    for (int page = 0; page < job.pages; ++page)
        for (const quSheetCell& cell : layout.pageCells(page, count, paper.offsetX, paper.offsetY))
            if (const quPrint* label = labels.get(cell.label))
                job.labels.push_back(quPrintJob_label(*label, cell, page));
    // Taken from the labels placed, which can be fewer than the number the list reported.
    job.labelCount = static_cast<int>(job.labels.size());
    return job;
}

quHistoryLabel quPrintJob_label(const quPrint& label, const quSheetCell& cell, int pageIndex)
{
    quHistoryLabel l;
    // Label and sheet numbers count from 1, but row and column stay as the layout has them, from
    // 0. ID, mark, point and protocol are left for the caller to fill.
    l.seq = cell.label + 1;
    l.page = pageIndex + 1;
    l.row = cell.row;
    l.col = cell.col;
    for (int i = 0; i < quHistoryLabel::LINES; ++i)
    {
        l.left[i] = label.getLineLeft(i);
        l.right[i] = label.getLineRight(i);
    }
    l.date = label.getDate();
    return l;
}

// Restores texts and date only. IDs and reprint marks are not copied: for a reprint,
// recordLabels() and run() add them later, with the new mark.
void quPrintJob_appendLabels(const std::vector<quHistoryLabel>& labels, quPrintM& list)
{
    for (const quHistoryLabel& l : labels)
    {
        quPrint label;
        for (int i = 0; i < quHistoryLabel::LINES; ++i)
        {
            label.setLineLeft(i, l.left[i]);
            label.setLineRight(i, l.right[i]);
        }
        label.setDate(l.date);
        list.append(label);
    }
}

wxString quPrintJob_optionsText(const quOptions& options)
{
    // The parent only serves to receive what writeXml() adds; just its "options" child is printed.
    TiXmlElement parent("quSample");
    options.writeXml(parent);
    const TiXmlElement* element = parent.FirstChildElement("options");
    if (!element)
        return wxString();
    TiXmlPrinter printer;
    element->Accept(&printer);
    // The text belongs to the printer, so it is converted before the printer goes out of scope.
    return quFromFileText(printer.CStr());
}
