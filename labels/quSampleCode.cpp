/*
 * Turns a text into a DataMatrix symbol and scales it onto a page. quCode_dataMatrix has libzint
 * lay the code out as vector rectangles and keeps the inked ones in module units; quCode_place
 * then maps them into a given square and adds the quiet zone.
 */
#include "labels/quSampleCode.h"

#include <cmath>
#include <memory>
#include <zint.h>

bool quCode_dataMatrix(const std::string& text, quCodeSymbol& symbol, wxString* why)
{
    symbol = quCodeSymbol();
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> made(ZBarcode_Create(), ZBarcode_Delete);
    if (!made)
    {
        if (why)
            *why = "no memory for the code";
        return false;
    }
    made->symbology = BARCODE_DATAMATRIX;
    made->option_3 = DM_SQUARE;  // square symbols only
    // Any margin from libzint would shift the rectangles away from (0, 0) and falsify the unit
    // computed below.
    made->whitespace_width = 0;
    made->whitespace_height = 0;
    made->border_width = 0;
    made->show_hrt = 0;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(made.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                                     static_cast<int>(text.size()), 0);
    // Return codes below ZINT_ERROR are warnings, which still leave a usable symbol.
    if (rc >= ZINT_ERROR || !made->vector || made->width <= 0)
    {
        if (why)
            *why = wxString::FromUTF8(made->errtxt);
        return false;
    }
    symbol.modules = made->width;
    // The vector's units: its width over the modules of a row.
    const double unit = made->vector->width / made->width;
    for (const zint_vector_rect* r = made->vector->rectangles; r; r = r->next)
    {
        if (r->colour > 0 && r->colour != 7) // white and coloured rectangles are not ink
            continue;
        symbol.dark.push_back({std::round(r->x / unit), std::round(r->y / unit), std::round(r->width / unit),
                               std::round(r->height / unit)});
    }
    return true;
}

std::vector<quBox> quCode_place(const quCodeSymbol& symbol, const quBox& square)
{
    std::vector<quBox> boxes;
    if (symbol.modules <= 0)
        return boxes;
    // Only the square's width sets the scale: 10 modules in a width of 60 give 60 / 12 = 5 per
    // module, and the first dark module can start 5 in.
    const double module = square.width / (symbol.modules + 2 * quCodeQuietModules);
    const double x0 = square.x + quCodeQuietModules * module;
    const double y0 = square.y + quCodeQuietModules * module;
    boxes.reserve(symbol.dark.size());
    for (const quBox& d : symbol.dark)
        boxes.push_back({x0 + d.x * module, y0 + d.y * module, d.width * module, d.height * module});
    return boxes;
}
