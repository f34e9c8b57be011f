/*
 * Replaces, loads and saves the window's document on behalf of the user. New, Open and Open
 * Workspace ask about unsaved edits through quDoc_confirmDiscard before they touch the document.
 * Once its content is final, documentIsClean sets its file, its saved state and its modified mark
 * together, and the tree and the status bar follow. Saving goes through writeTo, and the document
 * counts as clean only after that succeeded. quDoc_load itself asks nothing, so its callers have
 * to settle unsaved edits first.
 */
#include "app/quDocCommands.h"

#include <cerrno>
#include <optional>
#include <string>
#include <unistd.h>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/quDocView.h"
#include "app/quEdits.h"
#include "app/quFrame.h"
#include "app/quJournal.h"
#include "app/quSettings.h"
#include "core/CXLog.h"
#include "core/quFileIo.h"
#include "model/quDocState.h"
#include "model/quDocument.h"
#include "core/quText.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"
#include "core/quWorkspace.h"
#include "panels/plArea.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"

namespace
{
wxWindow* parentWindow()
{
    return quFrame::instance();
}

void tell(const wxString& message, const wxString& caption, long icon)
{
    quDialog_message(message, caption, wxOK | icon, parentWindow());
}

// Call this only when the document has its final content: what it holds now becomes the state
// later edits are compared with. An empty `file` means the document belongs to no file, so the
// next Save turns into Save As.
void documentIsClean(const wxString& file, const quFileStamp& stamp = quFileStamp())
{
    quDoc_setFile(file, stamp);
    quDoc_markClean();
    quDoc_setModified(false);
}

// Writes the document to `path`; a failure is shown and changes nothing.
bool writeTo(const wxString& path, quFileStamp* stamp = nullptr)
{
    // The callers hand the stamp on to documentIsClean together with the path, and do so only when
    // this returned true.
    wxString why;
    if (quPrint_writeXml(path, &why, stamp))
        return true;
    tell("The protocol could not be saved to\n" + path + "\nbecause " + why +
             ".\n\nNothing was changed: the file on disk is as it was and the edits are still open.",
         "Save Protocol", wxICON_ERROR);
    return false;
}

// The loaded file held elements this program does not know, which a save
// leaves out: asked first, "No" (nothing lost) the default. True to save.
bool confirmDroppingUnknown(const wxString& target)
{
    const quDocument& document = quDocument_window();
    const int count = document.unknownElementCount();
    if (count == 0)
        return true;
    wxString list;
    for (const wxString& element : document.unknownElements())
        list += "\n" + element;
    // The list of names can be shorter than the count: 12 elements with 10 names listed end in
    // "and 2 more".
    if (count > static_cast<int>(document.unknownElements().size()))
        list += wxString::Format("\nand %d more", count - static_cast<int>(document.unknownElements().size()));
    const wxString text =
        wxString::Format("The protocol as it was opened holds %d element%s this program does not know:\n", count,
                         count == 1 ? "" : "s") +
        list + "\n\nSaving to\n" + target + "\nwrites the protocol without " + (count == 1 ? "it" : "them") +
        ". Save anyway?";
    // An answer other than Yes, closing the dialog included, stops the save.
    return quDialog_message(text, "Save Protocol", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, parentWindow()) == wxYES;
}

wxString chooseOpenFile(wxWindow* parent)
{
    wxFileDialog dialog(parent, "Open Protocol", "", "", "Protocols (*.xml)|*.xml",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetDirectory(wxGetCwd());
    wxString path;
    // An empty path stands for a cancelled dialog; the callers test for it.
    return quDialog_file(dialog, path) ? path : wxString();
}

wxString chooseSaveFile(wxWindow* parent, const wxString& folder, const wxString& name)
{
    wxFileDialog dialog(parent, "Save Protocol", "", name, "Protocols (*.xml)|*.xml",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    // DirName takes the whole text as a folder; otherwise the last part of a path without a
    // closing slash would be read as a file name. An empty folder means the workspace.
    wxFileName start = wxFileName::DirName(folder.empty() ? wxGetCwd() : folder);
    start.MakeAbsolute();
    dialog.SetDirectory(start.GetPath());
    wxString path;
    return quDialog_file(dialog, path) ? path : wxString();
}

wxString chooseWorkspace(wxWindow* parent)
{
    wxDirDialog dialog(parent, "Open Workspace (the folder that holds Protocols and Paper)", wxGetCwd(),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    wxString path;
    return quDialog_dir(dialog, path) ? path : wxString();
}

// "Protocols/<area>/<name>.xml" for a protocol file of the tree given by
// any path; empty for any other file.
wxString treeProtocol(const wxString& path, wxString* area = nullptr, wxString* name = nullptr)
{
    // With the workspace /w, "/w/Protocols/A/x.xml" becomes "Protocols/A/x.xml", which has exactly
    // the two folders asked for below. A file outside the workspace gets a path that starts with
    // ".." and fails the test, as does one in a deeper folder. "Protocols/../x.xml" has two
    // folders as well, hence the extra test for "..".
    wxFileName file(path);
    if (file.IsAbsolute() && !file.MakeRelativeTo(wxGetCwd()))
        return wxString();
    const wxArrayString dirs = file.GetDirs();
    if (dirs.size() != 2 || dirs[0] != "Protocols" || dirs[1] == ".." || file.GetExt() != "xml")
        return wxString();
    // The area and the name are written only for a protocol of the tree; otherwise the caller's
    // strings stay as they were.
    if (area)
        *area = dirs[1];
    if (name)
        *name = file.GetName();
    return "Protocols/" + dirs[1] + "/" + file.GetFullName();
}

void status(const wxString& text)
{
    quFrame_setStatus(text);
}

// The tree shows the protocol open: its item selected, or none when the
// document is no protocol of the tree.
void treeFollows(const wxString& file)
{
    plArea* tree = plArea::instance();
    if (!tree)
        return;
    wxString area, name;
    // The tree is asked only when the path names one of its protocols. It can still refuse, and
    // then the old selection must go too, or it would point at a protocol that is not open.
    if (treeProtocol(file, &area, &name).empty() || !tree->showProtocol(area, name))
        tree->clearSelection();
}

// The protocol open is the one the next start opens (named as the tree names
// it when it is one of the tree's).
void remember(const wxString& file)
{
    // A cleared document leaves the remembered protocol as it is.
    if (file.empty())
        return;
    const wxString inTree = treeProtocol(file);
    // The entry is kept per workspace. A file outside the tree is stored with its absolute path,
    // so it is found whatever the working directory is.
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    quSettings_setLastProtocol(wxGetCwd(), inTree.empty() ? absolute.GetFullPath() : inTree);
}
} // namespace

void quDoc_markClean()
{
    quEdits_markSaved();
}

bool quDoc_hasUnsavedEdits()
{
    // The flag is tested first, which spares building the document's text when an edit was already
    // reported.
    return quDoc_isModified() || quEdits_differsFromSaved();
}

bool quDoc_confirmDiscard()
{
    if (!quDoc_hasUnsavedEdits())
        return true;
    const wxString file = quDoc_getFile();
    const wxString name = file.empty() ? wxString() : wxFileName(file).GetName();
    const int answer = quDialog_saveChanges(parentWindow(), name, quEdits_unsavedSummary());
    // Discard changes nothing here: the edits go when the caller replaces the document.
    if (answer == wxNO)
        return true;
    // Saving can itself be cancelled or fail; its false then stops the command that asked.
    if (answer == wxYES)
        return quDoc_save();
    status("Kept the unsaved changes");
    return false;
}

bool quDoc_new()
{
    if (!quDoc_confirmDiscard())
        return false;
    // The reset has to come before documentIsClean, so that the empty document is what counts as
    // saved.
    quPrint_resetAll();
    documentIsClean(wxString());
    treeFollows(wxString());
    status("New protocol: type a point into the editor on the left, or press Add");
    return true;
}

bool quDoc_open()
{
    // The file is chosen before the question about unsaved edits, so cancelling the chooser asks
    // nothing more.
    const wxString path = chooseOpenFile(parentWindow());
    if (path.empty())
    {
        status("Nothing opened");
        return false;
    }
    if (!quDoc_confirmDiscard())
        return false;
    return quDoc_load(path, true);
}

bool quDoc_load(const wxString& path, bool report)
{
    wxString why;
    quFileStamp stamp;
    const bool loaded = quPrint_createXml(path, &why, &stamp);
    // A failed load leaves the document without a file, so a later Save cannot write the emptied
    // document over the file that could not be read.
    documentIsClean(loaded ? path : wxString(), stamp);
    treeFollows(quDoc_getFile());
    if (loaded)
        remember(quDoc_getFile());
    status(loaded ? wxString::Format("Opened %s: %d points ticked", quDoc_getFile(), quDocument_window().tickedCount())
                  : "Could not open " + path);
    // The reason can be filled after a successful load as well; it is then shown as a warning,
    // even when `report` is false. A reason of several lines starts on a line of its own.
    if (!loaded && report)
        tell("The protocol\n" + path + "\ncould not be opened: " + why + ".\n\nThe document has been cleared.",
             "Open Protocol", wxICON_ERROR);
    else if (loaded && !why.empty())
        tell("The protocol\n" + path + "\nwas opened, but" + (why.Contains("\n") ? ":\n" : " ") + why + ".",
             "Open Protocol", wxICON_WARNING);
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
        // "No" means reload here: the edits are dropped for the file's content, and the result is
        // false because nothing was saved.
        if (answer == wxNO)
        {
            quDoc_load(file, true);
            return false;
        }
        if (answer != wxYES)
            return false;
    }
    if (!confirmDroppingUnknown(file))
        return false;
    // The stamp of the file just written replaces the old one, so the next Save does not take this
    // write for another program's change.
    quFileStamp stamp;
    if (!writeTo(file, &stamp))
    {
        status("Not saved: " + file);
        return false;
    }
    documentIsClean(file, stamp);
    remember(file);
    status("Saved " + file);
    return true;
}

wxString quDoc_saveFolder()
{
    // The area of the open protocol, else the area chosen in the tree.
    wxString area;
    // The tree's active area counts only when the open document is no protocol of the tree.
    if (treeProtocol(quDoc_getFile(), &area).empty() && plArea::instance())
        area = plArea::instance()->getAreaActive();
    // An area whose folder no longer exists falls back to "Protocols/", and without that folder to
    // the empty path, which chooseSaveFile turns into the workspace.
    if (!area.empty() && wxDirExists("Protocols/" + area))
        return "Protocols/" + area + "/";
    return wxDirExists("Protocols") ? wxString("Protocols/") : wxString();
}

wxString quDoc_saveName()
{
    const wxString file = quDoc_getFile();
    return file.empty() ? wxString("New protocol.xml") : wxFileName(file).GetFullName();
}

bool quDoc_saveAs()
{
    g_cLog.line("FileSaveAs");
    wxString path = chooseSaveFile(parentWindow(), quDoc_saveFolder(), quDoc_saveName());
    if (path.empty())
    {
        status("Not saved");
        return false;
    }
    // Protocols are ".xml" files; the tree shows no others.
    if (!wxFileName(path).HasExt())
        path += ".xml";
    // Asked once the extension is added, so that the question names the file really written.
    if (!confirmDroppingUnknown(path))
        return false;
    quFileStamp stamp;
    if (!writeTo(path, &stamp))
    {
        status("Not saved: " + path);
        return false;
    }
    // The saved protocol stays open and is the one the tree shows selected.
    wxString area, name;
    const wxString inTree = treeProtocol(path, &area, &name);
    // A protocol of the tree is kept by its relative name, "Protocols/<area>/<name>.xml", and any
    // other file by the path chosen.
    documentIsClean(inTree.empty() ? path : inTree, stamp);
    // The file may be new, so the tree is rebuilt before its item is selected.
    plArea_rebuildTree();
    if (!inTree.empty() && plArea::instance())
        plArea::instance()->showProtocol(area, name);
    remember(quDoc_getFile());
    status("Saved " + quDoc_getFile());
    return true;
}

bool quDoc_openWorkspace()
{
    const wxString folder = chooseWorkspace(parentWindow());
    if (folder.empty())
    {
        status("The workspace stays " + wxGetCwd());
        return false;
    }
    // The folder is checked before the user is asked about unsaved edits, so a wrong choice leaves
    // the document alone.
    if (!quWorkspace_isWorkspace(std::string(folder.fn_str())))
    {
        tell("The folder\n" + folder + "\nholds no \"Protocols\" folder.\n\nChoose the folder that holds "
             "Protocols and Paper.", "Open Workspace", wxICON_WARNING);
        return false;
    }
    if (!quDoc_confirmDiscard())
        return false;
    // From here on relative paths such as "Protocols/" mean the new folder. The settings, the
    // document and the panels may change only after this succeeded; on failure the old workspace
    // stays in use.
    if (::chdir(folder.fn_str()) != 0)
    {
        tell("The folder\n" + folder + "\ncannot be opened (" + quErrnoText(errno) + ").", "Open Workspace",
             wxICON_ERROR);
        return false;
    }
    g_cLog.line("Workspace: %s", quLogText(folder).c_str());
    quSettings_setWorkspace(folder);
    // Paths of the other workspace (the open protocol, the linked one) mean
    // nothing here.
    quProtocol_options().link0.clear();
    // Cleared first, then marked clean, as in quDoc_new; the panels are rebuilt afterwards from
    // the new folder.
    quPrint_resetAll();
    documentIsClean(wxString());
    plArea_rebuildTree();
    if (plPaper::instance())
        plPaper::instance()->rebuildPresets();
    status("Workspace " + folder);
    return true;
}

bool quDoc_restoreJournal(const quJournalFound& found)
{
    quJournalContent content;
    wxString why;
    // The journal is read before anything is cleared, so one that cannot be read leaves the open
    // document untouched.
    if (!quJournal_read(found.path, content, why))
    {
        tell("The unsaved edits in\n" + found.path + "\ncould not be read: " + why + ".", "Restore Unsaved Changes",
             wxICON_ERROR);
        return false;
    }
    // The protocol as its file holds it now, with the edits on top: the
    // edits show as unsaved.
    if (!found.file.empty() && wxFileExists(found.file))
        quDoc_load(found.file, true);
    else
    {
        quPrint_resetAll();
        documentIsClean(wxString());
        treeFollows(wxString());
    }
    // The journal's lists and options replace those of the file as a whole; nothing is merged. The
    // load above has set the file and the saved state, and against that state the edits now show
    // as unsaved.
    quDocument& document = quDocument_window();
    document.lists<quSurfaceM>() = content.document.lists<quSurfaceM>();
    document.lists<quGownM>() = content.document.lists<quGownM>();
    document.lists<quAirM>() = content.document.lists<quAirM>();
    document.lists<quWFIM>() = content.document.lists<quWFIM>();
    document.lists<quSampleM>() = content.document.lists<quSampleM>();
    document.options = content.document.options;
    quView_showDocument(quDOC_LOADED);
    plPaper* paper = plPaper::instance();
    // The paper's values come after the document is shown, because showing it can choose another
    // paper.
    if (content.paperUnsaved && paper)
        paper->setValues(content.paper);
    // Undo starts at the restored state. The reset keeps the saved text, so the comparison that
    // follows sets the modified mark when the edits differ from the file.
    quEdits_reset();
    quEdits_updateModified();
    // Reached only with the edits in the document; after the early return above, the caller at
    // start releases the journal instead.
    quJournal_adopt(found.path);
    status("Restored the unsaved edits: save them with File > Save, or take single edits back from here on with "
           "Edit > Undo");
    return true;
}
