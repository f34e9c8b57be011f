#pragma once
#include <memory>
#include <wx/string.h>

#include "labels/quLabelPainter.h"
#include "model/quPaperValues.h"

class quPrintM;
class quTextShapes;
std::shared_ptr<quTextShapes> quTextShapes_new();

// Writes label sheets into a PDF file: one US Letter page per printed sheet,
// the labels as real text (searchable, any Unicode character), fonts
// embedded, drawn exactly where Print puts them, the paper's printer
// calibration applied as Print applies it. The file is written through
// quOutputFile: it replaces the target only when complete (a failure leaves
// no half-written file and nothing beside it), follows symbolic links, and
// writes over nothing but a PDF or an empty file -- a protocol, a paper file,
// the print history, a folder or a device is refused before anything is
// drawn. False, with the reason in `why`, when there is nothing to print or
// the file cannot be written.
struct quPdfRequest
{
    quPaperValues paper;
    int dateOrient = 0;
    bool outlines = false; // draw the cell outlines too
    wxString title = "Quillon Printout";
    // The texts shaped for this request: the fit report and the export of
    // one request (and of its copies) shape each text once between them.
    std::shared_ptr<quTextShapes> shapes = quTextShapes_new();
};

bool quPdf_export(const quPrintM& labels, const quPdfRequest& request, const wxString& path,
                  wxString* why = nullptr);

class quCairoPainter;
// A PDF file of label sheets written page by page, as quPdf_export writes
// it: each page is drawn on painter() and ended with endPage(), and goes to
// the temporary file at once, so that what is held does not grow with the
// pages. The file takes the target's place on commit() only.
class quPdfPages
{
public:
    quPdfPages();
    ~quPdfPages(); // not committed: nothing is left
    quPdfPages(const quPdfPages&) = delete;
    quPdfPages& operator=(const quPdfPages&) = delete;

    // Opens the temporary file for `path` (refused, with the reason, when
    // `path` may not be written as a PDF) and starts the document of
    // `title` on `paper` with its printer calibration; texts are shaped in
    // `shapes`.
    bool open(const wxString& path, const wxString& title, const quPaperValues& paper,
              const std::shared_ptr<quTextShapes>& shapes, wxString& why);
    bool isOpen() const;
    // The painter of the current page, in the logical page's units.
    quCairoPainter& painter();
    void endPage();
    // Ends the document and puts the file in place of the target; false,
    // with the reason, when something failed (nothing is left then).
    bool commit(wxString& why);
    // Drops the document; the target stays as it was.
    void discard();

private:
    struct State;
    std::unique_ptr<State> m;
};

// The labels that the export (and Print) can only draw cut, measured as the
// export draws them.
quFitReport quPdf_fitReport(const quPrintM& labels, const quPdfRequest& request);
// Why no label of `paper` can show a text in the label font as the export
// draws it (quFit_fontProblem); empty when a line fits. Texts are shaped in
// `shapes` when given.
wxString quPdf_fontProblem(const quPaperValues& paper,
                           const std::shared_ptr<quTextShapes>& shapes = std::shared_ptr<quTextShapes>());

// Writes the test sheet of `paper` (quSheet_drawTestSheet) as a one-page PDF,
// with the paper's printer calibration. A PDF has no printer, so no printable
// area is drawn unless `printable` has a size.
bool quPdf_exportTestSheet(const quPaperValues& paper, const wxString& path, wxString* why = nullptr,
                           const quRect& printable = quRect());
