#include "print/quDCPainter.h"

namespace
{
wxRect toRect(const quRect& r)
{
    return wxRect(r.x, r.y, r.width, r.height);
}
} // namespace

void quDCPainter::outline(const quRect& cell)
{
    m_dc.DrawRectangle(toRect(cell));
}

void quDCPainter::text(const quLabelText& text)
{
    switch (text.kind)
    {
    case quLabelText::LEFT:
        m_dc.DrawLabel(text.text, wxNullBitmap, toRect(text.rect), wxALIGN_LEFT | wxALIGN_TOP);
        break;
    case quLabelText::RIGHT:
        m_dc.DrawLabel(text.text, wxNullBitmap, toRect(text.rect), wxALIGN_RIGHT | wxALIGN_TOP);
        break;
    case quLabelText::ROTATED:
        m_dc.DrawRotatedText(text.text, wxPoint(text.anchor.x, text.anchor.y), 90.0);
        break;
    }
}
