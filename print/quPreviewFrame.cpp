#include "print/quPreviewFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/display.h>
#include <wx/settings.h>

namespace
{
// Room the preview keeps beside the page: its margin on either side and a
// vertical scroll bar (the page is taller than the window).
int sideRoom(wxWindow* canvas)
{
    return 2 * 40 + 8 + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, canvas);
}
} // namespace

const std::vector<int>& quPreview_zoomSteps()
{
    // The steps of the toolkit's zoom box.
    static const std::vector<int> s_steps = {10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65,
                                             70, 75, 80, 85, 90, 95, 100, 110, 120, 150, 200};
    return s_steps;
}

int quPreview_fittingZoom(double pageWidth, int canvasWidth, int margin)
{
    const std::vector<int>& steps = quPreview_zoomSteps();
    if (pageWidth <= 0)
        return 100;
    const double fit = (canvasWidth - margin) / pageWidth;
    int zoom = steps.front();
    for (int step : steps)
        if (step <= std::floor(fit * 100 + 1e-9))
            zoom = step;
    return zoom;
}

quPreviewFrame::quPreviewFrame(wxPrintPreview* preview, wxWindow* parent, const wxString& title)
    : wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame"),
      m_pPreview(preview)
{
#ifdef __WXGTK__
    // Shown at once rather than after the window manager told the size of
    // its decorations: a later preview would otherwise be laid out once at
    // the height of its button bar, too small for the buttons (GTK warns).
    m_deferShow = false;
#endif
    Bind(wxEVT_CHAR_HOOK, &quPreviewFrame::OnCharHook, this);
}

void quPreviewFrame::prepare()
{
    // As wide as the window it comes from, nearly as high as the screen.
    wxWindow* parent = GetParent();
    const int display = std::max(0, wxDisplay::GetFromWindow(parent ? parent : this));
    const wxRect work = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    int width = work.GetWidth() * 9 / 10;
    if (parent)
        width = std::min(work.GetWidth(), parent->GetSize().GetWidth());
    const wxSize size(width, work.GetHeight() * 19 / 20);
    SetMinSize(wxSize(std::min(width, 480), std::min(size.GetHeight(), 360)));
    Initialize();
    SetSize(size);
    if (parent)
        CentreOnParent(wxBOTH);
    else
        Centre(wxBOTH);
    Layout();

    // The page's width at 100 %.
    wxPrintout* printout = m_pPreview->GetPrintout();
    int widthMM = 0, heightMM = 0, ppiX = 0, ppiY = 0;
    printout->GetPageSizeMM(&widthMM, &heightMM);
    printout->GetPPIScreen(&ppiX, &ppiY);
    if (widthMM <= 0)
        widthMM = 216; // US Letter
    if (ppiX <= 0)
        ppiX = 96;
    wxWindow* canvas = m_pPreview->GetCanvas();
    m_iOpeningZoom = quPreview_fittingZoom(widthMM / 25.4 * ppiX, canvas->GetClientSize().GetWidth(),
                                           sideRoom(canvas));
    setZoom(m_iOpeningZoom);
}

int quPreviewFrame::getZoom() const
{
    return m_pPreview->GetZoom();
}

void quPreviewFrame::setZoom(int percent)
{
    m_pPreview->SetZoom(percent);
    if (wxPreviewControlBar* bar = GetControlBar())
        bar->SetZoomControl(percent);
}

void quPreviewFrame::OnCharHook(wxKeyEvent& event)
{
    if (!event.ControlDown() || event.AltDown())
    {
        event.Skip();
        return;
    }
    const std::vector<int>& steps = quPreview_zoomSteps();
    const int zoom = getZoom();
    switch (event.GetKeyCode())
    {
    case '+':
    case '=':
    case WXK_NUMPAD_ADD:
    {
        const auto next = std::upper_bound(steps.begin(), steps.end(), zoom);
        if (next != steps.end())
            setZoom(*next);
        return;
    }
    case '-':
    case WXK_NUMPAD_SUBTRACT:
    {
        const auto first = std::lower_bound(steps.begin(), steps.end(), zoom);
        if (first != steps.begin())
            setZoom(*(first - 1));
        return;
    }
    case '0':
    case WXK_NUMPAD0:
        setZoom(m_iOpeningZoom);
        return;
    default:
        event.Skip();
    }
}
