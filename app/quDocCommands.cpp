#include "app/quDocCommands.h"

#include <optional>
#include <string>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/quFrame.h"
#include "core/CXLog.h"
#include "core/quDocState.h"
#include "core/quText.h"
#include "model/quProtocol.h"
#include "panels/plArea.h"
#include "print/quDialogs.h"

namespace
{
// The document's content when it was last loaded, saved or cleared.
std::optional<std::string>& cleanContent()
{
    static std::optional<std::string> s_content;
    return s_content;
}

wxWindow* parentWindow()
{
    return quFrame::instance();
}

void tell(const wxString& message, const wxString& caption, long icon)
{
    quDialog_message(message, caption, wxOK | icon, parentWindow());
}

void documentIsClean(const wxString& file, const quFileStamp& stamp = quFileStamp())
{
    quDoc_setFile(file, stamp);
    quDoc_markClean();
    quDoc_setModified(false);
}

// Writes the document to `path`; a failure is shown and changes nothing.
bool writeTo(const wxString& path, quFileStamp* stamp = nullptr)
{
    wxString why;
    if (quPrint_writeXml(path, &why, stamp))
        return true;
    tell("The protocol could not be saved to\n" + path + "\nbecause " + why +
             ".\n\nNothing was changed: the file on disk is as it was and the edits are still open.",
         "Save Protocol", wxICON_ERROR);
    return false;
}

wxString chooseOpenFile(wxWindow* parent)
{
    wxFileDialog dialog(parent, "Open Quillon File", "", "Quillon.xml", "Text files (*.xml)|*.xml",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetDirectory(wxGetCwd());
    wxString path;
    return quDialog_file(dialog, path) ? path : wxString();
}

wxString chooseSaveFile(wxWindow* parent, const wxString& folder)
{
    wxFileDialog dialog(parent, "Save ziZoriv File", "", "quSample.xml", "Text files (*.xml)|*.xml",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetDirectory(folder);
    wxString path;
    return quDialog_file(dialog, path) ? path : wxString();
}
} // namespace

void quDoc_markClean()
{
    cleanContent() = quPrint_editedContent();
}

bool quDoc_hasUnsavedEdits()
{
    if (quDoc_isModified())
        return true;
    if (!cleanContent())
        quDoc_markClean();
    return quPrint_editedContent() != *cleanContent();
}

bool quDoc_confirmDiscard()
{
    if (!quDoc_hasUnsavedEdits())
        return true;
    const wxString file = quDoc_getFile();
    const wxString name = file.empty() ? wxString() : wxFileName(file).GetName();
    const int answer = quDialog_saveChanges(parentWindow(), name);
    if (answer == wxNO)
        return true;
    if (answer == wxYES)
        return quDoc_save();
    return false;
}

bool quDoc_new()
{
    if (!quDoc_confirmDiscard())
        return false;
    quPrint_resetAll();
    documentIsClean(wxString());
    return true;
}

bool quDoc_open()
{
    const wxString path = chooseOpenFile(parentWindow());
    if (path.empty() || !quDoc_confirmDiscard())
        return false;
    return quDoc_load(path, true);
}

bool quDoc_load(const wxString& path, bool report)
{
    wxString why;
    quFileStamp stamp;
    const bool loaded = quPrint_createXml(path, &why, &stamp);
    documentIsClean(loaded ? path : wxString(), stamp);
    if (!loaded && report)
        tell("The protocol\n" + path + "\ncould not be opened: " + why + ".\n\nThe document has been cleared.",
             "Open Protocol", wxICON_ERROR);
    else if (loaded && !why.empty())
        tell("The protocol\n" + path + "\nwas opened, but " + why + ".", "Open Protocol", wxICON_WARNING);
    return loaded;
}

bool quDoc_save()
{
    const wxString file = quDoc_getFile();
    if (file.empty())
        return quDoc_saveAs();
    // Only a change that a save would lose is asked about: a file removed
    // meanwhile is written again, and one that cannot be read (a folder now)
    // fails with its reason when written.
    if (quDoc_fileChange() == quFileChange::Changed)
    {
        g_cLog.line("FileSave: %s was changed by another program", quLogText(file).c_str());
        const int answer = quDialog_fileChanged(parentWindow(), file);
        if (answer == wxNO)
        {
            quDoc_load(file, true);
            return false;
        }
        if (answer != wxYES)
            return false;
    }
    quFileStamp stamp;
    if (!writeTo(file, &stamp))
        return false;
    documentIsClean(file, stamp);
    return true;
}

bool quDoc_saveAs()
{
    g_cLog.line("FileSaveAs");
    const wxString path = chooseSaveFile(parentWindow(), plArea_getDirectoryActive());
    if (path.empty() || !writeTo(path))
        return false;
    // The saved protocol is reopened from the tree, which now lists it.
    plArea_rebuildTree();
    quPrint_resetAll();
    documentIsClean(wxString());
    return true;
}
