#pragma once
#include <memory>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "labels/quLabelPainter.h"
#include "labels/quTextShapes.h"

// Paints label sheets on a cairo context whose user space is the printout's
// logical page (850 x 1100 units), laying out text with pango. Texts may
// wait to be drawn together until flush() (or the painter's end). A text is
// measured and drawn from the same layout, kept in a store of shaped texts
// (labels/quTextShapes.h) that a fit report of the same request may have
// filled already. Texts are placed as the window toolkit places them when
// it prints: from their top left corner, the vertical date turned by 90
// degrees reading upwards from its anchor; widths are measured in whole
// units, rounded up, as the toolkit measures them.
class quExportPage;
class quCairoPainter : public quLabelPainter
{
public:
    // `fontSize` in points, as the paper gives it. Text is laid out for the
    // context's transformation of now: a transformation added later (the
    // printer calibration) moves and stretches the drawing, not the layout.
    quCairoPainter(cairo_t* cr, int fontSize);
    // The same, its texts shaped in `shapes`, which others may share.
    quCairoPainter(cairo_t* cr, int fontSize, std::shared_ptr<quTextShapes> shapes);
    // Draws on `cr` (a printer's page, a preview, a window) the texts laid
    // out as on a page of the PDF export (`layout`), shaped in `shapes`:
    // every glyph stands where the export puts it, whatever `cr` draws on
    // (its resolution, its font hinting). `cr` maps the logical page onto
    // its sheet; `layout` must outlive the painter.
    quCairoPainter(cairo_t* cr, const quExportPage& layout, int fontSize, std::shared_ptr<quTextShapes> shapes);
    ~quCairoPainter() override;
    quCairoPainter(const quCairoPainter&) = delete;
    quCairoPainter& operator=(const quCairoPainter&) = delete;

    quTextExtent measure(const wxString& text, double points) override;
    void outline(const quRect& cell) override;
    void line(const quPoint& from, const quPoint& to) override;
    void text(const quFittedText& text) override;
    // One path of all the boxes, filled once.
    void fill(const std::vector<quBox>& boxes) override;
    // Draws the texts still waiting (see text()); before a page ends.
    void flush();

    // The label font's size in logical units for a size in points: the
    // toolkit lays out a point as 1/72 inch of a 96 dpi screen.
    static double fontUnits(double points) { return points * 96.0 / 72.0; }

private:
    void drawRotated(const quFittedText& text);
    // Adds a text shaped as one run to the texts waiting; false when it
    // cannot wait (its font has no cairo font, it runs right to left).
    bool queue(const quTextShapes::Shape& shape, double x, double y);

    // Texts of one font that wait to be drawn together, as one show of
    // glyphs with their text and clusters: each glyph where pango would draw
    // it, so that a page of labels is a few operations instead of one a
    // text. They are drawn before anything else is and when the font
    // changes.
    struct Waiting
    {
        cairo_scaled_font_t* font = nullptr; // referenced while texts wait
        std::vector<cairo_glyph_t> glyphs;
        std::string utf8;
        std::vector<cairo_text_cluster_t> clusters;
    };
    Waiting m_waiting;

    cairo_t* m_cr;
    cairo_t* m_layoutCr;           // the context text is laid out for (m_cr or an export page)
    cairo_matrix_t m_layoutMatrix; // its transformation text is laid out for
    std::shared_ptr<quTextShapes> m_shapes;
    quTextShapes::Target m_target;  // m_cr with m_layoutMatrix
    PangoLayout* m_turned = nullptr; // the vertical date, laid out turned
};

// A page of the PDF export that draws nowhere: US Letter in points, the
// logical page scaled onto it, as quPdfPages starts each page (before the
// printer calibration). Texts laid out for it are the export's texts.
class quExportPage
{
public:
    quExportPage();
    ~quExportPage();
    quExportPage(const quExportPage&) = delete;
    quExportPage& operator=(const quExportPage&) = delete;
    cairo_t* context() const { return m_cr; }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// Measures texts as the PDF export draws them, without drawing: for the
// count of labels that do not fit before anything is printed.
class quPangoMeasure : public quTextMeasure
{
public:
    explicit quPangoMeasure(int fontSize);
    // The same, its texts shaped in `shapes`, which a painter may share.
    quPangoMeasure(int fontSize, std::shared_ptr<quTextShapes> shapes);
    ~quPangoMeasure() override;
    quPangoMeasure(const quPangoMeasure&) = delete;
    quPangoMeasure& operator=(const quPangoMeasure&) = delete;

    quTextExtent measure(const wxString& text, double points) override;

private:
    quExportPage m_page;
    std::unique_ptr<quCairoPainter> m_painter;
};

// The cairo scale from logical units to PDF points on US Letter.
constexpr double quPdfPointsPerUnit = 0.72;
