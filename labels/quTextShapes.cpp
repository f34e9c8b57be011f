#include "labels/quTextShapes.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <wx/buffer.h>
#include <wx/hashmap.h>

#include <pango/pango.h>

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
        release(entry.shape);
    m_entries.clear();
    m_index.clear();
    useSize(-1);
    for (auto& face : m_holds)
        hb_face_destroy(const_cast<hb_face_t*>(static_cast<const hb_face_t*>(face.first)));
    m_holds.clear();
    m_target.reset();
}

size_t quTextShapes::hashOf(const wxString& text, double points)
{
    const size_t h = wxStringHash()(text);
    return h ^ (std::hash<double>()(points) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

namespace
{
PangoFontDescription* labelFont(double points)
{
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family_static(font, "Sans");
    pango_font_description_set_absolute_size(font, quCairoPainter::fontUnits(points) * PANGO_SCALE);
    return font;
}

// The size of a text as a layout gives it, in pango units: the logical
// width rounded up to whole units (as the toolkit measures), the height and
// the baseline.
quTextExtent extentOf(const PangoRectangle& logical, int baseline)
{
    quTextExtent extent;
    extent.width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
    extent.height = static_cast<double>(logical.height) / PANGO_SCALE;
    extent.baseline = static_cast<double>(baseline) / PANGO_SCALE;
    return extent;
}

// The characters of texts that pango makes one run of Latin or common
// script of, without asking for emoji or wide forms: ASCII, Latin-1 and
// Latin Extended-A and -B (but the two emoji signs), general punctuation
// (but the two emoji marks) and currency signs. Their index in a table of
// kPlainCharacters, or -1 for any other.
constexpr int kPlainCharacters = 0x250 + (0x20c1 - 0x2010);
int plainIndex(gunichar c)
{
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x250 && c != 0xa9 && c != 0xae))
        return static_cast<int>(c);
    if ((c >= 0x2010 && c <= 0x205e && c != 0x203c && c != 0x2049) || (c >= 0x20a0 && c <= 0x20c0))
        return static_cast<int>(0x250 + (c - 0x2010));
    return -1;
}

// Characters a layout treats apart from shaping: line and paragraph ends,
// tabs and other controls, format characters (joiners, soft hyphens,
// direction marks), and what no font draws.
bool plainCharacters(const char* utf8)
{
    for (const char* p = utf8; *p; p = g_utf8_next_char(p))
    {
        switch (g_unichar_type(g_utf8_get_char(p)))
        {
        case G_UNICODE_CONTROL:
        case G_UNICODE_FORMAT:
        case G_UNICODE_UNASSIGNED:
        case G_UNICODE_PRIVATE_USE:
        case G_UNICODE_SURROGATE:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
            return false;
        default:
            break;
        }
    }
    return true;
}
} // namespace

void quTextShapes::Shape::draw(cairo_t* cr, double x, double y) const
{
    cairo_move_to(cr, x, y);
    if (run)
        pango_cairo_show_glyph_item(cr, utf8.c_str(), run);
    else if (layout)
        pango_cairo_show_layout(cr, layout);
}

quTextShapes::Shape quTextShapes::layoutShape(const Target& target, const wxString& text, double points)
{
    Shape shape;
    shape.layout = pango_layout_new(target.context());
    PangoFontDescription* font = labelFont(points);
    pango_layout_set_font_description(shape.layout, font);
    pango_font_description_free(font);
    const wxScopedCharBuffer utf8 = text.utf8_str();
    pango_layout_set_text(shape.layout, utf8.data(), static_cast<int>(utf8.length()));
    PangoRectangle logical;
    pango_layout_get_extents(shape.layout, nullptr, &logical);
    shape.extent = extentOf(logical, pango_layout_get_baseline(shape.layout));
    return shape;
}

void quTextShapes::release(Shape& shape)
{
    if (shape.layout)
        g_object_unref(shape.layout);
    if (shape.run)
        pango_glyph_item_free(shape.run);
    shape.layout = nullptr;
    shape.run = nullptr;
}

void quTextShapes::useSize(double points)
{
    if (points == m_points)
        return;
    if (m_attributes)
        pango_attr_list_unref(m_attributes);
    if (m_latin)
        pango_item_free(m_latin);
    if (m_common)
        pango_item_free(m_common);
    m_attributes = nullptr;
    m_latin = m_common = nullptr;
    m_points = points;
    if (points < 0)
        return;
    m_attributes = pango_attr_list_new();
    PangoFontDescription* font = labelFont(points);
    pango_attr_list_insert(m_attributes, pango_attr_font_desc_new(font));
    pango_font_description_free(font);
}

PangoItem* quTextShapes::probe(const char* text)
{
    GList* items = pango_itemize(m_target->context(), text, 0, static_cast<int>(strlen(text)), m_attributes, nullptr);
    PangoItem* item = items && !items->next ? static_cast<PangoItem*>(items->data) : nullptr;
    if (item && (!item->analysis.font || item->analysis.level != 0))
        item = nullptr;
    if (item)
        g_list_free(items);
    else
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    return item;
}

bool quTextShapes::holds(PangoFont* font, gunichar c)
{
    hb_font_t* hb = pango_font_get_hb_font(font);
    hb_face_t* face = hb ? hb_font_get_face(hb) : nullptr;
    if (!face)
        return pango_font_has_char(font, c);
    std::vector<signed char>& known = m_holds[face];
    if (known.empty())
    {
        // Held while its answers are kept, so that no other face takes its
        // place.
        hb_face_reference(face);
        known.assign(kPlainCharacters, -1);
    }
    signed char& answer = known[static_cast<size_t>(plainIndex(c))];
    if (answer < 0)
        answer = pango_font_has_char(font, c) ? 1 : 0;
    return answer == 1;
}

PangoItem* quTextShapes::plainItem(const char* utf8, int length)
{
    // Latin letters, digits, signs and punctuation, where pango finds no
    // emoji, no wide character and no other script: one run of the script of
    // its letters (none: the common one), in the first font that holds
    // every character.
    bool latin = false;
    int chars = 0;
    for (const char* p = utf8; p < utf8 + length; p = g_utf8_next_char(p), ++chars)
    {
        const gunichar c = g_utf8_get_char(p);
        if (plainIndex(c) < 0)
            return nullptr;
        const GUnicodeScript script = g_unichar_get_script(c);
        if (script == G_UNICODE_SCRIPT_LATIN)
            latin = true;
        else if (script != G_UNICODE_SCRIPT_COMMON)
            return nullptr;
    }
    PangoItem*& like = latin ? m_latin : m_common;
    if (!like)
        like = probe(latin ? "a" : "1");
    if (!like)
        return nullptr;
    for (const char* p = utf8; p < utf8 + length; p = g_utf8_next_char(p))
        if (!holds(like->analysis.font, g_utf8_get_char(p)))
            return nullptr;
    PangoItem* item = pango_item_copy(like);
    item->offset = 0;
    item->length = length;
    item->num_chars = chars;
    return item;
}

quTextShapes::Shape quTextShapes::make(const wxString& text, double points)
{
    Shape shape;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const int length = static_cast<int>(utf8.length());
    if (length > 0 && plainCharacters(utf8.data()))
    {
        // As a layout itemizes and shapes a line of one run.
        PangoContext* context = m_target->context();
        useSize(points);
        GList* items = nullptr;
        PangoItem* item = plainItem(utf8.data(), length);
        if (item)
            items = g_list_prepend(nullptr, item);
        else
        {
            items = pango_itemize(context, utf8.data(), 0, length, m_attributes, nullptr);
            item = items && !items->next ? static_cast<PangoItem*>(items->data) : nullptr;
        }
        if (item && item->analysis.font && item->analysis.level % 2 == 0 && item->offset == 0 &&
            item->length == length)
        {
            PangoGlyphString* glyphs = pango_glyph_string_new();
            const PangoShapeFlags flags =
                pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
            pango_shape_with_flags(utf8.data(), length, utf8.data(), length, &item->analysis, glyphs, flags);
            bool level = true; // no glyph raised or lowered by the font
            for (int i = 0; i < glyphs->num_glyphs && level; ++i)
                level = glyphs->glyphs[i].geometry.y_offset == 0;
            if (level)
            {
                PangoRectangle logical;
                pango_glyph_string_extents(glyphs, item->analysis.font, nullptr, &logical);
                const int baseline = -logical.y;
                logical.y = 0;
                for (int i = 0; i < glyphs->num_glyphs; ++i)
                    glyphs->glyphs[i].geometry.y_offset = baseline;
                shape.extent = extentOf(logical, baseline);
                shape.run = g_slice_new(PangoGlyphItem);
                shape.run->item = item;
                shape.run->glyphs = glyphs;
                shape.run->y_offset = 0;
                shape.run->start_x_offset = 0;
                shape.run->end_x_offset = 0;
                shape.utf8.assign(utf8.data(), length);
                g_list_free(items);
                ++m_runs;
                return shape;
            }
            pango_glyph_string_free(glyphs);
        }
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    }
    return layoutShape(*m_target, text, points);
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
        release(oldest->shape);
        m_entries.erase(oldest);
    }
    Entry entry;
    entry.text = text;
    entry.points = points;
    entry.hash = hash;
    entry.shape = make(text, points);
    ++m_shaped;
    m_entries.push_front(std::move(entry));
    m_index.emplace(hash, m_entries.begin());
    return m_entries.front().shape;
}

std::shared_ptr<quTextShapes> quTextShapes_new()
{
    return std::make_shared<quTextShapes>();
}
