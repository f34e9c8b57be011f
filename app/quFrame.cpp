#include "app/quFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/listbox.h>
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
#include "app/quEdits.h"
#include "app/quHelp.h"
#include "app/quJournal.h"
#include "core/CXLog.h"
#include "core/quText.h"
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

namespace
{
// Milliseconds from an edit to the journal written: well within a second.
constexpr int s_iJournalDelay = 300;
} // namespace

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
    EVT_MENU(quFrame::ID_MANUAL, quFrame::ShowManual)
    EVT_MENU(quFrame::ID_UNDO, quFrame::OnUndo)
    EVT_MENU(quFrame::ID_REDO, quFrame::OnRedo)
    EVT_NOTEBOOK_PAGE_CHANGED(quFrame::ID_NOTEBOOK, quFrame::OnNotebookPage)
    EVT_CLOSE(quFrame::OnClose)
wxEND_EVENT_TABLE()

quFrame::quFrame()
    : wxFrame(nullptr, wxID_ANY, "Quillon", wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE, "frame")
{
#ifdef __WXGTK__
    // Shown at once rather than after the window manager told the size of
    // its decorations: until then GTK lays the window out at 2 x 1 pixels,
    // too small for its menu bar and scroll bars (GTK complains).
    m_deferShow = false;
#endif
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
        {
            m_pFrame->updateTitle();
            // Saved, opened or cleared: the journal follows within a second.
            if (!m_pFrame->m_journalTimer.IsRunning())
                m_pFrame->m_journalTimer.StartOnce(s_iJournalDelay);
        }
    });
    quProtocol_setListener([](quDocChange change) {
        quView_showDocument(change);
        // Another document: a history of its own.
        if (change != quDOC_LINKS)
        {
            quEdits_reset();
            if (m_pFrame)
                m_pFrame->updateEditMenu();
        }
    });
    quPrintCommand_setStatusSink([](const wxString& text) { quFrame_setStatus(text); });
    m_pFrame->Show(show);
    // The empty document of the start is the unedited state.
    quDoc_markClean();
    quEdits_reset();
    m_pFrame->updateEditMenu();
    return m_pFrame;
}

void quFrame::createMenuBar()
{
    // The program's own shortcuts are shown; the usual ones work beside them
    // (for Print and Print Preview the usual ones are shown). Ctrl-A and
    // Ctrl-V reach these commands only where no text field takes
    // them for select-all and paste: the field with the focus has every key
    // first.
    auto also = [](wxMenuItem* item, int flags, int key) {
        item->AddExtraAccel(wxAcceleratorEntry(flags, key));
        return item;
    };
    wxMenu* file = new wxMenu;
    file->Append(ID_NEW, "&New\tCtrl-N", "Start a new, empty protocol");
    file->Append(ID_OPEN, "&Open\tCtrl-O", "Open a protocol file");
    file->Append(ID_SAVE, "&Save\tCtrl-S", "Save the protocol to its file");
    also(file->Append(ID_SAVEAS, "Save &As\tCtrl-A", "Save the protocol under another name (also Ctrl+Shift+S)"),
         wxACCEL_CTRL | wxACCEL_SHIFT, 'S');
    file->AppendSeparator();
    file->Append(ID_OPEN_WORKSPACE, "Open &Workspace...", "Choose the folder that holds Protocols and Paper");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt-X", "End Quillon (unsaved changes are asked about)");

    wxMenu* edit = new wxMenu;
    edit->Append(ID_UNDO, "&Undo\tCtrl-Z", "Take back the last change of the protocol");
    also(edit->Append(ID_REDO, "&Redo\tCtrl-Shift-Z", "Make the change taken back again (also Ctrl+Y)"), wxACCEL_CTRL,
         'Y');

    wxMenu* print = new wxMenu;
    // Print and Print Preview show the keys that work everywhere; Ctrl-V
    // is taken by a text field for paste.
    also(print->Append(ID_PRINT, "P&rint\tCtrl-P", "Print the labels of the ticked points (also Ctrl+R)"),
         wxACCEL_CTRL, 'R');
    also(print->Append(ID_PREVIEW, "Print Pre&view\tCtrl-Shift-P",
                       "Show the sheets as they will print, with the cell outlines (also Ctrl+V outside text "
                       "fields)"),
         wxACCEL_CTRL, 'V');
    print->Append(ID_PAGESETUP, "Page Set&up\tCtrl-U", "The printer's paper and margins");
    print->AppendSeparator();
    print->Append(ID_EXPORT_PDF, "&Export PDF...", "Write the labels Print would print into a PDF file");
    print->Append(ID_HISTORY, "Print &History...", "The jobs printed so far, and reprints of their labels");
    print->AppendSeparator();
    print->Append(ID_PRINT_CALIBRATION_SHEET, "Print &Calibration Sheet",
                  "Print a sheet of coded marks whose scan tells where the printer puts the labels");
    print->Append(ID_CHECK_SHEET, "Chec&k Printed Sheet...",
                  "Check a scan of a printed sheet against the print history");
    print->AppendSeparator();
    print->Append(ID_PRINT_TEST_SHEET, "Print &Test Sheet",
                  "Print the cell outlines and rulers of the paper, to lay on a label sheet");
    print->Append(ID_EXPORT_TEST_SHEET, "Export Test Sheet &PDF...", "Write the test sheet into a PDF file");

    wxMenu* help = new wxMenu;
    help->Append(ID_MANUAL, "Quillon &Help\tF1", "Open the manual in the web browser");
    help->Append(wxID_ABOUT, "&About Quillon", "The version and the workspace");

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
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
    // What each page is for, shown while the mouse rests on its tab.
    m_pNotebook->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        static const char* const tips[] = {
            "Surface: the contact-plate surfaces of the room, in four columns",
            "Gown: the operators whose gowns are sampled, in four columns",
            "Air: the air sampling positions, in four columns",
            "WFI: the water and clean-steam ports, in four columns",
            "Sample: generic liquid samples, in four columns",
            "Paper: the label stock, the first cell of a partly used sheet and the printer calibration",
            "Options: the sampling date and the other print options of the round"};
        const int tab = m_pNotebook->HitTest(event.GetPosition());
        const wxString tip = tab >= 0 && tab < static_cast<int>(WXSIZEOF(tips)) ? wxString(tips[tab]) : wxString();
        if (tip.empty())
            m_pNotebook->UnsetToolTip();
        else if (m_pNotebook->GetToolTipText() != tip)
            m_pNotebook->SetToolTip(tip);
    });
    // The pages' own controls do not show it.
    m_pNotebook->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        m_pNotebook->UnsetToolTip();
    });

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
    Bind(plEVT_DOCUMENT_EDITED, &quFrame::OnDocumentEdited, this);
    Bind(plEVT_STATUS, &quFrame::OnStatus, this);
    Bind(wxEVT_CHAR_HOOK, &quFrame::OnCharHook, this);
    m_journalTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &quFrame::OnJournalTimer, this, m_journalTimer.GetId());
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
    g_cLog.line("Status: %s", quLogText(text).c_str());
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(text);
}

wxString quFrame::getStatus() const
{
    wxStatusBar* bar = GetStatusBar();
    return bar ? bar->GetStatusText() : wxString();
}

void quFrame::OnRecordSelected(plRecordEvent& event)
{
    quView_selectRecord(event.getKind(), event.getColumn(), event.getRow());
}

void quFrame::OnRecordChanged(plRecordEvent& event)
{
    plChecklistColumn* column = quView_column(event.getKind(), event.getColumn());
    if (column)
    {
        if (!event.isWholeColumn())
            column->refreshRow(event.getRow());
        else
        {
            column->refresh();
            quView_selectRecord(event.getKind(), event.getColumn(), event.getRow());
        }
    }
    documentEdited(event.getEdit(), event.getKind(), event.getColumn(), event.getRow());
}

void quFrame::OnDocumentEdited(plEditEvent& event)
{
    documentEdited(event.getEdit());
}

void quFrame::OnStatus(wxCommandEvent& event)
{
    setStatus(event.GetString());
}

void quFrame::documentEdited(const plEdit& edit, int kind, int column, int row)
{
    quEditPlace place;
    place.page = getNotebookPage();
    place.kind = kind;
    place.column = column;
    place.row = row;
    quEdits_commit(edit.what, edit.mergeKey, place);
    updateEditMenu();
    if (!edit.status.empty())
        setStatus(edit.status);
    if (!m_journalTimer.IsRunning())
        m_journalTimer.StartOnce(s_iJournalDelay);
}

void quFrame::updateEditMenu()
{
    wxMenuBar* bar = GetMenuBar();
    if (!bar)
        return;
    const wxString undoName = quEdits_undoName();
    const wxString redoName = quEdits_redoName();
    bar->SetLabel(ID_UNDO, (undoName.empty() ? wxString("&Undo") : "&Undo " + undoName) + "\tCtrl-Z");
    bar->SetLabel(ID_REDO, (redoName.empty() ? wxString("&Redo") : "&Redo " + redoName) + "\tCtrl-Shift-Z");
    bar->Enable(ID_UNDO, quEdits_canUndo());
    bar->Enable(ID_REDO, quEdits_canRedo());
}

bool quFrame::undo()
{
    const wxString name = quEdits_undoName();
    quEditPlace place;
    if (!quEdits_undo(&place))
    {
        setStatus("Nothing to undo");
        return false;
    }
    showRestored(place, "Undone: " + name);
    return true;
}

bool quFrame::redo()
{
    const wxString name = quEdits_redoName();
    quEditPlace place;
    if (!quEdits_redo(&place))
    {
        setStatus("Nothing to redo");
        return false;
    }
    showRestored(place, "Redone: " + name);
    return true;
}

void quFrame::showRestored(const quEditPlace& place, const wxString& said)
{
    // The page the edit was made on, unless it was the Paper page, which
    // Undo does not change.
    const int paperPage = m_pNotebook->FindPage(plPaper::instance());
    if (place.page != paperPage && place.page != getNotebookPage())
        setNotebookPage(place.page);
    quView_showDocument(quDOC_LINKS);
    // The record the edit changed is selected again, when it is there.
    if (place.kind >= 0 && place.kind == getNotebookPage())
        quView_selectRecord(place.kind, place.column, place.row);
    updateEditMenu();
    setStatus(said);
    if (!m_journalTimer.IsRunning())
        m_journalTimer.StartOnce(s_iJournalDelay);
}

void quFrame::OnUndo(wxCommandEvent&)
{
    undo();
}

void quFrame::OnRedo(wxCommandEvent&)
{
    redo();
}

void quFrame::OnJournalTimer(wxTimerEvent&)
{
    updateJournal();
}

void quFrame::updateJournal()
{
    plPaper* paper = plPaper::instance();
    const bool paperUnsaved = paper && paper->hasUnsavedChanges();
    if (!quDoc_hasUnsavedEdits() && !paperUnsaved)
    {
        quJournal_remove();
        return;
    }
    quJournalEntry entry;
    entry.document = &quDocument_window();
    entry.protocolUnsaved = quDoc_hasUnsavedEdits();
    entry.protocolChanges = quEdits_unsavedSummary();
    if (paperUnsaved)
    {
        entry.paper = paper->getValues();
        entry.paperName = paper->getSavedName();
        entry.paperUnsaved = true;
        entry.paperChanges = paper->describeChanges();
    }
    wxString why;
    if (!quJournal_write(entry, why))
        setStatus("The unsaved edits could not be kept safe from a crash: " + why);
}

std::vector<wxWindow*> quFrame::focusRing() const
{
    std::vector<wxWindow*> ring;
    if (plArea* tree = plArea::instance())
        ring.push_back(tree->getTree());
    const int page = getNotebookPage();
    if (page >= 0 && page < quKIND_COUNT)
    {
        if (plChecklistColumn* column = quView_column(page, quView_activeColumn(page)))
            ring.push_back(column->getListBox());
        if (plRecordEditor* editor = quView_editor(page))
            if (wxWindow* first = editor->firstField())
                ring.push_back(first);
    }
    else if (wxWindow* shown = m_pNotebook->GetCurrentPage())
        ring.push_back(shown);
    ring.push_back(m_pNotebook);
    return ring;
}

void quFrame::cycleFocus(bool forward)
{
    const std::vector<wxWindow*> ring = focusRing();
    if (ring.empty())
        return;
    // Where the focus is now: the window of the ring that holds it; inside a
    // sampling page, its checklist.
    wxWindow* focus = wxWindow::FindFocus();
    int at = -1;
    for (size_t i = 0; i < ring.size() && at < 0 && focus; ++i)
        if (ring[i] == focus || (ring[i] != m_pNotebook && ring[i]->IsDescendant(focus)))
            at = static_cast<int>(i);
    if (at < 0 && focus && focus != m_pNotebook && m_pNotebook->IsDescendant(focus) && ring.size() > 2)
        at = 1;
    const int count = static_cast<int>(ring.size());
    const int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    wxWindow* target = ring[static_cast<size_t>(next)];
    if (target == m_pNotebook->GetCurrentPage())
        target->SetFocusFromKbd();
    else
        target->SetFocus();
    // A checklist without a selection shows no row where the focus is: its
    // first row is selected, as a click on it would (the editor shows it).
    const int page = getNotebookPage();
    if (page >= 0 && page < quKIND_COUNT)
        if (plChecklistColumn* column = quView_column(page, quView_activeColumn(page)))
            if (target == column->getListBox() && column->getSelected() < 0 &&
                column->getListBox()->GetCount() > 0)
                quView_selectRecord(page, column->getIndex(), 0);
    // A control of the left column is scrolled into view.
    if (m_pLeft->IsDescendant(target))
    {
        const wxPoint where = m_pLeft->ScreenToClient(target->GetScreenPosition());
        if (where.y < 0 || where.y + target->GetSize().GetHeight() > m_pLeft->GetClientSize().GetHeight())
        {
            int x = 0, top = 0, unitX = 1, unitY = 1;
            m_pLeft->CalcUnscrolledPosition(0, where.y, &x, &top);
            m_pLeft->GetScrollPixelsPerUnit(&unitX, &unitY);
            if (unitY > 0)
                m_pLeft->Scroll(-1, top / unitY);
        }
    }
}

void quFrame::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_F6 && !event.ControlDown() && !event.AltDown())
    {
        cycleFocus(!event.ShiftDown());
        return;
    }
    // A list (a checklist, the paper list) takes Ctrl+N and Ctrl+P for moving
    // its cursor: here they are New and Print, as everywhere else.
    if (event.GetModifiers() == wxMOD_CONTROL && (key == 'N' || key == 'P') &&
        dynamic_cast<wxListBox*>(wxWindow::FindFocus()))
    {
        wxCommandEvent command(wxEVT_MENU, key == 'N' ? ID_NEW : ID_PRINT);
        command.SetEventObject(this);
        GetEventHandler()->ProcessEvent(command);
        return;
    }
    // Ctrl+PgDn and Ctrl+PgUp change the page wherever the focus is.
    if (event.GetModifiers() == wxMOD_CONTROL && (key == WXK_PAGEDOWN || key == WXK_PAGEUP))
    {
        const int count = static_cast<int>(m_pNotebook->GetPageCount());
        const int page = (getNotebookPage() + (key == WXK_PAGEDOWN ? 1 : count - 1)) % count;
        wxWindow* focus = wxWindow::FindFocus();
        const bool inPage = focus && focus != m_pNotebook && m_pNotebook->IsDescendant(focus);
        m_pNotebook->SetSelection(static_cast<size_t>(page));
        // The focus leaves a page that is no longer shown for the tabs.
        if (inPage)
            m_pNotebook->SetFocus();
        return;
    }
    event.Skip();
}

void quFrame::OnProtocolChanging(wxNotifyEvent& event)
{
    // Back on the protocol that is open (after passing an area): nothing is
    // replaced, nothing to ask.
    if (!quDoc_getFile().empty() && quXmlSameFile(event.GetString(), quDoc_getFile()))
        return;
    if (!quDoc_confirmDiscard())
        event.Veto();
}

void quFrame::OnProtocolChosen(wxCommandEvent& event)
{
    // An area or the root names no protocol: the document stays as it is.
    if (event.GetInt() != 1)
    {
        setStatus("\"" + event.GetString() + "\": choose a protocol under it to open it");
        return;
    }
    if (!quDoc_getFile().empty() && quXmlSameFile(event.GetString(), quDoc_getFile()))
        return;
    quDoc_load(event.GetString(), true);
}

namespace
{
// `path` as the link stores it: relative to the workspace (the working
// folder) when the file lies in it, so that the workspace can be moved or
// opened from another station; else as chosen.
wxString linkPath(const wxString& path)
{
    if (path.empty() || !wxFileName(path).IsAbsolute())
        return path;
    // Both with links resolved: the same folder reached by two paths counts
    // as inside.
    auto real = [](const wxString& p) {
        char* resolved = realpath(p.fn_str(), nullptr);
        if (!resolved)
            return p;
        const wxString out(resolved, *wxConvFileName);
        free(resolved);
        return out;
    };
    const wxFileName file(path);
    const wxString folder = real(file.GetPath());
    const wxString workspace = real(wxGetCwd());
    if (folder != workspace && !folder.StartsWith(workspace + "/"))
        return path;
    const wxString inside = folder == workspace ? wxString() : folder.Mid(workspace.length() + 1) + "/";
    return inside + file.GetFullName();
}
} // namespace

void quFrame::OnLinkAsked(wxCommandEvent& event)
{
    const wxString path = linkPath(event.GetString());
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
        documentEdited({"Unlink", wxString(), "Unlinked: the linked protocol's points are gone"});
        return;
    }
    wxString why;
    // The path stays set (and is linked again at the next load), but the
    // user learns that nothing was added.
    const bool linked = quProtocol_link(path, &why);
    documentEdited({"Link " + wxFileName(path).GetName(), wxString(),
                    linked ? "Linked " + path : "Not linked: " + path});
    if (!linked)
        quDialog_message("The protocol " + path + " could not be linked: " + why, "Link", wxOK | wxICON_WARNING,
                         plOptions::instance());
}

void quFrame::OnTicksChanged(wxCommandEvent& event)
{
    quView_refreshTicks();
    documentEdited({event.GetString(), wxString(),
                    wxString::Format("%s: %d points ticked", event.GetString(), quDocument_window().tickedCount())});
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

bool quFrame::confirmEnd()
{
    if (!quDoc_confirmDiscard())
        return false;
    plPaper* paper = plPaper::instance();
    return !paper || paper->confirmReplace("Quillon ends and nothing");
}

void quFrame::OnQuit(wxCommandEvent&)
{
    // Unsaved edits are offered for saving first; then the close is forced.
    if (!confirmEnd())
    {
        setStatus("Quillon goes on: the unsaved changes are kept");
        return;
    }
    Close(true);
}

void quFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !confirmEnd())
    {
        setStatus("Quillon goes on: the unsaved changes are kept");
        event.Veto();
        return;
    }
    event.Skip();
    // A clean end: nothing to restore at the next start.
    m_journalTimer.Stop();
    quJournal_remove();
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
    quDialog_message("Quillon\n(c) 2026 the Quillon developers\nVersion " QU_VERSION "\n\nWorkspace:\n" + wxGetCwd() +
                         "\n(its Protocols and Paper folders, and the print history in History)",
                     "About Quillon", wxOK | wxICON_INFORMATION, this);
}

void quFrame::ShowManual(wxCommandEvent&)
{
    const wxString manual = quHelp_manualPath();
    if (manual.empty())
    {
        setStatus("The manual is not installed");
        quDialog_message("The manual of Quillon (quillon-help.html) is not installed beside the program.", "Quillon Help",
                         wxOK | wxICON_WARNING, this);
        return;
    }
    if (quDialog_openBrowser(wxFileName::FileNameToURL(manual)))
        setStatus("The manual opens in the web browser: " + manual);
    else
    {
        setStatus("No web browser could be started");
        quDialog_message("No web browser could be started to show the manual. Open this file in a browser:\n" +
                             manual,
                         "Quillon Help", wxOK | wxICON_WARNING, this);
    }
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
    const quHistoryWindow* window = quHistoryWindow::showWindow(this);
    setStatus(wxString::Format(window->getJobCount() == 1 ? "Print history: %d job" : "Print history: %d jobs",
                               window->getJobCount()));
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
    // A paper file that took a new calibration: when it is the one chosen on
    // the Paper page, the page shows the new calibration and keeps the other
    // values it shows, saved or not.
    quCheckSheet_run(this, [](const wxString& paperName) {
        if (plPaper::instance())
            plPaper::instance()->takeCalibration(paperName);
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
