#include "app/quJournal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

#include <tinyxml.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "core/CXLog.h"
#include "core/quOutputFile.h"
#include "core/quText.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"

const char* const quJournal_fileName = ".quillon-journal.xml";

namespace
{
// The journal this program wrote last (empty: none).
wxString& written()
{
    static wxString s_path;
    return s_path;
}

wxString programPath()
{
    return wxStandardPaths::Get().GetExecutablePath();
}

// Whether the process `pid` of this computer runs the program `program`.
bool running(long pid, const wxString& host, const wxString& program)
{
    if (pid <= 0 || pid > INT_MAX || host != wxGetFullHostName() || pid == static_cast<long>(getpid()))
        return false;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // The same number may have gone to another program since.
    char target[PATH_MAX + 1] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), target, PATH_MAX);
    if (length <= 0)
        return true; // cannot tell: assume it is the writer
    return wxString::FromUTF8(target, static_cast<size_t>(length)) == program;
}

// "Header:\n  - line\n  - line" of changes one a line.
wxString bulleted(const wxString& header, const wxString& changes)
{
    if (changes.empty())
        return header;
    wxString text = header + ":";
    for (const wxString& line : wxSplit(changes, '\n', '\0'))
        text += "\n  - " + line;
    return text;
}

wxString joined(const wxString& a, const wxString& b)
{
    if (a.empty())
        return b;
    return b.empty() ? a : a + "\n" + b;
}
} // namespace

wxString quJournal_path(const wxString& workspace)
{
    return (workspace.empty() ? wxGetCwd() : workspace) + "/" + quJournal_fileName;
}

bool quJournal_write(const quJournalEntry& entry, wxString& why)
{
    if (!entry.document)
    {
        why = "no document";
        return false;
    }
    const quDocument& document = *entry.document;
    TiXmlDocument doc;
    document.buildXml(doc);
    TiXmlElement* journal = new TiXmlElement("journal");
    doc.RootElement()->LinkEndChild(journal);
    quXmlSetFirst("file", *journal, document.file());
    quXmlSetFirst("host", *journal, wxGetFullHostName());
    quXmlSetFirst("pid", *journal, static_cast<int>(getpid()));
    quXmlSetFirst("program", *journal, programPath());
    quXmlSetFirst("time", *journal, wxDateTime::Now().FormatISOCombined(' '));
    quXmlSetFirst("protocol_unsaved", *journal, entry.protocolUnsaved);
    quXmlSetFirst("protocol_changes", *journal, entry.protocolChanges);

    // Every option, the ones a protocol does not store too.
    TiXmlElement* options = new TiXmlElement("all_options");
    journal->LinkEndChild(options);
    for (const quOptionKey& key : quOptions_keys())
        quXmlSetFirst(key.key, *options, document.options.valueText(key));
    quXmlSetFirst("date", *options, document.options.date.FormatISODate());
    quXmlSetFirst("autoclave_exp_date", *options, document.options.autoclaveExpDate.FormatISODate());

    TiXmlElement* paper = new TiXmlElement("paper");
    journal->LinkEndChild(paper);
    quXmlSetFirst("unsaved", *paper, entry.paperUnsaved);
    quXmlSetFirst("name", *paper, entry.paperName);
    quXmlSetFirst("changes", *paper, entry.paperChanges);
    TiXmlElement* values = new TiXmlElement("quPaper");
    paper->LinkEndChild(values);
    quPaper_writeXml(entry.paper, *values);

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const wxString path = quJournal_path();
    if (!quOutput_writeFile(path, quOutputKind::JOURNAL, printer.Str(), why))
        return false;
    // A journal left in another workspace (Open Workspace) goes.
    if (!written().empty() && written() != path && wxFileExists(written()))
    {
        wxLogNull quiet;
        wxRemoveFile(written());
    }
    written() = path;
    return true;
}

void quJournal_remove()
{
    if (written().empty())
        return;
    if (wxFileExists(written()))
    {
        wxLogNull quiet; // gone meanwhile: nothing to say
        wxRemoveFile(written());
    }
    written().clear();
}

bool quJournal_find(quJournalFound& found)
{
    found = quJournalFound();
    const wxString path = quJournal_path();
    if (!wxFileExists(path))
        return false;
    TiXmlDocument doc;
    wxString why;
    if (!quXmlLoadFile(path, doc, &why))
    {
        g_cLog.line("Journal %s not read: %s", quLogText(path).c_str(), quLogText(why).c_str());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* journal = root ? root->FirstChildElement("journal") : nullptr;
    if (!journal)
        return false;
    found.path = path;
    found.file = quXmlGetFirst_wxString("file", journal, wxString());
    found.writerRunning = running(quXmlGetFirst_S32("pid", journal, 0),
                                  quXmlGetFirst_wxString("host", journal, wxString()),
                                  quXmlGetFirst_wxString("program", journal, wxString()));
    const wxString name = found.file.empty() ? wxString("A new protocol") : "The protocol " + found.file;
    wxString summary;
    if (quXmlGetFirst_bool("protocol_unsaved", journal, false))
        summary = bulleted(name, quXmlGetFirst_wxString("protocol_changes", journal, wxString()));
    const TiXmlElement* paper = journal->FirstChildElement("paper");
    if (paper && quXmlGetFirst_bool("unsaved", paper, false))
    {
        const wxString paperName = quXmlGetFirst_wxString("name", paper, wxString());
        summary = joined(summary, bulleted(paperName.empty() ? wxString("The paper values")
                                                             : "The values of the paper " + paperName,
                                           quXmlGetFirst_wxString("changes", paper, wxString())));
    }
    found.summary = summary;
    return true;
}

bool quJournal_read(const wxString& path, quJournalContent& content, wxString& why)
{
    content = quJournalContent();
    // The records and stored options as from a protocol file; the linked
    // protocol is linked again.
    wxString linkWhy;
    if (!content.document.load(path, &linkWhy))
    {
        why = linkWhy;
        return false;
    }
    TiXmlDocument doc;
    if (!quXmlLoadFile(path, doc, &why))
        return false;
    const TiXmlElement* journal = doc.RootElement() ? doc.RootElement()->FirstChildElement("journal") : nullptr;
    if (!journal)
    {
        why = "it is not a journal of unsaved edits";
        return false;
    }
    content.protocolUnsaved = quXmlGetFirst_bool("protocol_unsaved", journal, true);
    if (const TiXmlElement* options = journal->FirstChildElement("all_options"))
    {
        quOptions& o = content.document.options;
        for (const quOptionKey& key : quOptions_keys())
            if (options->FirstChildElement(key.key))
                quOptions_setText(o, key, quXmlGetFirst_wxString(key.key, options, wxString()));
        wxDateTime date;
        if (date.ParseISODate(quXmlGetFirst_wxString("date", options, wxString())))
            o.date = date;
        if (date.ParseISODate(quXmlGetFirst_wxString("autoclave_exp_date", options, wxString())))
            o.autoclaveExpDate = date;
    }
    if (const TiXmlElement* paper = journal->FirstChildElement("paper"))
    {
        content.paperUnsaved = quXmlGetFirst_bool("unsaved", paper, false);
        content.paperName = quXmlGetFirst_wxString("name", paper, wxString());
        if (content.paperUnsaved)
            quPaper_readXml(paper->FirstChildElement("quPaper"), content.paper);
    }
    return true;
}

void quJournal_discard(const wxString& path)
{
    if (wxFileExists(path))
        wxRemoveFile(path);
    if (written() == path)
        written().clear();
}

void quJournal_adopt(const wxString& path)
{
    written() = path;
}
