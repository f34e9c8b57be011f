#pragma once
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <vector>

#include "model/quDocument.h"

struct quEditPlace;
class plEditEvent;
class plRecordEvent;
struct plEdit;
class wxScrolledWindow;
class wxSplitterEvent;
class wxSplitterWindow;

// The main window: the protocol tree and the record editors in a column on
// the left, the notebook with the seven pages on the right, a splitter the
// user drags between them, and a status bar that says what the last command
// did. The column scrolls when the window is too short for it.
//
// The keyboard reaches everything: F6 and Shift+F6 move the focus round the
// tree, the checklist, the editor and the notebook's tabs; Ctrl+PgDn and
// Ctrl+PgUp change the page from anywhere in the window; every button has a
// letter for Alt.
//
// Every edit of the document is taken for Edit > Undo (app/quEdits.h), marks
// the title while it is unsaved, and is written within a second into the
// workspace's journal of unsaved edits (app/quJournal.h), which the next
// start offers back after a crash.
class quFrame : public wxFrame
{
public:
    // Positions in the editor column; the current editor is one of 0 to 5.
    enum { EDITOR_NONE = 0, EDITOR_SURFACE, EDITOR_GOWN, EDITOR_AIR, EDITOR_WFI, EDITOR_SAMPLE };
    // Menu command ids.
    enum { ID_NEW = 0, ID_OPEN = 1, ID_SAVE = 2, ID_SAVEAS = 3, ID_PRINT = 4, ID_PREVIEW = 5,
           ID_PAGESETUP = 6, ID_NOTEBOOK = 7, ID_EXPORT_PDF = 8, ID_HISTORY = 9, ID_PRINT_TEST_SHEET = 10,
           ID_EXPORT_TEST_SHEET = 11, ID_OPEN_WORKSPACE = 12, ID_PRINT_CALIBRATION_SHEET = 13,
           ID_CHECK_SHEET = 14, ID_UNDO = 15, ID_REDO = 16, ID_MANUAL = 17 };
    // The window's minimum height: it fits a 1366 x 768 laptop screen with
    // the desktop's panel and the window's title bar.
    static constexpr int s_iMinHeight = 600;

    quFrame();
    ~quFrame() override;

    // Builds the main window; it is shown unless `show` is false (the
    // command-line export works in the hidden window).
    static quFrame* createInstance(bool show = true);
    static quFrame* instance() { return m_pFrame; }

    int getNotebookPage() const;
    void setNotebookPage(int page);
    int getCurrentEditor() const { return m_iCurrentEditor; }
    wxNotebook* getNotebook() const { return m_pNotebook; }
    // The left column: the protocol tree (position 0) and the five editors.
    wxSizer* getEditorColumn() const { return m_pEditorSizer; }
    wxScrolledWindow* getLeftColumn() const { return m_pLeft; }
    wxSplitterWindow* getSplitter() const { return m_pSplitter; }

    // Shows `text` in the status bar.
    void setStatus(const wxString& text);
    wxString getStatus() const;

    // The windows F6 moves the focus round, in order: the tree, the active
    // checklist and the editor of a sampling page, the page itself on the
    // Paper and Options pages, and the notebook's tabs.
    std::vector<wxWindow*> focusRing() const;
    // Moves the focus to the next (or previous) window of the ring.
    void cycleFocus(bool forward);

    // Takes the document as it stands after an edit (Undo, the title's
    // mark, the journal), and says `status` when given. The edit changed
    // record `row` of column `column` of `kind` (-1: no record).
    void documentEdited(const plEdit& edit, int kind = -1, int column = 0, int row = -1);
    // Edit > Undo and Redo; false when there was nothing to undo or redo.
    bool undo();
    bool redo();
    // Writes the journal of unsaved edits now, or removes it when nothing is
    // unsaved (the timer does this within a second of an edit).
    void updateJournal();
    // Asks about unsaved edits of the protocol and of the Paper page before
    // the program ends; false when the user keeps working.
    bool confirmEnd();

    void hideOldCtrl();
    void showSurfaceCtrl() { showCtrl(EDITOR_SURFACE); }
    void showGownCtrl() { showCtrl(EDITOR_GOWN); }
    void showAirCtrl() { showCtrl(EDITOR_AIR); }
    void showWFICtrl() { showCtrl(EDITOR_WFI); }
    void showSampleCtrl() { showCtrl(EDITOR_SAMPLE); }
    void showNoneCtrl();

    // Title bar: the protocol's name, marked while it has unsaved edits.
    void updateTitle();

    void FileNew(wxCommandEvent& event);
    void FileOpen(wxCommandEvent& event);
    void FileSave(wxCommandEvent& event);
    void FileSaveAs(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void About(wxCommandEvent& event);
    void ShowManual(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void PrintExecute(wxCommandEvent& event);
    void PrintPreview(wxCommandEvent& event);
    void PageSetup(wxCommandEvent& event);
    void ExportPdf(wxCommandEvent& event);
    void PrintHistory(wxCommandEvent& event);
    // The test sheet of the current paper, printed or exported to PDF.
    void PrintTestSheet(wxCommandEvent& event);
    void ExportTestSheet(wxCommandEvent& event);
    // A calibration code in every cell of the current paper, printed; a
    // scan of a printed sheet checked (print/quCheckSheetDialog.h).
    void PrintCalibrationSheet(wxCommandEvent& event);
    void CheckPrintedSheet(wxCommandEvent& event);
    void OpenWorkspace(wxCommandEvent& event);
    void OnNotebookPage(wxNotebookEvent& event);
    void OnClose(wxCloseEvent& event);
    // What the panels tell the window.
    void OnProtocolChanging(wxNotifyEvent& event);
    void OnProtocolChosen(wxCommandEvent& event);
    void OnLinkAsked(wxCommandEvent& event);
    void OnTicksChanged(wxCommandEvent& event);
    void OnPaperLinesChanged(wxCommandEvent& event);
    void OnRecordSelected(plRecordEvent& event);
    void OnRecordChanged(plRecordEvent& event);
    void OnDocumentEdited(plEditEvent& event);
    void OnStatus(wxCommandEvent& event);
    void OnSashChanging(wxSplitterEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnJournalTimer(wxTimerEvent& event);

private:
    void createMenuBar();
    void createControls();
    // The Edit menu's items name what they undo and redo.
    void updateEditMenu();
    // After an Undo or Redo: the windows show the document, on the page the
    // edit was made on.
    void showRestored(const quEditPlace& place, const wxString& said);
    // Minimum size and first size of the window, and where the splitter
    // starts.
    void sizeWindow();
    void showCtrl(int position);
    void applyNotebookPage();
    // The surface editor shows which of its lines the paper prints.
    void showPrintedLines();
    // Lays out the left column again after an editor was shown or hidden.
    void layoutLeftColumn();
    // Narrowest the left column and the notebook may get.
    int leftMinWidth() const;
    int notebookMinWidth() const;

    static quFrame* m_pFrame;

    // The document the window shows (quDocument_window() while the window
    // lives).
    quDocument m_document;
    wxBoxSizer* m_pMainSizer = nullptr;
    wxSplitterWindow* m_pSplitter = nullptr;
    wxScrolledWindow* m_pLeft = nullptr;
    wxNotebook* m_pNotebook = nullptr;
    wxBoxSizer* m_pEditorSizer = nullptr;
    int m_iCurrentEditor = EDITOR_NONE;
    wxTimer m_journalTimer;

    wxDECLARE_EVENT_TABLE();
};

int quFrame_getNotebookPage();
void quFrame_setNotebookPage(int page);
// Shows `text` in the main window's status bar (nothing without a window).
void quFrame_setStatus(const wxString& text);
