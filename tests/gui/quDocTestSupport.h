#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/quDocCommands.h"
#include "model/quDocState.h"
#include "model/quProtocol.h"
#include "print/quDialogs.h"
#include "quGuiTest.h"

namespace quTest
{
// Answers the dialogs of the file commands for the lifetime of the object
// and records what was asked: the open and save file choosers, the
// save-changes question, the question about a file changed by another
// program and the messages.
class FakeDialogs
{
public:
    FakeDialogs()
    {
        m_savedFile = quDialog_setFileHook([this](wxFileDialog& dialog, wxString& path) {
            if (dialog.GetWindowStyle() & wxFD_SAVE)
            {
                ++saveAsked;
                saveFolder = relativeFolder(dialog.GetDirectory());
                saveName = dialog.GetFilename();
                path = savePath;
            }
            else
            {
                ++openAsked;
                path = openPath;
            }
            return !path.empty();
        });
        m_savedDir = quDialog_setDirHook([this](wxDirDialog& dialog, wxString& path) {
            ++workspaceAsked;
            workspaceStart = dialog.GetPath();
            path = workspacePath;
            return !path.empty();
        });
        m_savedMessage = quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long style,
                                                        wxWindow*) {
            if ((style & wxYES_NO) && caption == "Save Protocol" && text.Contains("does not know"))
            {
                ++unknownAsked;
                unknownText = text;
                unknownStyle = style;
                return unknownAnswer;
            }
            if ((style & wxYES_NO) && caption == "Save Protocol")
            {
                ++fileChangedAsked;
                fileChangedText = text;
                return fileChangedAnswer;
            }
            if (style & wxYES_NO)
            {
                ++changesAsked;
                lastQuestion = text;
                lastStyle = style;
                const int open = text.Find('"');
                const int close = text.Find('"', open + 1);
                askedName = open != wxNOT_FOUND && close > open ? text.Mid(open + 1, close - open - 1) : wxString();
                return onQuestion ? onQuestion(text) : answer;
            }
            messages.push_back(text);
            icons.push_back(style & (wxICON_ERROR | wxICON_WARNING | wxICON_INFORMATION | wxICON_QUESTION));
            return int(wxOK);
        });
    }
    ~FakeDialogs()
    {
        quDialog_setFileHook(m_savedFile);
        quDialog_setMessageHook(m_savedMessage);
        quDialog_setDirHook(m_savedDir);
    }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    // Answers.
    wxString openPath;
    wxString savePath;
    // The folder chosen in "Open Workspace..." (empty: cancelled).
    wxString workspacePath;
    int answer = wxCANCEL;
    // When set, answers the questions instead of `answer`.
    std::function<int(const wxString& text)> onQuestion;
    // To "the file was changed by another program": wxYES overwrites, wxNO
    // reloads, wxCANCEL cancels.
    int fileChangedAnswer = wxCANCEL;
    // To "the protocol holds elements this program does not know": wxYES
    // saves without them.
    int unknownAnswer = wxNO;
    // What was asked.
    int openAsked = 0;
    int saveAsked = 0;
    int changesAsked = 0;
    int fileChangedAsked = 0;
    wxString fileChangedText;
    int unknownAsked = 0;
    wxString unknownText;
    long unknownStyle = 0;
    int workspaceAsked = 0;
    // Where the save dialog started, relative to the working folder
    // ("Protocols/Cleanroom/"; empty for the working folder), and the file
    // name it proposed.
    wxString saveFolder;
    wxString saveName;
    // Where the folder dialog started.
    wxString workspaceStart;
    wxString askedName;
    // The last question asked (save changes of the protocol or the paper)
    // and its style.
    wxString lastQuestion;
    long lastStyle = 0;
    std::vector<wxString> messages;
    std::vector<long> icons;

private:
    static wxString relativeFolder(const wxString& dir)
    {
        wxFileName folder = wxFileName::DirName(dir);
        folder.MakeRelativeTo(wxGetCwd());
        return folder.GetPath(wxPATH_GET_SEPARATOR, wxPATH_UNIX);
    }

    quFileDialogHook m_savedFile;
    quDirDialogHook m_savedDir;
    quMessageHook m_savedMessage;
};

// A workspace folder made the working folder for one test; the document
// starts cleared and unedited, the tree shows the folder's protocols.
class Workspace
{
public:
    Workspace();
    ~Workspace();
    const TempDir& dir() const { return m_dir; }
    // Writes Protocols/<relative> with `content`; returns the relative path
    // "Protocols/<relative>".
    wxString protocol(const wxString& relative, const std::string& content) const;

private:
    TempDir m_dir;
    ChangeDir m_cd;
};
} // namespace quTest
