#pragma once
#include <wx/font.h>
#include <wx/print.h>

#include "print/quDCPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quSheetLayout.h"
#include "model/quPaperValues.h"

class quPrintM;

// The program's printout: lays the label list onto sheets of label stock as
// the Paper page describes them, a grid of cells per page filled column by
// column, and, when asked, draws the cell outlines (the preview does).
//
// The grid values are copied when the printout is built. The first-page
// offsets, the label line count and the date orientation are read from the
// document whenever a page is drawn.
class quPrintout : public wxPrintout
{
public:
    // Takes the document's paper values and rebuilds the label list from the
    // ticked records and the options.
    explicit quPrintout(const char* title);
    // A printout of given values and of `labels` as they are, that reads
    // nothing from the windows (exports of a prepared list, benchmarks).
    quPrintout(const char* title, const quPaperValues& paper, int dateOrient, const quPrintM& labels);
    ~quPrintout() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    void setDrawRect(bool drawRect) { m_bDrawRect = drawRect; }
    bool getDrawRect() const { return m_bDrawRect; }

    // Takes the paper values, makes the label font and computes the grid.
    void reset();
    // Draws the labels of page `index` (0 for the first page) on the
    // printout's device context.
    void drawSamples(int index);

    // Pages of the label list with the current first-page offsets.
    int getPageCount() const;
    // Why there are no pages ("Nothing to print: ..."), or the empty text
    // when there are.
    wxString getNothingToPrintReason() const;
    // Draws page `page` (from 1) on `dc`, whose scale already maps the
    // 850 x 1100 logical page onto the sheet: outlines when asked, then the
    // labels.
    void drawPage(wxDC& dc, int page);

    // What the PDF export of this printout's pages takes, with the values of
    // now.
    quPdfRequest pdfRequest() const;
    const quPrintM& getLabels() const { return labels(); }

    const quSheetLayout& getLayout() const { return m_layout; }
    const wxFont& getFont() const { return m_font; }

private:
    // The values read when a page is drawn.
    quPageRequest pageRequest(int index) const;
    const quPrintM& labels() const;
    void drawOutlines(wxDC& dc);
    void drawLabels(wxDC& dc, int index, const wxFont& font);

    quPaperValues m_paper;      // the values copied at construction
    quSheetLayout m_layout;
    wxFont m_font;
    bool m_bDrawRect = true;
    // Set for a printout of given values: nothing is read from the windows.
    const quPrintM* m_pLabels = nullptr;
    int m_iDateOrient = 0;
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
    wxFont m_font;
};

// Sets up the printout's device context for a page: the 850 x 1100 logical
// page fitted to the whole sheet, then the paper's printer calibration
// applied (a logical point (x, y) prints where (x * scale x + offset x,
// y * scale y + offset y) would). Returns the printer's printable area in the
// page's units.
quRect quPrintout_fitPage(wxPrintout& printout, const quPaperValues& paper);
