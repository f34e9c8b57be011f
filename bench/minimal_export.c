/* The floor for the PDF export: a plain cairo + pango program that draws the
 * same texts into the same cells as Quillon's export of a round of
 * three-line labels on the 5167 stock (4 x 20 cells a sheet), one pango
 * layout for the whole file, each text shaped once.
 *   minimal_export OUT.pdf LABELS [DATE [POINTS]]
 * Label i reads "S<k>" / "Room <k>" / "Col <c> Row <r>" with k = i modulo
 * POINTS (default: LABELS), left-aligned, with the date (default "12/17/26")
 * right-aligned on its first line: the same labels as POINTS sampling points
 * printed LABELS / POINTS times over. */
#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5)
    {
        fprintf(stderr, "usage: minimal_export OUT.pdf LABELS [DATE [POINTS]]\n");
        return 2;
    }
    const int labels = atoi(argv[2]);
    const char* date = argc >= 4 ? argv[3] : "12/17/26";
    const int points = argc == 5 && atoi(argv[4]) > 0 ? atoi(argv[4]) : labels;
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[1], 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 612.0 / 850, 792.0 / 1100);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, 8 * 96.0 / 72.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    char text[64];
    for (int i = 0; i < labels; ++i)
    {
        const int cell = i % 80, col = cell / 20, row = cell % 20;
        const int x = 30 + col * 205 + 4, y = 50 + row * 50;
        if (i > 0 && cell == 0)
            cairo_show_page(cr);
        for (int line = 0; line < 3; ++line)
        {
            if (line == 0)
                snprintf(text, sizeof text, "S%d", i % points);
            else if (line == 1)
                snprintf(text, sizeof text, "Room %d", i % points);
            else
                snprintf(text, sizeof text, "Col %d Row %d", col, row);
            pango_layout_set_text(layout, text, -1);
            cairo_move_to(cr, x, y + 15 * line);
            pango_cairo_show_layout(cr, layout);
        }
        PangoRectangle r;
        pango_layout_set_text(layout, date, -1);
        pango_layout_get_extents(layout, NULL, &r);
        cairo_move_to(cr, x + 162 - (r.width + PANGO_SCALE - 1) / PANGO_SCALE, y);
        pango_cairo_show_layout(cr, layout);
    }
    cairo_show_page(cr);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const int ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}
