#pragma once
#include <vector>

#include <cairo.h>
#include <wx/print.h>

#include "job/quJob.h"
#include "labels/quCairoPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quSheetLayout.h"
#include "model/quPaperValues.h"

// The program's printout: lays the labels of a print job (job/quJob.h) onto
// sheets of label stock as its paper describes them, a grid of cells per page
// filled column by column, and, when asked, draws the cell outlines (the
// preview does). Its pages are drawn as the job draws them for the PDF
// export, with the same cairo painter and the same shaped texts, on the
// cairo context of the device context it is given: the GTK print job's page,
// the preview's bitmap.
//
// A printout of the window's document takes the document as it is when the
// printout is built (a copy: later edits do not reach it, but for the
// first-page offsets, the label lines and the date placement, which are read
// whenever a page is drawn) and rebuilds the window's label list
// (quPrint_create). Once a protocol is loaded into the
// window's document after that, the printout has no pages: nothing of the
// protocol before the load is printed, or put on record under the new one.
class quPrintout : public wxPrintout
{
public:
    // A printout of the window's document.
    explicit quPrintout(const char* title);
    // A printout of `job`, whose labels it makes when needed; nothing is
    // read from the windows (reprints, benchmarks).
    quPrintout(const char* title, const quJob& job);
    ~quPrintout() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    void setDrawRect(bool drawRect) { m_bDrawRect = drawRect; }
    // A printout of the window's document starts in cell (offsetX, offsetY)
    // of its first sheet (column and row, from 0) instead of the first cell
    // set on the Paper page: the next free cell of a partly used sheet.
    void setFirstCell(int offsetX, int offsetY);
    bool getDrawRect() const { return m_bDrawRect; }

    // Computes the grid of the job's paper.
    void reset();

    // Pages of the job's labels from its first cell; none once a protocol
    // was loaded into the window's document after a printout of it was
    // built.
    int getPageCount() const;
    // Why there are no pages ("Nothing to print: ..."), or the empty text
    // when there are.
    wxString getNothingToPrintReason() const;
    // Draws page `page` (from 1) on `dc`, the logical page fitted to the
    // device context's whole size, with the paper's printer calibration:
    // outlines when asked, then the labels.
    void drawPage(wxDC& dc, int page);
    // Draws page `page` (from 1) on `cr`, whose user space is the logical
    // page (calibrated).
    void drawPage(cairo_t* cr, int page);

    // The cells of page `index` (0 for the first page) that the first-page
    // offsets leave empty, in the order the labels fill a sheet; drawn
    // hatched in grey with the outlines (the preview), never printed.
    std::vector<quRect> skippedCells(int index) const;

    // What the PDF export of this printout's pages takes.
    quPdfRequest pdfRequest() const;
    // The job it prints, and its labels. A printout of the window's document
    // takes the first-page offsets, the label lines and the date placement
    // of the window's document whenever it draws or is asked for its job.
    const quJob& getJob() const { return job(); }
    quJob& getJob() { return const_cast<quJob&>(job()); }
    const quPrintM& getLabels() const { return m_job.labels(); }

    const quSheetLayout& getLayout() const { return m_layout; }

private:
    // Whether a protocol was loaded into the window's document since.
    bool isStale() const;
    // The job, its placement brought up to date.
    const quJob& job() const;
    void drawSkipped(cairo_t* cr, int index) const;

    mutable quJob m_job;
    quSheetLayout m_layout;
    quExportPage m_exportPage; // what texts are laid out for
    bool m_bDrawRect = true;
    // A printout of the window's document: the load it was built after.
    bool m_bOfWindow = false;
    int m_iLoadsSeen = 0;
    // The first cell given by setFirstCell(), rather than the Paper page's.
    bool m_bOwnFirstCell = false;
    int m_iFirstX = 0;
    int m_iFirstY = 0;
};

// True when every label of `labels` fits, or when the user goes on although
// some are cut at their edge: the question names them, under `caption`, and
// ends with `question` ("Print them anyway?").
bool quPrintout_goOnWithCutLabels(const quPrintM& labels, const quPdfRequest& request, const wxString& caption,
                                  const wxString& question, wxWindow* parent);

// One sheet of the paper to lay on a real label sheet: every cell's outline
// and number, the printer's printable area and rulers in inches
// (quSheet_drawTestSheet), with the paper's printer calibration.
class quTestSheetPrintout : public wxPrintout
{
public:
    explicit quTestSheetPrintout(const quPaperValues& paper);
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    const quPaperValues& getPaper() const { return m_paper; }

private:
    quPaperValues m_paper;
    quSheetLayout m_layout;
    quExportPage m_exportPage;
};

// The transformation of a page of `printout` on the cairo context of `dc`
// (quDCCairo, in device units): the 850 x 1100 logical page fitted to the
// whole sheet whose size the printing framework gives, then the paper's
// printer calibration applied (a logical point (x, y) prints where
// (x * scale x + offset x, y * scale y + offset y) would). Returns the
// printer's printable area in the page's units.
quRect quPrintout_fitPage(wxPrintout& printout, wxDC& dc, const quPaperValues& paper, cairo_matrix_t& calibrated);
