#pragma once
// What the printing tests share: the stock they start from and pages printed
// on bitmaps, as the printing framework would print them, to look at.
#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/print.h>

#include "panels/plOptions.h"
#include "panels/plPaper.h"

namespace quTest
{
// The 5167 stock from its first cell, dates in the first orientation.
inline void startOn5167()
{
    plPaper::instance()->use5167();
    plPaper::instance()->setOffsetX(0);
    plPaper::instance()->setOffsetY(0);
    plOptions::instance()->setDateOrientChoice(0);
}

// Prints page `page` of `printout` on a white sheet bitmap of the given size,
// as the printing framework would: the printout fits its page to the sheet.
// `printed` tells whether the printout drew the page.
inline wxImage printOnSheet(wxPrintout& printout, int page, int width, int height, bool* printed = nullptr)
{
    wxBitmap sheet(width, height, 24);
    {
        wxMemoryDC dc(sheet);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        printout.SetDC(&dc);
        printout.SetPageSizePixels(width, height);
        printout.SetPaperRectPixels(wxRect(0, 0, width, height));
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        const bool ok = printout.OnPrintPage(page);
        if (printed)
            *printed = ok;
        printout.SetDC(nullptr);
    }
    return sheet.ConvertToImage();
}

inline bool dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 200;
}

// How many pixels of a region of a bitmap are dark.
inline int inkIn(const wxImage& image, const wxRect& region)
{
    int ink = 0;
    for (int y = std::max(region.y, 0); y < std::min(region.GetBottom() + 1, image.GetHeight()); ++y)
        for (int x = std::max(region.x, 0); x < std::min(region.GetRight() + 1, image.GetWidth()); ++x)
            ink += dark(image, x, y);
    return ink;
}
} // namespace quTest
