#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "app/quDocCommands.h"
#include "core/quDocState.h"
#include "model/quProtocol.h"
#include "quGuiTest.h"

namespace quTest
{
// Answers the dialogs of the file commands for the lifetime of the object
// and records what was asked.
class FakeDialogs
{
public:
    FakeDialogs() : m_saved(quDoc_dialogs())
    {
        quDoc_dialogs() = quDocDialogs{
            [this](wxWindow*) {
                ++openAsked;
                return openPath;
            },
            [this](wxWindow*, const wxString& folder, const wxString& name) {
                ++saveAsked;
                saveFolder = folder;
                saveName = name;
                return savePath;
            },
            [this](wxWindow*, const wxString& name) {
                ++changesAsked;
                askedName = name;
                return answer;
            },
            [this](wxWindow*, const wxString& message, const wxString&, long icon) {
                messages.push_back(message);
                icons.push_back(icon);
            },
            [this](wxWindow*, const wxString& folder) {
                ++workspaceAsked;
                workspaceStart = folder;
                return workspacePath;
            }};
    }
    ~FakeDialogs() { quDoc_dialogs() = m_saved; }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    // Answers.
    wxString openPath;
    wxString savePath;
    wxString workspacePath;
    int answer = wxCANCEL;
    // What was asked.
    int openAsked = 0;
    int saveAsked = 0;
    int changesAsked = 0;
    int workspaceAsked = 0;
    wxString saveFolder;
    wxString saveName;
    wxString workspaceStart;
    wxString askedName;
    std::vector<wxString> messages;
    std::vector<long> icons;

private:
    quDocDialogs m_saved;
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
