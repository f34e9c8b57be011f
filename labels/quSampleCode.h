#pragma once
#include <string>
#include <vector>
#include <wx/string.h>

#include "core/quGeometry.h"

// The sample code of a label: a DataMatrix (ECC 200) symbol of its sample ID,
// made with libzint. A symbol is its dark modules as rectangles in module
// units (a run of neighbouring modules is one rectangle), so that a painter
// draws it as one filled shape of vector rectangles at any size.
struct quCodeSymbol
{
    int modules = 0;           // modules on a side (the symbol is square)
    std::vector<quBox> dark;   // in module units, (0, 0) the top left module
};

// The symbol of `text`; false (with the reason) when libzint cannot make one.
bool quCode_dataMatrix(const std::string& text, quCodeSymbol& symbol, wxString* why = nullptr);

// The quiet zone kept free around a symbol, in modules.
constexpr int quCodeQuietModules = 1;

// The dark modules of `symbol` placed in `square` (its side holding the
// symbol and the quiet zone on every side), in page units.
std::vector<quBox> quCode_place(const quCodeSymbol& symbol, const quBox& square);
