#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/string.h>

#include "labels/quTextFit.h"

// The texts of one export as pango lays them out, each distinct text at a
// given size shaped once: the fitting measures the layout that is then drawn,
// and texts that come back (the date, fixed site names, the space between
// texts) are not shaped again. The fit report and the export of one request
// share one (quPdfRequest::shapes).
//
// Layouts are made for one kind of cairo context (quTextShapes::Target):
// its transformation and its surface's font options when the painter or the
// measure started. Asked for another kind, the store starts anew, so a
// layout is never drawn on a context it was not made for.
//
// At most `capacity` layouts are kept; the one used longest ago goes first.
// A page's labels need a few hundred, so the texts of the label being drawn
// and the texts every label repeats stay while the store keeps its size.
class quTextShapes
{
public:
    static constexpr size_t s_iCapacity = 1024;

    explicit quTextShapes(size_t capacity = s_iCapacity);
    ~quTextShapes();
    quTextShapes(const quTextShapes&) = delete;
    quTextShapes& operator=(const quTextShapes&) = delete;

    // A text laid out on one line in the label font (Sans) at `points`, and
    // its size: the logical width rounded up to whole units, as the window
    // toolkit measures, the line height and the baseline.
    //
    // Most label texts are one run of glyphs of one font, left to right:
    // such a text is shaped alone (`run`, its glyphs lowered by the baseline
    // so that they are drawn from the text's top left corner, as a layout
    // draws them), without the paragraph machinery of a layout. Any other
    // text (several fonts or directions, control or format characters, an
    // empty text) gets a whole pango layout. Both measure and draw alike.
    struct Shape
    {
        PangoLayout* layout = nullptr; // or:
        PangoGlyphItem* run = nullptr;
        std::string utf8;              // the text of `run`
        quTextExtent extent;

        // Draws the text with its top left corner at (x, y) of `cr`'s user
        // space.
        void draw(cairo_t* cr, double x, double y) const;
    };
    // The kind of context texts are laid out for: a cairo context as it is
    // when the target is made (later changes of its transformation, such as
    // the printer calibration, move the drawing, not the layout).
    class Target
    {
    public:
        explicit Target(cairo_t* cr);
        ~Target();
        Target(const Target& other);
        Target& operator=(const Target&) = delete;
        bool sameAs(const Target& other) const;
        PangoContext* context() const { return m_context; }

    private:
        PangoContext* m_context;
        cairo_matrix_t m_matrix;
        cairo_font_options_t* m_options;
    };

    // The shape of `text` at `points` for `target`. Valid until the next
    // call.
    const Shape& shape(const Target& target, const wxString& text, double points);

    // The same text laid out as a whole pango layout always, as it is drawn
    // where no store is kept. A shape that owns its layout.
    static Shape layoutShape(const Target& target, const wxString& text, double points);
    static void release(Shape& shape);

    // How many texts were laid out, how many of them as one run of glyphs,
    // and how many are kept now.
    size_t shaped() const { return m_shaped; }
    size_t shapedAsRuns() const { return m_runs; }
    size_t size() const { return m_entries.size(); }
    size_t capacity() const { return m_capacity; }

private:
    struct Entry
    {
        wxString text;
        double points = 0;
        size_t hash = 0;
        Shape shape;
    };
    using Entries = std::list<Entry>; // most recently used first

    static size_t hashOf(const wxString& text, double points);
    void clear();
    Shape make(const wxString& text, double points);
    void useSize(double points);
    PangoItem* probe(const char* text);
    PangoItem* plainItem(const char* utf8, int length);
    bool holds(PangoFont* font, gunichar c);

    size_t m_capacity;
    size_t m_shaped = 0;
    size_t m_runs = 0;
    // The label font at the size of the last text shaped: its attributes,
    // and the items pango makes of a text of Latin letters and of one of
    // digits and signs alone (made when first needed). A text of such
    // characters that the font holds is one such item, whatever it says.
    double m_points = -1;
    PangoAttrList* m_attributes = nullptr;
    PangoItem* m_latin = nullptr;
    PangoItem* m_common = nullptr;
    // Which of those characters a font face holds, as pango says (1 yes, 0
    // no, -1 not asked yet), by face: every size of a font has the same.
    std::unordered_map<const void*, std::vector<signed char>> m_holds;
    std::unique_ptr<Target> m_target; // what the kept layouts were made for
    Entries m_entries;
    std::unordered_multimap<size_t, Entries::iterator> m_index;
};

// A store for one request: the fit report and the export it is given to.
std::shared_ptr<quTextShapes> quTextShapes_new();
