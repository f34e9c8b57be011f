#include "app/quFrame.h"

#include <algorithm>
#include <cmath>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/filedlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>

#include "app/quDocCommands.h"
#include "app/quDocView.h"
#include "core/CXLog.h"
#include "model/quDocState.h"
#include "core/quXmlFile.h"
#include "core/quXml.h"
#include "panels/plArea.h"
#include "model/quProtocol.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panels/plEvents.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"
#include "print/quCheckSheetDialog.h"
#include "print/quDialogs.h"
#include "print/quHistoryWindow.h"
#include "print/quPrintCommands.h"

#include "app/quillon.xpm"
#include "quVersion.h"

quFrame* quFrame::m_pFrame = nullptr;

wxBEGIN_EVENT_TABLE(quFrame, wxFrame)
    EVT_MENU(quFrame::ID_NEW, quFrame::FileNew)
    EVT_MENU(quFrame::ID_OPEN, quFrame::FileOpen)
    EVT_MENU(quFrame::ID_SAVE, quFrame::FileSave)
    EVT_MENU(quFrame::ID_SAVEAS, quFrame::FileSaveAs)
    EVT_MENU(wxID_EXIT, quFrame::OnQuit)
    EVT_MENU(quFrame::ID_PRINT, quFrame::PrintExecute)
    EVT_MENU(quFrame::ID_PREVIEW, quFrame::PrintPreview)
    EVT_MENU(quFrame::ID_PAGESETUP, quFrame::PageSetup)
    EVT_MENU(quFrame::ID_EXPORT_PDF, quFrame::ExportPdf)
    EVT_MENU(quFrame::ID_HISTORY, quFrame::PrintHistory)
    EVT_MENU(quFrame::ID_PRINT_TEST_SHEET, quFrame::PrintTestSheet)
    EVT_MENU(quFrame::ID_EXPORT_TEST_SHEET, quFrame::ExportTestSheet)
    EVT_MENU(quFrame::ID_PRINT_CALIBRATION_SHEET, quFrame::PrintCalibrationSheet)
    EVT_MENU(quFrame::ID_CHECK_SHEET, quFrame::CheckPrintedSheet)
    EVT_MENU(quFrame::ID_OPEN_WORKSPACE, quFrame::OpenWorkspace)
    EVT_MENU(wxID_ABOUT, quFrame::About)
    EVT_NOTEBOOK_PAGE_CHANGED(quFrame::ID_NOTEBOOK, quFrame::OnNotebookPage)
    EVT_CLOSE(quFrame::OnClose)
wxEND_EVENT_TABLE()

quFrame::quFrame()
    : wxFrame(nullptr, wxID_ANY, "Quillon", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE, "frame")
{
    // The panels built below show this document.
    quDocument_setWindow(&m_document);
    createMenuBar();
    createControls();
}

quFrame::~quFrame()
{
    if (&quDocument_window() == &m_document)
        quDocument_setWindow(nullptr);
}

quFrame* quFrame::createInstance(bool show)
{
    m_pFrame = new quFrame;
    quDoc_setListener([] {
        if (m_pFrame)
            m_pFrame->updateTitle();
    });
    quProtocol_setListener(quView_showDocument);
    quPrintCommand_setStatusSink([](const wxString& text) { quFrame_setStatus(text); });
    m_pFrame->Show(show);
    // The empty document of the start is the unedited state.
    quDoc_markClean();
    return m_pFrame;
}

void quFrame::createMenuBar()
{
    wxMenu* file = new wxMenu;
    file->Append(ID_NEW, "&New\tCtrl-N", "");
    file->Append(ID_OPEN, "&Open\tCtrl-O", "");
    file->Append(ID_SAVE, "&Save\tCtrl-S", "");
    file->Append(ID_SAVEAS, "&Save As\tCtrl-A", "");
    file->AppendSeparator();
    file->Append(ID_OPEN_WORKSPACE, "Open &Workspace...", "Choose the folder that holds Protocols and Paper");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt-X", "");

    wxMenu* print = new wxMenu;
    print->Append(ID_PRINT, "P&rint\tCtrl-R", "");
    print->Append(ID_PREVIEW, "Print Pre&view\tCtrl-V", "");
    print->Append(ID_PAGESETUP, "Page Set&up\tCtrl-U", "");
    print->AppendSeparator();
    print->Append(ID_EXPORT_PDF, "Export PDF...", "");
    print->Append(ID_HISTORY, "Print History...", "");
    print->AppendSeparator();
    print->Append(ID_PRINT_CALIBRATION_SHEET, "Print Calibration Sheet", "");
    print->Append(ID_CHECK_SHEET, "Check Printed Sheet...", "");
    print->AppendSeparator();
    print->Append(ID_PRINT_TEST_SHEET, "Print Test Sheet", "");
    print->Append(ID_EXPORT_TEST_SHEET, "Export Test Sheet PDF...", "");

    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, "About Quillon", "");

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(print, "&Print");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void quFrame::createControls()
{
    SetIcon(wxIcon(quillon_xpm));
    SetBackgroundColour(*wxLIGHT_GREY);
    CreateStatusBar(1);

    // The left column and the notebook share the window; the user drags the
    // splitter between them. The column scrolls when the window is short.
    m_pSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_NOBORDER, "splitter");
    m_pSplitter->SetSashGravity(0.0);
    m_pLeft = new wxScrolledWindow(m_pSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL,
                                   "leftColumn");
    m_pLeft->SetScrollRate(0, 10);

    // The protocol tree and the five editors.
    wxWindow* tree = plArea::createInstance(m_pLeft);
    wxWindow* airCtrl = plAirCtrl::createInstance(m_pLeft);
    wxWindow* surfaceCtrl = plSurfaceCtrl::createInstance(m_pLeft);
    wxWindow* gownCtrl = plGownCtrl::createInstance(m_pLeft);
    wxWindow* wfiCtrl = plWFICtrl::createInstance(m_pLeft);
    wxWindow* sampleCtrl = plSampleCtrl::createInstance(m_pLeft);

    // The tree takes the height the editor leaves.
    m_pEditorSizer = new wxBoxSizer(wxVERTICAL);
    m_pEditorSizer->Add(tree, 1, wxEXPAND, 0);
    m_pEditorSizer->Add(surfaceCtrl, 0, wxEXPAND, 0);
    m_pEditorSizer->Add(gownCtrl, 0, wxEXPAND, 0);
    m_pEditorSizer->Add(airCtrl, 0, wxEXPAND, 0);
    m_pEditorSizer->Add(wfiCtrl, 0, wxEXPAND, 0);
    m_pEditorSizer->Add(sampleCtrl, 0, wxEXPAND, 0);
    // The column is as wide as its widest editor, shown or not, so that each
    // editor fits when its page is chosen.
    int columnWidth = 0;
    for (wxWindow* item : {surfaceCtrl, gownCtrl, airCtrl, wfiCtrl, sampleCtrl})
        columnWidth = std::max(columnWidth, item->GetBestSize().GetWidth());
    m_pEditorSizer->SetMinSize(columnWidth, -1);
    for (int position = EDITOR_GOWN; position <= EDITOR_SAMPLE; ++position)
        m_pEditorSizer->Hide(static_cast<size_t>(position));
    m_iCurrentEditor = EDITOR_SURFACE;
    m_pLeft->SetSizer(m_pEditorSizer);

    m_pNotebook = new wxNotebook(m_pSplitter, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    wxWindow* surfacePage = plSurfaceM::createInstance(m_pNotebook);
    wxWindow* gownPage = plGownM::createInstance(m_pNotebook);
    wxWindow* airPage = plAirM::createInstance(m_pNotebook);
    wxWindow* wfiPage = plWFIM::createInstance(m_pNotebook);
    wxWindow* samplePage = plSampleM::createInstance(m_pNotebook);
    wxWindow* paperPage = plPaper::createInstance(m_pNotebook);
    wxWindow* optionsPage = plOptions::createInstance(m_pNotebook);
    m_pNotebook->AddPage(surfacePage, "Surface");
    m_pNotebook->AddPage(gownPage, "Gown");
    m_pNotebook->AddPage(airPage, "Air");
    m_pNotebook->AddPage(wfiPage, "WFI");
    m_pNotebook->AddPage(samplePage, "Sample");
    m_pNotebook->AddPage(paperPage, "Paper");
    m_pNotebook->AddPage(optionsPage, "Options");

    m_pMainSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pMainSizer->Add(m_pSplitter, 1, wxEXPAND, 0);
    SetSizer(m_pMainSizer);
    sizeWindow();
    plSurface::setColActive(0);

    Bind(plEVT_PROTOCOL_CHANGING, &quFrame::OnProtocolChanging, this);
    Bind(plEVT_PROTOCOL_CHOSEN, &quFrame::OnProtocolChosen, this);
    Bind(plEVT_LINK_ASKED, &quFrame::OnLinkAsked, this);
    Bind(plEVT_TICKS_CHANGED, &quFrame::OnTicksChanged, this);
    Bind(plEVT_PAPER_LINES_CHANGED, &quFrame::OnPaperLinesChanged, this);
    showPrintedLines();
    Bind(plEVT_RECORD_SELECTED, &quFrame::OnRecordSelected, this);
    Bind(plEVT_RECORD_CHANGED, &quFrame::OnRecordChanged, this);
    m_pSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, &quFrame::OnSashChanging, this);
    m_pSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &quFrame::OnSashChanging, this);
}

int quFrame::leftMinWidth() const
{
    // The editors, and a vertical scroll bar beside them.
    return m_pEditorSizer->GetMinSize().GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pLeft) + 4;
}

int quFrame::notebookMinWidth() const
{
    // The checklist pages lay out their four columns side by side; the Paper
    // and Options pages scroll.
    wxSize pages;
    for (size_t i = 0; i < m_pNotebook->GetPageCount(); ++i)
        pages.IncTo(m_pNotebook->GetPage(i)->GetEffectiveMinSize());
    return m_pNotebook->CalcSizeFromPage(pages).GetWidth();
}

void quFrame::sizeWindow()
{
    const int leftMin = leftMinWidth();
    // The column starts wide enough for the tree's longest name.
    plArea* tree = plArea::instance();
    const int treeWidth = tree->GetBestSize().GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_pLeft);
    const int leftStart = std::max(leftMin, std::min(treeWidth, 360));
    const int notebookMin = notebookMinWidth();

    // The smallest window: both sides at their narrowest, the height that
    // a laptop screen leaves a window. Everything stays reachable: the
    // column and the Paper and Options pages scroll.
    const wxSize minClient(std::max(768, leftMin + m_pSplitter->GetSashSize() + notebookMin), 0);
    SetMinSize(wxSize(ClientToWindowSize(minClient).GetWidth(), s_iMinHeight));

    // The first size: roomy, within the screen's work area.
    const wxRect work = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(this)))).GetClientArea();
    const wxSize wanted(std::max(GetMinSize().GetWidth(), std::min(1200, work.GetWidth())),
                        std::max(GetMinSize().GetHeight(), std::min(860, work.GetHeight())));
    SetSize(wanted);
    Centre();

    m_pSplitter->SetMinimumPaneSize(std::min(leftMin, notebookMin));
    m_pSplitter->SplitVertically(m_pLeft, m_pNotebook, leftStart);
    layoutLeftColumn();
}

void quFrame::OnSashChanging(wxSplitterEvent& event)
{
    // Neither side gets narrower than what it needs: the editors on the
    // left, the four checklist columns on the right.
    const int width = m_pSplitter->GetClientSize().GetWidth() - m_pSplitter->GetSashSize();
    const int highest = std::max(leftMinWidth(), width - notebookMinWidth());
    event.SetSashPosition(std::clamp(event.GetSashPosition(), leftMinWidth(), highest));
}

void quFrame::layoutLeftColumn()
{
    m_pLeft->FitInside();
    m_pLeft->Layout();
}

void quFrame::setStatus(const wxString& text)
{
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(text);
}

void quFrame::OnRecordSelected(plRecordEvent& event)
{
    quView_selectRecord(event.getKind(), event.getColumn(), event.getRow());
}

void quFrame::OnRecordChanged(plRecordEvent& event)
{
    plChecklistColumn* column = quView_column(event.getKind(), event.getColumn());
    if (!column)
        return;
    if (!event.isWholeColumn())
    {
        column->refreshRow(event.getRow());
        return;
    }
    column->refresh();
    quView_selectRecord(event.getKind(), event.getColumn(), event.getRow());
}

void quFrame::OnProtocolChanging(wxNotifyEvent& event)
{
    if (!quDoc_confirmDiscard())
        event.Veto();
}

void quFrame::OnProtocolChosen(wxCommandEvent& event)
{
    quDoc_load(event.GetString(), event.GetInt() == 1);
}

void quFrame::OnLinkAsked(wxCommandEvent& event)
{
    const wxString path = event.GetString();
    // A protocol linked to itself would show and print every record twice.
    if (!path.empty() && quXmlSameFile(path, quDoc_getFile()))
    {
        quDialog_message("The protocol " + path +
                             " is the open protocol itself and is not linked: a protocol linked to itself would "
                             "show and print every record twice.",
                         "Link", wxOK | wxICON_WARNING, plOptions::instance());
        return;
    }
    if (path != quProtocol_options().link0)
        quDoc_markModified();
    if (path.empty())
    {
        quProtocol_unlink();
        return;
    }
    wxString why;
    // The path stays set (and is linked again at the next load), but the
    // user learns that nothing was added.
    if (!quProtocol_link(path, &why))
        quDialog_message("The protocol " + path + " could not be linked: " + why, "Link", wxOK | wxICON_WARNING,
                         plOptions::instance());
}

void quFrame::OnTicksChanged(wxCommandEvent&)
{
    quView_refreshTicks();
}

void quFrame::OnPaperLinesChanged(wxCommandEvent&)
{
    showPrintedLines();
}

void quFrame::showPrintedLines()
{
    if (plSurfaceCtrl* editor = plSurfaceCtrl::instance())
        editor->showPrintedLines(quProtocol_paper().labelLines);
}

int quFrame::getNotebookPage() const
{
    return m_pNotebook->GetSelection();
}

void quFrame::setNotebookPage(int page)
{
    if (page < 0 || page >= static_cast<int>(m_pNotebook->GetPageCount()))
        return;
    m_pNotebook->ChangeSelection(page);
    applyNotebookPage();
}

void quFrame::OnNotebookPage(wxNotebookEvent& event)
{
    // Only our own notebook: page changes of nested notebooks bubble up too.
    if (event.GetEventObject() != m_pNotebook)
    {
        event.Skip();
        return;
    }
    applyNotebookPage();
}

void quFrame::applyNotebookPage()
{
    quProtocol_options().notebookPage = m_pNotebook->GetSelection();
    switch (m_pNotebook->GetSelection())
    {
    case 0: plSurface::useColActive(); showSurfaceCtrl(); break;
    case 1: plGown::useColActive(); showGownCtrl(); break;
    case 2: plAir::useColActive(); showAirCtrl(); break;
    case 3: plWFI::useColActive(); showWFICtrl(); break;
    case 4: plSample::useColActive(); showSampleCtrl(); break;
    default: showNoneCtrl(); break;
    }
    // Showing a page clears selections of other kinds: their editors let go.
    quView_showSelections();
}

void quFrame::hideOldCtrl()
{
    if (m_iCurrentEditor >= EDITOR_SURFACE && m_iCurrentEditor <= EDITOR_SAMPLE)
        m_pEditorSizer->Hide(static_cast<size_t>(m_iCurrentEditor));
}

void quFrame::showCtrl(int position)
{
    if (position == EDITOR_SURFACE)
        showPrintedLines();
    hideOldCtrl();
    m_pEditorSizer->Show(static_cast<size_t>(position));
    m_iCurrentEditor = position;
    layoutLeftColumn();
}

void quFrame::showNoneCtrl()
{
    hideOldCtrl();
    m_iCurrentEditor = EDITOR_NONE;
    layoutLeftColumn();
}

void quFrame::updateTitle()
{
    const wxString file = quDoc_getFile();
    wxString title = "Quillon";
    if (!file.empty())
        title = wxFileName(file).GetName() + " - Quillon";
    if (quDoc_isModified())
        title = "*" + title;
    SetTitle(title);
}

void quFrame::FileNew(wxCommandEvent&)
{
    quDoc_new();
}

void quFrame::FileOpen(wxCommandEvent&)
{
    quDoc_open();
}

void quFrame::FileSave(wxCommandEvent&)
{
    quDoc_save();
}

void quFrame::FileSaveAs(wxCommandEvent&)
{
    quDoc_saveAs();
}

void quFrame::OpenWorkspace(wxCommandEvent&)
{
    quDoc_openWorkspace();
}

void quFrame::OnQuit(wxCommandEvent&)
{
    // Unsaved edits are offered for saving first; then the close is forced.
    if (!quDoc_confirmDiscard())
        return;
    Close(true);
}

void quFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !quDoc_confirmDiscard())
    {
        event.Veto();
        return;
    }
    event.Skip();
    if (m_pFrame == this)
    {
        quDoc_setListener(nullptr);
        quProtocol_setListener(nullptr);
        quPrintCommand_setStatusSink(nullptr);
        m_pFrame = nullptr;
    }
}

void quFrame::About(wxCommandEvent&)
{
    quDialog_message("Quillon\n(c) 2026 the Quillon developers\nVersion " QU_VERSION, "About",
                     wxOK | wxICON_INFORMATION, this);
}

void quFrame::PrintPreview(wxCommandEvent&)
{
    quPrintCommand_preview(this);
}

void quFrame::PrintExecute(wxCommandEvent&)
{
    quPrintCommand_print(this);
}

void quFrame::PageSetup(wxCommandEvent&)
{
    quPrintCommand_pageSetup(this);
}

void quFrame::ExportPdf(wxCommandEvent&)
{
    quPrintCommand_exportPdf(this);
}

void quFrame::PrintHistory(wxCommandEvent&)
{
    quHistoryWindow::showWindow(this);
}

void quFrame::PrintTestSheet(wxCommandEvent&)
{
    quPrintCommand_printTestSheet(this);
}

void quFrame::ExportTestSheet(wxCommandEvent&)
{
    quPrintCommand_exportTestSheet(this);
}

void quFrame::PrintCalibrationSheet(wxCommandEvent&)
{
    quPrintCommand_printCalibrationSheet(this);
}

void quFrame::CheckPrintedSheet(wxCommandEvent&)
{
    // A paper file that took a new calibration is shown again on the Paper
    // page when it is the one chosen there.
    quCheckSheet_run(this, [](const wxString& paperName) {
        if (plPaper::instance() && plPaper::instance()->getPaperChoiceStr() == paperName)
            plPaper::instance()->setPaperChoiceStr(paperName);
    });
}

int quFrame_getNotebookPage()
{
    return quFrame::instance() ? quFrame::instance()->getNotebookPage() : 0;
}

void quFrame_setNotebookPage(int page)
{
    if (quFrame::instance())
        quFrame::instance()->setNotebookPage(page);
}

void quFrame_setStatus(const wxString& text)
{
    if (quFrame::instance())
        quFrame::instance()->setStatus(text);
}
