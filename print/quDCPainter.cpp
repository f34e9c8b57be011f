#include "print/quDCPainter.h"

#include <memory>

namespace
{
wxRect toRect(const quRect& r)
{
    return wxRect(r.x, r.y, r.width, r.height);
}
} // namespace

quDCPainter::quDCPainter(wxDC& dc, double points) : m_dc(dc), m_font(dc.GetFont()), m_points(points), m_current(points)
{
}

quDCPainter::~quDCPainter()
{
    if (m_current != m_points)
        m_dc.SetFont(m_font);
}

void quDCPainter::useSize(double points)
{
    if (points == m_current)
        return;
    if (points == m_points || !m_font.IsOk())
        m_dc.SetFont(m_font);
    else
    {
        wxFont scaled(m_font);
        scaled.SetFractionalPointSize(points);
        m_dc.SetFont(scaled);
    }
    m_current = points;
}

quTextExtent quDCPainter::measure(const wxString& text, double points)
{
    useSize(points);
    wxCoord width = 0, height = 0, descent = 0;
    m_dc.GetTextExtent(text, &width, &height, &descent);
    quTextExtent extent;
    extent.width = width;
    extent.height = height;
    extent.baseline = height - descent;
    return extent;
}

void quDCPainter::outline(const quRect& cell)
{
    m_dc.DrawRectangle(toRect(cell));
}

void quDCPainter::line(const quPoint& from, const quPoint& to)
{
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void quDCPainter::text(const quFittedText& text)
{
    if (text.text.empty())
        return;
    useSize(text.points);
    std::unique_ptr<wxDCClipper> clip;
    if (text.cut)
        clip = std::make_unique<wxDCClipper>(m_dc, toRect(text.clip));
    if (text.kind == quLabelText::ROTATED)
        m_dc.DrawRotatedText(text.text, wxPoint(text.at.x, text.at.y), 90.0);
    else
        m_dc.DrawText(text.text, text.at.x, text.at.y);
}
