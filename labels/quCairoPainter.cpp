/*
 * Draws label texts, boxes and lines with cairo and measures texts through the same store of
 * shapes. text() looks up a shape, queue() turns it into placed glyphs in m_waiting, and flush()
 * shows the collected glyphs in one call; other drawing flushes first, so things are painted in
 * the order they were asked for. The context drawn on and the context text is laid out for may be
 * two different ones, or one and the same, which decides how drawRotated handles their matrices.
 */
#include "labels/quCairoPainter.h"

#include <cairo-pdf.h>
#include <cmath>

#include <wx/buffer.h>

namespace
{
// A copy of the matrix as it is now; transformations added to the context later do not reach it.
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
    : m_cr(cr), m_layoutCr(cr), m_layoutMatrix(layoutMatrixOf(cr)),
      m_shapes(shapes ? std::move(shapes) : quTextShapes_new()), m_target(cr)
{
    // Set once here: outline(), line() and fill() rely on this pen and colour still being set on
    // the context.
    cairo_set_line_width(m_cr, 1.0);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
}

quCairoPainter::quCairoPainter(cairo_t* cr, const quExportPage& layout, int, std::shared_ptr<quTextShapes> shapes)
    : m_cr(cr), m_layoutCr(layout.context()), m_layoutMatrix(layoutMatrixOf(layout.context())),
      m_shapes(shapes ? std::move(shapes) : quTextShapes_new()), m_target(layout.context())
{
    cairo_set_line_width(m_cr, 1.0);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
}

// May still draw waiting texts, so the context must be alive when the painter ends.
quCairoPainter::~quCairoPainter()
{
    flush();
    if (m_turned)
        g_object_unref(m_turned);
}

quTextExtent quCairoPainter::measure(const wxString& text, double points)
{
    return m_shapes->shape(m_target, text, points).extent;
}

void quCairoPainter::outline(const quRect& cell)
{
    flush();
    // A one-unit pen drawn along the inside of the cell's edges.
    cairo_rectangle(m_cr, cell.x + 0.5, cell.y + 0.5, cell.width - 1, cell.height - 1);
    // For a cell at x 10 that is 100 wide, the path runs from 10.5 to 109.5 and the pen covers 10
    // to 110.
    cairo_stroke(m_cr);
}

void quCairoPainter::fill(const std::vector<quBox>& boxes)
{
    // Returning before the flush keeps the waiting texts together when there is nothing to fill.
    if (boxes.empty())
        return;
    flush();
    cairo_new_path(m_cr);
    for (const quBox& b : boxes)
        cairo_rectangle(m_cr, b.x, b.y, b.width, b.height);
    cairo_fill(m_cr);
}

void quCairoPainter::line(const quPoint& from, const quPoint& to)
{
    flush();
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
    // A cut text needs a clip of its own, which texts shown together cannot have. queue() refuses
    // a text before it adds anything, so drawing it below does not show it twice.
    if (!text.cut && shape.run && queue(shape, text.at.x, text.at.y))
        return;
    flush();
    // Keeps the clip from reaching whatever is drawn after this text.
    cairo_save(m_cr);
    if (text.cut)
    {
        cairo_rectangle(m_cr, text.clip.x, text.clip.y, text.clip.width, text.clip.height);
        cairo_clip(m_cr);
    }
    shape.draw(m_cr, text.at.x, text.at.y);
    cairo_restore(m_cr);
}

bool quCairoPainter::queue(const quTextShapes::Shape& shape, double x, double y)
{
    const PangoGlyphItem* run = shape.run;
    const PangoItem* item = run->item;
    // An odd level is right to left; flush() passes cluster flags of 0, which tell cairo that the
    // clusters run forward.
    if (item->analysis.level & 1)
        return false;
    cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return false;
    // One show of glyphs has one font, so a new font ends the batch. The reference keeps the font
    // alive until flush() gives it up.
    if (font != m_waiting.font)
    {
        flush();
        m_waiting.font = cairo_scaled_font_reference(font);
    }
    // Where pango starts the glyphs: the current point after a move to the
    // text's corner, as the context keeps it.
    cairo_move_to(m_cr, x, y);
    double baseX = 0, baseY = 0;
    // Cairo keeps path points in fixed-point device coordinates, so the point read back can differ
    // slightly from x and y.
    cairo_get_current_point(m_cr, &baseX, &baseY);
    cairo_new_path(m_cr);

    // The clusters as pango gives them to cairo, without empty glyphs.
    const PangoGlyphString* glyphs = run->glyphs;
    PangoGlyphItemIter iter;
    const char* text = shape.utf8.c_str();
    if (pango_glyph_item_iter_init_start(&iter, const_cast<PangoGlyphItem*>(run), text))
        do
        {
            // Cairo requires the clusters to add up to exactly the glyphs and bytes it is given,
            // so glyphs left out by the loop further down must not count here. A two-byte cluster
            // whose only glyph is empty becomes {2, 0}.
            int count = iter.end_glyph - iter.start_glyph;
            for (int i = iter.start_glyph; i < iter.end_glyph; ++i)
                if (glyphs->glyphs[i].glyph == PANGO_GLYPH_EMPTY || (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG))
                    --count;
            m_waiting.clusters.push_back({iter.end_index - iter.start_index, count});
        } while (pango_glyph_item_iter_next_cluster(&iter));
    m_waiting.utf8.append(text + item->offset, static_cast<size_t>(item->length));

    int position = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i)
    {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        if (g.glyph != PANGO_GLYPH_EMPTY && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG))
        {
            // Pango's positions are in 1/PANGO_SCALE (1024) units: with baseX 100, position 2048
            // and an offset of 512, the glyph stands at 102.5.
            const double gx = baseX + static_cast<double>(position + g.geometry.x_offset) / PANGO_SCALE;
            const double gy = g.geometry.y_offset == 0 ? baseY
                                                       : baseY + static_cast<double>(g.geometry.y_offset) / PANGO_SCALE;
            m_waiting.glyphs.push_back({g.glyph, gx, gy});
        }
        // Glyphs left out still advance the position, so those after them keep their places.
        position += g.geometry.width;
    }
    return true;
}

// Waiting positions are in user space and take the transformation in force now, not that of the
// text() call; flush before changing it.
void quCairoPainter::flush()
{
    if (!m_waiting.font)
        return;
    // Even with no glyphs to show, the font reference and the collected text below must be
    // cleared.
    if (!m_waiting.glyphs.empty())
    {
        cairo_save(m_cr);
        cairo_set_scaled_font(m_cr, m_waiting.font);
        cairo_show_text_glyphs(m_cr, m_waiting.utf8.data(), static_cast<int>(m_waiting.utf8.size()),
                               m_waiting.glyphs.data(), static_cast<int>(m_waiting.glyphs.size()),
                               m_waiting.clusters.data(), static_cast<int>(m_waiting.clusters.size()),
                               static_cast<cairo_text_cluster_flags_t>(0));
        cairo_restore(m_cr);
    }
    cairo_scaled_font_destroy(m_waiting.font);
    m_waiting.font = nullptr;
    m_waiting.glyphs.clear();
    m_waiting.utf8.clear();
    m_waiting.clusters.clear();
}

void quCairoPainter::drawRotated(const quFittedText& text)
{
    flush();
    cairo_save(m_cr);
    if (text.cut)
    {
        cairo_rectangle(m_cr, text.clip.x, text.clip.y, text.clip.width, text.clip.height);
        cairo_clip(m_cr);
    }
    // Laid out turned on the page the painter was made for (or the export
    // page it lays out for); drawn turned on the page as it is now
    // (calibrated).
    cairo_matrix_t drawing, layoutNow;
    // Both matrices are kept because m_cr and m_layoutCr may be the same context: setting the
    // layout matrix then changes the drawing one too. Both are put back before anything is drawn.
    cairo_get_matrix(m_cr, &drawing);
    cairo_get_matrix(m_layoutCr, &layoutNow);
    cairo_set_matrix(m_layoutCr, &m_layoutMatrix);
    if (!m_turned)
        m_turned = pango_cairo_create_layout(m_layoutCr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, "Sans");
    // An absolute size does not depend on the font map's resolution: 9 points are 12 logical
    // units, or 12288 in pango's units.
    pango_font_description_set_absolute_size(font, fontUnits(text.points) * PANGO_SCALE);
    pango_layout_set_font_description(m_turned, font);
    pango_font_description_free(font);
    const wxScopedCharBuffer utf8 = text.text.utf8_str();
    pango_layout_set_text(m_turned, utf8.data(), static_cast<int>(utf8.length()));
    cairo_translate(m_layoutCr, text.at.x, text.at.y);
    // With y pointing down, a negative angle turns the text counterclockwise, so it reads upwards.
    cairo_rotate(m_layoutCr, -M_PI / 2);
    // Makes pango take up the turned layout matrix; the layout object is reused from one rotated
    // text to the next.
    pango_cairo_update_layout(m_layoutCr, m_turned);
    cairo_set_matrix(m_layoutCr, &layoutNow);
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

// Without a write function the PDF goes nowhere. The page of 612 x 792 points is the logical 850 x
// 1100 units times 0.72.
quExportPage::quExportPage()
    : m_surface(cairo_pdf_surface_create_for_stream(nullptr, nullptr, 612, 792)), m_cr(cairo_create(m_surface))
{
    cairo_scale(m_cr, quPdfPointsPerUnit, quPdfPointsPerUnit);
}

quExportPage::~quExportPage()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

quPangoMeasure::quPangoMeasure(int fontSize, std::shared_ptr<quTextShapes> shapes)
    : m_painter(std::make_unique<quCairoPainter>(m_page.context(), fontSize, std::move(shapes)))
{
}

quPangoMeasure::~quPangoMeasure()
{
    // The painter's end may flush onto the page's context, so it must come before m_page is
    // destroyed.
    m_painter.reset();
}

quTextExtent quPangoMeasure::measure(const wxString& text, double points)
{
    return m_painter->measure(text, points);
}
