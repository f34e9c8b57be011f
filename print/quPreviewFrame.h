#pragma once
#include <vector>

#include <wx/print.h>

// The window of Print Preview: the toolkit's preview frame, opened at a size
// and zoom a user can read labels at, with keyboard zoom.
// - It is as wide as the window it is opened from (never wider than the
//   screen's work area) and nearly as high as the work area, centred on that
//   window.
// - It opens at the largest zoom step at which the whole width of the page
//   fits the window without a horizontal scroll bar: on a 1366 x 768 screen
//   the 8 pt text of the 5167 stock is about 12 pixels high.
// - Ctrl++ (also Ctrl+=) zooms in one step, Ctrl+- out one step, Ctrl+0 back
//   to the opening zoom.
class quPreviewFrame : public wxPreviewFrame
{
public:
    quPreviewFrame(wxPrintPreview* preview, wxWindow* parent, const wxString& title);

    // Sizes the window, lays out the pages and sets the opening zoom; then
    // Show() shows it.
    void prepare();

    // The zoom the window opened at, in percent.
    int getOpeningZoom() const { return m_iOpeningZoom; }
    // The zoom shown now, in percent.
    int getZoom() const;

private:
    void OnCharHook(wxKeyEvent& event);
    void setZoom(int percent);

    wxPrintPreview* m_pPreview;
    int m_iOpeningZoom = 100;
};

// The zoom steps of the preview's zoom box, in percent, smallest first.
const std::vector<int>& quPreview_zoomSteps();
// The largest zoom step at which a page `pageWidth` pixels wide at 100 %
// fits a canvas `canvasWidth` pixels wide with `margin` pixels to spare; the
// smallest step when none does.
int quPreview_fittingZoom(double pageWidth, int canvasWidth, int margin);
