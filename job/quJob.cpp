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
bool hasText(const quPrint& label)
{
    return !(label == quPrint());
}

// The label inputs of `document` on `paper`, for labels that start at cell
// `position` of a sheet (0: its first cell), so that "Repeat On New Page"
// fills up the sheets the labels are really on.
quLabelInputs inputsAt(const quDocument& document, const quPaperValues& paper, int position)
{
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

bool quPdfOutput::send(const quJob& job, wxString& why)
{
    return job.writePdf(m_path, why);
}

void quPdfOutput::describe(quHistoryJob& record) const
{
    record.pdfPath = absolutePath(m_path);
}

bool quQueueOutput::send(const quJob& job, wxString& why)
{
    // The queue first: a print that no queue takes writes no pages.
    quPrintService service(m_timeout);
    quPrinterInfo printer;
    if (!service.findPrinter(m_printer, printer, why))
        return false;
    m_queue = printer.name;
    if (!printer.refusal().empty())
    {
        why = printer.refusal();
        return false;
    }
    // The service takes the pages as a PDF file, in a folder of our own.
    std::string folder = quToFileText(wxFileName::GetTempDir() + "/quillon-print-XXXXXX");
    if (!mkdtemp(&folder[0]))
    {
        why = "no temporary folder for the pages in " + wxFileName::GetTempDir() + " (" + quErrnoText(errno) + ")";
        return false;
    }
    const wxString pdf = quFromFileText(folder) + "/pages.pdf";
    bool sent = false;
    wxString writeWhy;
    if (!job.writePdf(pdf, writeWhy))
        why = "the pages could not be written to " + pdf + ": " + writeWhy;
    else
        sent = service.printPdf(printer, pdf, job.title, m_jobId, why);
    wxRemoveFile(pdf);
    wxRmdir(quFromFileText(folder));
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
    job = quJob();
    job.m_kind = Kind::REPRINT;
    job.m_paper = quPrintJob_paperValues(original);
    why = quInput_cellProblem(row, col, job.m_paper.rows, job.m_paper.cols);
    if (!why.empty())
        return false;
    job.m_paper.offsetX = col;
    job.m_paper.offsetY = row;
    job.m_paperName = original.paperName;
    job.m_dateOrient = original.dateOrient;
    if (numbers.empty())
        job.m_reprinted = original.labels;
    for (int n : numbers)
    {
        const quHistoryLabel* found = nullptr;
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
        job.m_reprinted.push_back(*found);
    }
    if (job.m_reprinted.empty())
    {
        why = wxString::Format("job %lld has no labels", original.id);
        return false;
    }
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
    job.m_protocolOf.assign(static_cast<size_t>(labels.size()), -1);
    for (int i = 0; i < labels.size(); ++i)
        job.m_printed += labels.get(i) && hasText(*labels.get(i)) ? 1 : 0;
    job.m_made = true;
    return job;
}

quJob quJob::testSheet(const quPaperValues& paper, const wxString& paperName)
{
    quJob job;
    job.m_kind = Kind::TEST_SHEET;
    job.m_paper = paper;
    job.m_paperName = paperName;
    job.title = "Quillon Test Sheet";
    job.m_made = true;
    return job;
}

quJob quJob::calibrationSheet(const quPaperValues& paper, const wxString& paperName)
{
    quJob job;
    job.m_kind = Kind::CALIBRATION_SHEET;
    job.m_paper = paper;
    job.m_paper.offsetX = job.m_paper.offsetY = 0;
    job.m_paper.barcode = 1;
    job.m_paperName = paperName;
    job.title = "Quillon Calibration Sheet";
    // Cells fill column by column, as labels do.
    const int cells = job.m_paper.cells(), rows = std::max(job.m_paper.rows, 1);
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
    job.m_printed = job.m_labels.size();
    job.m_made = true;
    return job;
}

bool quJob::makeLabels(wxString& why, bool* overflow)
{
    if (overflow)
        *overflow = false;
    if (m_made)
    {
        why = nothingToPrint();
        return m_kind == Kind::TEST_SHEET || m_labels.size() > 0;
    }
    m_made = true;
    m_labels.reset();
    m_protocolOf.clear();
    m_printed = 0;
    if (m_kind == Kind::REPRINT)
    {
        quPrintJob_appendLabels(m_reprinted, m_labels);
        for (const quHistoryLabel& l : m_reprinted)
        {
            m_protocolOf.push_back(l.protocol);
            m_printed += hasText(*m_labels.get(static_cast<int>(m_protocolOf.size()) - 1)) ? 1 : 0;
        }
        return true;
    }

    const int cells = m_paper.cells();
    if (cells == 0)
    {
        why = wxString::Format("the paper has no label cells (%d rows, %d columns)", m_paper.rows, m_paper.cols);
        return false;
    }
    // Copy after copy, protocol after protocol, each protocol on a new
    // sheet unless continued; every copy on new sheets. The first cell
    // holds for the first sheet of the job only.
    const int skip = quPaper_firstPageSkip(m_paper);
    quPrintM built;
    for (int copy = 0; copy < m_copies; ++copy)
    {
        bool firstOfCopy = true;
        for (size_t i = 0; i < m_protocols.size(); ++i)
        {
            quJobProtocol& protocol = m_protocols[i];
            if (copy > 0 && !protocol.nothingReason.empty())
                continue;
            // A copy starts a new sheet; within it, each protocol does unless
            // the job continues on the same sheets.
            const bool newSheet = m_labels.size() > 0 && ((copy > 0 && firstOfCopy) || !m_continue);
            const int used = static_cast<int>((static_cast<long long>(skip) + m_labels.size()) % cells);
            const int position = newSheet ? 0 : used;
            built.create(protocol.document, inputsAt(protocol.document, m_paper, position));
            int printed = 0;
            for (int k = 0; k < built.size(); ++k)
                printed += hasText(*built.get(k)) ? 1 : 0;
            if (printed == 0)
            {
                protocol.nothingReason = nothingReason(protocol.document, built.isOverflow());
                if (built.isOverflow())
                {
                    if (overflow)
                        *overflow = true;
                    why = protocol.path + ": " + protocol.nothingReason;
                    m_labels.reset();
                    m_protocolOf.clear();
                    m_bOverflow = true;
                    return false;
                }
                continue;
            }
            if (newSheet && used != 0)
                for (int k = used; k < cells; ++k)
                {
                    m_labels.append(quPrint());
                    m_protocolOf.push_back(-1);
                }
            if (copy == 0)
            {
                protocol.firstLabel = m_labels.size();
                protocol.labels = built.size();
                protocol.printed = printed;
                protocol.firstSheet = static_cast<int>((static_cast<long long>(skip) + m_labels.size()) / cells + 1);
                protocol.lastSheet =
                    static_cast<int>((static_cast<long long>(skip) + m_labels.size() + built.size() - 1) / cells + 1);
            }
            for (int k = 0; k < built.size(); ++k)
            {
                m_labels.append(*built.get(k));
                m_protocolOf.push_back(static_cast<int>(i));
            }
            if (m_labels.isOverflow())
            {
                if (overflow)
                    *overflow = true;
                why = wxString::Format("the job asks for more than %d labels in all", quPrintM::s_iMaxLabels);
                m_labels.reset();
                m_protocolOf.clear();
                m_bOverflow = true;
                return false;
            }
            m_printed += printed;
            firstOfCopy = false;
        }
    }
    if (m_labels.size() == 0)
    {
        why.clear();
        for (const quJobProtocol& protocol : m_protocols)
            why += (why.empty() ? "" : "; ") + (protocol.path.empty() ? wxString("the protocol") : protocol.path) +
                   ": " + protocol.nothingReason;
        if (m_protocols.empty())
            why = "there are no labels";
        return false;
    }
    return true;
}

int quJob::sheets() const
{
    if (m_kind == Kind::TEST_SHEET)
        return 1;
    return quSheet_pageCount(m_labels, m_paper);
}

int quJob::protocolOf(int index) const
{
    return index >= 0 && index < static_cast<int>(m_protocolOf.size()) ? m_protocolOf[index] : -1;
}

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
    if (m_bOverflow && quPaper_problem(m_paper).empty())
        return wxString::Format("Nothing to print: the options ask for more than %d labels.\n"
                                "Lower the repeat count or the generic sample and autoclave counts on the Options "
                                "page.",
                                quPrintM::s_iMaxLabels);
    return quSheet_nothingToPrintReason(m_labels, m_paper);
}

void quJob::place(int offsetX, int offsetY, int labelLines, int dateOrient)
{
    m_paper.offsetX = offsetX;
    m_paper.offsetY = offsetY;
    m_paper.labelLines = labelLines;
    m_dateOrient = dateOrient;
}

quFitReport quJob::fitReport() const
{
    if (m_kind == Kind::TEST_SHEET)
        return quFitReport();
    return quPdf_fitReport(m_labels, pdfRequest());
}

quPdfRequest quJob::pdfRequest() const
{
    quPdfRequest request;
    request.paper = m_paper;
    request.dateOrient = m_dateOrient;
    request.title = title;
    return request;
}

bool quJob::writePdf(const wxString& path, wxString& why) const
{
    if (m_kind == Kind::TEST_SHEET)
        return quPdf_exportTestSheet(m_paper, path, &why);
    return quPdf_export(m_labels, pdfRequest(), path, &why);
}

quHistoryJob quJob::record(const wxString& workspace) const
{
    quHistoryJob rec = quPrintJob_make(m_labels, m_paper, m_dateOrient);
    for (quHistoryLabel& label : rec.labels)
    {
        label.protocol = protocolOf(label.seq - 1);
        // The sampling point is the label's first text (the surface, site,
        // position, port or sample it was made for).
        label.point = label.left[0];
    }
    rec.command = command;
    rec.paperName = m_paperName;
    rec.copies = m_copies;
    if (m_kind == Kind::REPRINT && m_original)
    {
        // The original's paper values beyond those laid out now (a
        // calibration it was printed with) stay with the reprint.
        std::set<wxString> known;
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
        rec.reprintOf = m_original->id;
        rec.copies = 1;
        for (size_t i = 0; i < rec.labels.size() && i < m_reprinted.size(); ++i)
        {
            rec.labels[i].point = m_reprinted[i].point;
            rec.labels[i].sampleId = m_reprinted[i].sampleId;
        }
    }
    else
    {
        for (const quJobProtocol& p : m_protocols)
        {
            quHistoryProtocol entry;
            if (!p.path.empty())
                entry.path = quHistory_workspacePath(p.path, workspace);
            entry.sha256 = p.document.contentSha256();
            entry.options = quPrintJob_optionsText(p.document.options);
            entry.firstLabel = p.labels > 0 ? p.firstLabel + 1 : 0;
            entry.labels = p.labels;
            if (p.document.options.date.IsValid())
                entry.samplingDate = p.document.options.date.FormatISODate();
            rec.protocols.push_back(entry);
        }
        quHistory_settleProtocols(rec);
    }
    for (quHistoryLabel& label : rec.labels)
        if (const quPrint* made = m_labels.get(label.seq - 1))
            if (!made->getSampleId().empty())
            {
                label.sampleId = made->getSampleId();
                label.reprint = made->getReprint();
            }
    return rec;
}

quHistoryJob quJob::record(const quJobOutput& output, const wxString& workspace) const
{
    quHistoryJob rec = record(workspace);
    output.describe(rec);
    return rec;
}

bool quJob::hasSampleIds() const
{
    for (int i = 0; i < m_labels.size(); ++i)
        if (!m_labels.get(i)->getSampleId().empty())
            return true;
    return false;
}

quJob::Result quJob::run(quJobOutput& output, const Hooks& hooks, wxString& why, quHistoryJob* recorded,
                         const wxString& workspace)
{
    if (!makeLabels(why))
        return Result::NOTHING;
    why = nothingToPrint();
    if (!why.empty())
        return Result::NOTHING;
    const quFitReport fit = fitReport();
    if (fit.cutLabels > 0 && hooks.goOnWithCut && !hooks.goOnWithCut(fit))
        return Result::STOPPED;
    if (m_kind == Kind::TEST_SHEET)
        return output.send(*this, why) ? Result::DONE : why.empty() ? Result::STOPPED : Result::FAILED;

    quHistory history(workspace);
    quHistoryJob rec = record(workspace);
    if (m_kind == Kind::REPRINT)
    {
        // A reprint carries the IDs its labels had, counted: the first
        // reprint of an ID is R1. Voided IDs are printed again only when the
        // user says so.
        std::vector<wxString> voided;
        std::map<wxString, int> reprints;
        for (quHistoryLabel& label : rec.labels)
        {
            if (label.sampleId.empty())
                continue;
            if (!reprints.count(label.sampleId))
            {
                quHistorySample sample;
                int highest = 0;
                if (history.findSample(label.sampleId, sample))
                    for (const quHistorySamplePrint& print : sample.prints)
                        highest = std::max(highest, print.label.reprint);
                reprints[label.sampleId] = highest;
                if (sample.voided)
                    voided.push_back(label.sampleId);
            }
            label.reprint = ++reprints[label.sampleId];
        }
        if (!voided.empty() && !(hooks.goOnWithVoided && hooks.goOnWithVoided(voided)))
        {
            why.clear();
            for (const wxString& id : voided)
                why += (why.empty() ? "" : ", ") + id;
            why = "voided labels are not printed again without saying so: " + why;
            return Result::STOPPED;
        }
    }
    // On record before the pages are made: a program killed while making
    // them leaves the job shown as not confirmed. Where the history cannot
    // be written, the labels get their IDs here all the same.
    const bool announced = history.announce(rec);
    if (!announced)
        for (quHistoryLabel& label : rec.labels)
            if (label.sampleId.empty() && quHistory_hasText(label))
                label.sampleId = quSampleId::make();
    for (const quHistoryLabel& label : rec.labels)
        if (quPrint* made = m_labels.get(label.seq - 1))
            made->setSampleId(label.sampleId, label.reprint);

    if (!output.send(*this, why))
    {
        if (announced)
            history.withdraw(rec);
        const wxString message = history.takeMessage();
        if (!message.empty() && hooks.tellHistory)
            hooks.tellHistory(message, false);
        return why.empty() ? Result::STOPPED : Result::FAILED;
    }
    output.describe(rec);
    const quHistoryRecorded where = history.confirm(rec);
    const wxString message = history.takeMessage();
    if (!message.empty() && hooks.tellHistory)
        hooks.tellHistory(message, where != quHISTORY_RECORDED);
    if (recorded)
        *recorded = rec;
    if (where == quHISTORY_LOST && !announced)
        return Result::UNRECORDED;
    return Result::DONE;
}

// ---- Records and the way back ----

std::vector<quHistoryPaperValue> quPrintJob_paper(const quPaperValues& paper)
{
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
    for (int page = 0; page < job.pages; ++page)
        for (const quSheetCell& cell : layout.pageCells(page, count, paper.offsetX, paper.offsetY))
        {
            const quPrint* label = labels.get(cell.label);
            if (!label)
                continue;
            quHistoryLabel l;
            l.seq = cell.label + 1;
            l.page = page + 1;
            l.row = cell.row;
            l.col = cell.col;
            for (int i = 0; i < quHistoryLabel::LINES; ++i)
            {
                l.left[i] = label->getLineLeft(i);
                l.right[i] = label->getLineRight(i);
            }
            l.date = label->getDate();
            job.labels.push_back(l);
        }
    job.labelCount = static_cast<int>(job.labels.size());
    return job;
}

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
    TiXmlElement parent("quSample");
    options.writeXml(parent);
    const TiXmlElement* element = parent.FirstChildElement("options");
    if (!element)
        return wxString();
    TiXmlPrinter printer;
    element->Accept(&printer);
    return quFromFileText(printer.CStr());
}
