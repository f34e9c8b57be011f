#include "labels/quTextShapes.h"

#include <cmath>
#include <functional>

#include <wx/buffer.h>
#include <wx/hashmap.h>

#include "labels/quCairoPainter.h"

quTextShapes::Target::Target(cairo_t* cr)
    : m_context(pango_cairo_create_context(cr)), m_options(cairo_font_options_create())
{
    // What pango lays text out for: the context's transformation and the
    // font options of its surface merged with its own.
    cairo_get_matrix(cr, &m_matrix);
    cairo_surface_get_font_options(cairo_get_target(cr), m_options);
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_get_font_options(cr, own);
    cairo_font_options_merge(m_options, own);
    cairo_font_options_destroy(own);
}

quTextShapes::Target::Target(const Target& other)
    : m_context(PANGO_CONTEXT(g_object_ref(other.m_context))), m_matrix(other.m_matrix),
      m_options(cairo_font_options_copy(other.m_options))
{
}

quTextShapes::Target::~Target()
{
    cairo_font_options_destroy(m_options);
    g_object_unref(m_context);
}

bool quTextShapes::Target::sameAs(const Target& other) const
{
    const cairo_matrix_t& a = m_matrix;
    const cairo_matrix_t& b = other.m_matrix;
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0 &&
           cairo_font_options_equal(m_options, other.m_options);
}

quTextShapes::quTextShapes(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1)
{
}

quTextShapes::~quTextShapes()
{
    clear();
}

void quTextShapes::clear()
{
    for (Entry& entry : m_entries)
        g_object_unref(entry.shape.layout);
    m_entries.clear();
    m_index.clear();
    m_target.reset();
}

size_t quTextShapes::hashOf(const wxString& text, double points)
{
    const size_t h = wxStringHash()(text);
    return h ^ (std::hash<double>()(points) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

const quTextShapes::Shape& quTextShapes::shape(const Target& target, const wxString& text, double points)
{
    if (!m_target || !m_target->sameAs(target))
    {
        clear();
        m_target = std::make_unique<Target>(target);
    }
    const size_t hash = hashOf(text, points);
    auto range = m_index.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
    {
        const Entries::iterator entry = it->second;
        if (entry->points == points && entry->text == text)
        {
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return entry->shape;
        }
    }

    // Not kept: laid out now, in place of the one used longest ago when the
    // store is full.
    if (m_entries.size() >= m_capacity)
    {
        const Entries::iterator oldest = std::prev(m_entries.end());
        auto old = m_index.equal_range(oldest->hash);
        for (auto it = old.first; it != old.second; ++it)
            if (it->second == oldest)
            {
                m_index.erase(it);
                break;
            }
        g_object_unref(oldest->shape.layout);
        m_entries.erase(oldest);
    }
    Entry entry;
    entry.text = text;
    entry.points = points;
    entry.hash = hash;
    PangoLayout* layout = pango_layout_new(m_target->context());
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, "Sans");
    pango_font_description_set_absolute_size(font, quCairoPainter::fontUnits(points) * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The toolkit measures in whole units, rounded up.
    entry.shape.layout = layout;
    entry.shape.extent.width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    entry.shape.extent.height = static_cast<double>(logical.height) / PANGO_SCALE;
    entry.shape.extent.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    ++m_shaped;
    m_entries.push_front(std::move(entry));
    m_index.emplace(hash, m_entries.begin());
    return m_entries.front().shape;
}

std::shared_ptr<quTextShapes> quTextShapes_new()
{
    return std::make_shared<quTextShapes>();
}
