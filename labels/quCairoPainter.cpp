#include "labels/quCairoPainter.h"

#include <cairo-pdf.h>
#include <cmath>

#include <wx/buffer.h>

namespace
{
cairo_matrix_t layoutMatrixOf(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return m;
}
} // namespace

quCairoPainter::quCairoPainter(cairo_t* cr, int fontSize) : quCairoPainter(cr, fontSize, quTextShapes_new())
{
}

quCairoPainter::quCairoPainter(cairo_t* cr, int, std::shared_ptr<quTextShapes> shapes)
    : m_cr(cr), m_layoutMatrix(layoutMatrixOf(cr)), m_shapes(shapes ? std::move(shapes) : quTextShapes_new()),
      m_target(cr)
{
    cairo_set_line_width(m_cr, 1.0);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
}

quCairoPainter::~quCairoPainter()
{
    if (m_turned)
        g_object_unref(m_turned);
}

quTextExtent quCairoPainter::measure(const wxString& text, double points)
{
    return m_shapes->shape(m_target, text, points).extent;
}

void quCairoPainter::outline(const quRect& cell)
{
    // A one-unit pen drawn along the inside of the cell's edges.
    cairo_rectangle(m_cr, cell.x + 0.5, cell.y + 0.5, cell.width - 1, cell.height - 1);
    cairo_stroke(m_cr);
}

void quCairoPainter::fill(const std::vector<quBox>& boxes)
{
    if (boxes.empty())
        return;
    cairo_new_path(m_cr);
    for (const quBox& b : boxes)
        cairo_rectangle(m_cr, b.x, b.y, b.width, b.height);
    cairo_fill(m_cr);
}

void quCairoPainter::line(const quPoint& from, const quPoint& to)
{
    // Centred on the pixel row or column, as the toolkit draws a one-unit pen.
    cairo_move_to(m_cr, from.x + 0.5, from.y + 0.5);
    cairo_line_to(m_cr, to.x + 0.5, to.y + 0.5);
    cairo_stroke(m_cr);
}

void quCairoPainter::text(const quFittedText& text)
{
    if (text.text.empty())
        return;
    if (text.kind == quLabelText::ROTATED)
    {
        drawRotated(text);
        return;
    }
    // The shape the text was measured with.
    const quTextShapes::Shape& shape = m_shapes->shape(m_target, text.text, text.points);
    cairo_save(m_cr);
    if (text.cut)
    {
        cairo_rectangle(m_cr, text.clip.x, text.clip.y, text.clip.width, text.clip.height);
        cairo_clip(m_cr);
    }
    shape.draw(m_cr, text.at.x, text.at.y);
    cairo_restore(m_cr);
}

void quCairoPainter::drawRotated(const quFittedText& text)
{
    cairo_save(m_cr);
    if (text.cut)
    {
        cairo_rectangle(m_cr, text.clip.x, text.clip.y, text.clip.width, text.clip.height);
        cairo_clip(m_cr);
    }
    // Laid out turned on the page the painter was made for; drawn turned on
    // the page as it is now (calibrated).
    cairo_matrix_t drawing;
    cairo_get_matrix(m_cr, &drawing);
    cairo_set_matrix(m_cr, &m_layoutMatrix);
    if (!m_turned)
        m_turned = pango_cairo_create_layout(m_cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, "Sans");
    pango_font_description_set_absolute_size(font, fontUnits(text.points) * PANGO_SCALE);
    pango_layout_set_font_description(m_turned, font);
    pango_font_description_free(font);
    const wxScopedCharBuffer utf8 = text.text.utf8_str();
    pango_layout_set_text(m_turned, utf8.data(), static_cast<int>(utf8.length()));
    cairo_translate(m_cr, text.at.x, text.at.y);
    cairo_rotate(m_cr, -M_PI / 2);
    pango_cairo_update_layout(m_cr, m_turned);
    cairo_set_matrix(m_cr, &drawing);
    cairo_translate(m_cr, text.at.x, text.at.y);
    cairo_rotate(m_cr, -M_PI / 2);
    cairo_move_to(m_cr, 0, 0);
    pango_cairo_show_layout(m_cr, m_turned);
    cairo_restore(m_cr);
}

quPangoMeasure::quPangoMeasure(int fontSize) : quPangoMeasure(fontSize, quTextShapes_new())
{
}

quPangoMeasure::quPangoMeasure(int fontSize, std::shared_ptr<quTextShapes> shapes)
    : m_surface(cairo_pdf_surface_create_for_stream(nullptr, nullptr, 612, 792)), m_cr(cairo_create(m_surface))
{
    cairo_scale(m_cr, quPdfPointsPerUnit, quPdfPointsPerUnit);
    m_painter = std::make_unique<quCairoPainter>(m_cr, fontSize, std::move(shapes));
}
quPangoMeasure::~quPangoMeasure()
{
    m_painter.reset();
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

quTextExtent quPangoMeasure::measure(const wxString& text, double points)
{
    return m_painter->measure(text, points);
}
