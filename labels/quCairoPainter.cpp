#include "labels/quCairoPainter.h"

#include <cmath>

#include <wx/buffer.h>

quCairoPainter::quCairoPainter(cairo_t* cr, int fontSize) : m_cr(cr), m_layout(pango_cairo_create_layout(cr))
{
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, "Sans");
    pango_font_description_set_absolute_size(font, fontUnits(fontSize) * PANGO_SCALE);
    pango_layout_set_font_description(m_layout, font);
    pango_font_description_free(font);
    cairo_set_line_width(m_cr, 1.0);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
}

quCairoPainter::~quCairoPainter()
{
    g_object_unref(m_layout);
}

void quCairoPainter::outline(const quRect& cell)
{
    // A one-unit pen drawn along the inside of the cell's edges.
    cairo_rectangle(m_cr, cell.x + 0.5, cell.y + 0.5, cell.width - 1, cell.height - 1);
    cairo_stroke(m_cr);
}

void quCairoPainter::text(const quLabelText& text)
{
    const wxScopedCharBuffer utf8 = text.text.utf8_str();
    pango_layout_set_text(m_layout, utf8.data(), static_cast<int>(utf8.length()));
    switch (text.kind)
    {
    case quLabelText::LEFT:
        cairo_move_to(m_cr, text.rect.x, text.rect.y);
        pango_cairo_show_layout(m_cr, m_layout);
        break;
    case quLabelText::RIGHT:
    {
        PangoRectangle logical;
        pango_layout_get_extents(m_layout, nullptr, &logical);
        // The toolkit measures in whole units, rounded up.
        const double width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
        cairo_move_to(m_cr, text.rect.x + text.rect.width - width, text.rect.y);
        pango_cairo_show_layout(m_cr, m_layout);
        break;
    }
    case quLabelText::ROTATED:
        cairo_save(m_cr);
        cairo_translate(m_cr, text.anchor.x, text.anchor.y);
        cairo_rotate(m_cr, -M_PI / 2);
        cairo_move_to(m_cr, 0, 0);
        pango_cairo_update_layout(m_cr, m_layout);
        pango_cairo_show_layout(m_cr, m_layout);
        cairo_restore(m_cr);
        pango_cairo_update_layout(m_cr, m_layout);
        break;
    }
}
