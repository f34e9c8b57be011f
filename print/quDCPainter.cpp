/*
 * Draws labels with plain wxDC calls, for the painter interface that the label layout code draws
 * through. Measuring and drawing texts both go through useSize, which tracks the font size the
 * context holds now, so the font is changed only when the size differs. The destructor puts the
 * first font back if the last size left another one set.
 */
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
    // Going back to the paper's size reuses the kept font. A font that is not usable cannot be
    // scaled and is set as it is.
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
    // wxDC gives the descent below the baseline, the layout wants the distance from the top:
    // height 20 and descent 4 give 16.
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
    // Held by pointer so that the clipping, when there is one, lasts until the text is drawn and
    // ends with this method.
    std::unique_ptr<wxDCClipper> clip;
    if (text.cut)
        clip = std::make_unique<wxDCClipper>(m_dc, toRect(text.clip));
    if (text.kind == quLabelText::ROTATED)
        m_dc.DrawRotatedText(text.text, wxPoint(text.at.x, text.at.y), 90.0);
    else
        m_dc.DrawText(text.text, text.at.x, text.at.y);
}

void quDCPainter::fill(const std::vector<quBox>& boxes)
{
    if (boxes.empty())
        return;
    // The modules of a code are fractions of a unit: drawn at a hundred
    // times the scale, so that rounding moves none of them visibly.
    constexpr double kFine = 100;
    double sx = 1, sy = 1;
    m_dc.GetUserScale(&sx, &sy);
    const wxPoint origin = m_dc.GetLogicalOrigin();
    const wxPen pen = m_dc.GetPen();
    const wxBrush brush = m_dc.GetBrush();
    m_dc.SetUserScale(sx / kFine, sy / kFine);
    // The origin is in logical units, which have just become a hundred times smaller, so it grows
    // by the same factor to stay in place.
    m_dc.SetLogicalOrigin(origin.x * static_cast<int>(kFine), origin.y * static_cast<int>(kFine));
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(*wxBLACK_BRUSH);
    for (const quBox& b : boxes)
    {
        const wxCoord x0 = wxRound(b.x * kFine), y0 = wxRound(b.y * kFine);
        // Both edges are rounded and the size is their difference, so neighbours meet without a
        // gap: a box at 0.333, 0.333 wide, ends at 67, where the next one at 0.666 begins.
        const wxCoord x1 = wxRound((b.x + b.width) * kFine), y1 = wxRound((b.y + b.height) * kFine);
        m_dc.DrawRectangle(x0, y0, x1 - x0, y1 - y0);
    }
    m_dc.SetBrush(brush);
    m_dc.SetPen(pen);
    m_dc.SetLogicalOrigin(origin.x, origin.y);
    m_dc.SetUserScale(sx, sy);
}
