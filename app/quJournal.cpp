#include "app/quJournal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "core/CXLog.h"
#include "core/quFileIo.h"
#include "core/quOutputFile.h"
#include "core/quText.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"

const char* const quJournal_prefix = ".quillon-journal-";

namespace
{
// The one journal of the first versions, kept by the process it names.
const char* const s_oldName = ".quillon-journal.xml";
// Where a damaged journal is put aside (not a journal name: never offered
// again, never removed).
const char* const s_damagedPrefix = ".quillon-damaged-journal-";

// A journal with the lock that says its window runs.
struct Held
{
    wxString journal;
    wxString lock;
    int fd = -1;
};

// This window's journal (empty journal: none written).
Held& own()
{
    static Held s_own;
    return s_own;
}

// Journals of windows that no longer run, held from being found until
// they are discarded, adopted or released; by journal path.
std::map<wxString, Held>& held()
{
    static std::map<wxString, Held> s_held;
    return s_held;
}

std::string fsPath(const wxString& path)
{
    return std::string(path.fn_str());
}

wxString lockOf(const wxString& journal)
{
    return journal.BeforeLast('.') + ".lock";
}

// A name no other window of any computer takes: this process, the time
// (milliseconds) and a count.
wxString newStem()
{
    static int s_count = 0;
    wxString stem = wxString::Format("%s%ld-%lld", quJournal_prefix, static_cast<long>(getpid()),
                                     static_cast<long long>(wxGetUTCTimeMillis().GetValue()));
    if (s_count++ > 0)
        stem += wxString::Format("-%d", s_count);
    return stem;
}

// This window's name.
const wxString& ownStem()
{
    static const wxString s_stem = newStem();
    return s_stem;
}

// Takes the lock of `lock` (making the file when there is none); -1 when
// another process holds it or it cannot be taken (`why` then says so).
int takeLock(const wxString& lock, bool make, wxString& why)
{
    if (make && !wxFileExists(lock) &&
        !quOutput_writeFile(lock, quOutputKind::JOURNAL,
                            "Quillon runs as long as this file is locked: process " + std::to_string(getpid()) +
                                " of " + std::string(wxGetFullHostName().utf8_str()) + "\n",
                            why))
        return -1;
    const int fd = ::open(fsPath(lock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
        why = lock + ": " + quErrnoText(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        why = errno == EWOULDBLOCK ? lock + " is held by a running Quillon" : lock + ": " + quErrnoText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

void removeQuietly(const wxString& path)
{
    if (!path.empty())
        ::unlink(fsPath(path).c_str());
}

// Removes the journal and then its lock, and lets go of the lock: a start
// that waited for it finds no journal.
void drop(Held& h)
{
    removeQuietly(h.journal);
    if (h.fd >= 0)
    {
        removeQuietly(h.lock);
        ::close(h.fd);
    }
    h = Held();
}

// Makes this window's journal `path` (a new name in `dir` when empty) and
// holds its lock.
bool holdOwn(const wxString& dir, wxString& why)
{
    if (!own().journal.empty() && wxFileName(own().journal).GetPath() == dir && own().fd >= 0)
        return true;
    // A journal left in another workspace (Open Workspace) goes.
    drop(own());
    Held h;
    h.journal = dir + "/" + ownStem() + ".xml";
    h.lock = lockOf(h.journal);
    h.fd = takeLock(h.lock, true, why);
    if (h.fd < 0)
        return false;
    own() = h;
    return true;
}

// Whether the process `pid` has ended or is a zombie (ended, not yet
// reaped by its parent).
bool ended(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false; // cannot tell
    const char state = text[close + 2];
    return state == 'Z' || state == 'X';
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
    if (ended(pid))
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
    const wxString dir = workspace.empty() ? wxGetCwd() : workspace;
    if (!own().journal.empty() && wxFileName(own().journal).GetPath() == dir)
        return own().journal;
    return dir + "/" + ownStem() + ".xml";
}

namespace
{
// The journal's text for `entry`.
std::string journalText(const quJournalEntry& entry)
{
    const quDocument& document = *entry.document;
    TiXmlDocument doc;
    document.buildXml(doc);
    TiXmlElement journal("journal");
    quXmlSetFirst("file", journal, document.file());
    quXmlSetFirst("host", journal, wxGetFullHostName());
    quXmlSetFirst("pid", journal, static_cast<int>(getpid()));
    quXmlSetFirst("program", journal, programPath());
    quXmlSetFirst("time", journal, wxDateTime::Now().FormatISOCombined(' '));
    quXmlSetFirst("protocol_unsaved", journal, entry.protocolUnsaved);
    quXmlSetFirst("protocol_changes", journal, entry.protocolChanges);

    // Every option, the ones a protocol does not store too.
    TiXmlElement* options = new TiXmlElement("all_options");
    journal.LinkEndChild(options);
    for (const quOptionKey& key : quOptions_keys())
        quXmlSetFirst(key.key, *options, document.options.valueText(key));
    quXmlSetFirst("date", *options, document.options.date.FormatISODate());
    quXmlSetFirst("autoclave_exp_date", *options, document.options.autoclaveExpDate.FormatISODate());

    TiXmlElement* paper = new TiXmlElement("paper");
    journal.LinkEndChild(paper);
    quXmlSetFirst("unsaved", *paper, entry.paperUnsaved);
    quXmlSetFirst("name", *paper, entry.paperName);
    quXmlSetFirst("changes", *paper, entry.paperChanges);
    TiXmlElement* values = new TiXmlElement("quPaper");
    paper->LinkEndChild(values);
    quPaper_writeXml(entry.paper, *values);

    // First, so that what a damaged journal still holds says whose edits
    // they are.
    TiXmlElement* root = doc.RootElement();
    if (root->FirstChild())
        root->InsertBeforeChild(root->FirstChild(), journal);
    else
        root->InsertEndChild(journal);

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return printer.Str();
}

// What the "journal" element of `root` says is unsaved, in words.
void describe(const TiXmlElement* root, quJournalFound& found)
{
    const TiXmlElement* journal = root ? root->FirstChildElement("journal") : nullptr;
    if (!journal)
    {
        found.summary = "Records of a protocol (which one, and what was changed, could not be read)";
        return;
    }
    found.file = quXmlGetFirst_wxString("file", journal, wxString());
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
    found.summary = summary.empty() ? name : summary;
}

// The journals' paths in `dir`, the one of the first versions included,
// oldest change first.
std::vector<wxString> journalsIn(const wxString& dir)
{
    std::vector<std::pair<time_t, wxString>> found;
    wxDir folder(dir);
    if (!folder.IsOpened())
        return {};
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name))
    {
        if (name != s_oldName && !(name.StartsWith(quJournal_prefix) && name.EndsWith(".xml")))
            continue;
        const wxString path = dir + "/" + name;
        struct stat st;
        if (::lstat(fsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.emplace_back(st.st_mtime, path);
    }
    std::sort(found.begin(), found.end());
    std::vector<wxString> paths;
    for (const auto& f : found)
        paths.push_back(f.second);
    return paths;
}

// Reads what can be read of the damaged journal at `path` (each point that
// parses) into a new journal held by this program; false when nothing could.
bool salvage(const wxString& path, const wxString& dir, quJournalFound& found)
{
    // The journal is written one element of the root a line-indented block
    // (four spaces, then the element): each block that parses on its own is
    // kept, those cut or damaged are left out.
    std::ifstream in(fsPath(path), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> blocks;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const bool starts = text.compare(at, 5, "    <") == 0 && at + 5 < text.size() && text[at + 5] != '/' &&
                            text[at + 5] != ' ';
        if (starts)
            blocks.emplace_back();
        if (!blocks.empty() && text.compare(at, 11, "</quSample>") != 0)
            blocks.back().append(text, at, end - at);
        at = end;
    }
    TiXmlDocument kept;
    kept.LinkEndChild(new TiXmlElement("quSample"));
    int keptCount = 0;
    for (const std::string& block : blocks)
    {
        TiXmlDocument one;
        if (!quXmlParseText(block, one) || !one.RootElement() || one.RootElement()->NextSiblingElement())
            continue;
        kept.RootElement()->InsertEndChild(*one.RootElement());
        ++keptCount;
    }
    if (keptCount == 0)
        return false;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    kept.Accept(&printer);
    Held h;
    h.journal = dir + "/" + newStem() + ".xml";
    h.lock = lockOf(h.journal);
    wxString why;
    h.fd = takeLock(h.lock, true, why);
    if (h.fd < 0 || !quOutput_writeFile(h.journal, quOutputKind::JOURNAL, printer.Str(), why))
    {
        g_cLog.line("What could be read of %s was not kept: %s", quLogText(path).c_str(), quLogText(why).c_str());
        drop(h);
        return false;
    }
    held()[h.journal] = h;
    found.path = h.journal;
    describe(kept.RootElement(), found);
    return true;
}
} // namespace

bool quJournal_write(const quJournalEntry& entry, wxString& why)
{
    if (!entry.document)
    {
        why = "no document";
        return false;
    }
    if (!holdOwn(wxGetCwd(), why))
        return false;
    return quOutput_writeFile(own().journal, quOutputKind::JOURNAL, journalText(entry), why);
}

void quJournal_remove()
{
    drop(own());
}

std::vector<quJournalFound> quJournal_findOrphans()
{
    std::vector<quJournalFound> orphans;
    const wxString dir = wxGetCwd();
    for (const wxString& path : journalsIn(dir))
    {
        if (path == own().journal || held().count(path))
            continue;
        Held h;
        h.journal = path;
        if (wxFileName(path).GetFullName() == s_oldName)
        {
            // The first versions' journal names its process.
            TiXmlDocument doc;
            const TiXmlElement* journal = nullptr;
            if (quXmlLoadFile(path, doc) && doc.RootElement())
                journal = doc.RootElement()->FirstChildElement("journal");
            if (journal && running(quXmlGetFirst_S32("pid", journal, 0),
                                   quXmlGetFirst_wxString("host", journal, wxString()),
                                   quXmlGetFirst_wxString("program", journal, wxString())))
                continue;
        }
        else
        {
            // A window that runs holds the lock; one that ended holds none.
            h.lock = lockOf(path);
            wxString why;
            h.fd = takeLock(h.lock, !wxFileExists(h.lock), why);
            if (h.fd < 0)
            {
                g_cLog.line("Journal %s not offered: %s", quLogText(path).c_str(), quLogText(why).c_str());
                continue;
            }
            // Its window ended cleanly meanwhile.
            if (!wxFileExists(path))
            {
                drop(h);
                continue;
            }
        }
        held()[path] = h;

        quJournalFound found;
        found.path = path;
        TiXmlDocument doc;
        wxString why;
        if (quXmlLoadFile(path, doc, &why))
        {
            describe(doc.RootElement(), found);
            orphans.push_back(found);
            continue;
        }
        // Damaged: put aside, never written over; what can be read of it is
        // offered.
        g_cLog.line("Journal %s is damaged: %s", quLogText(path).c_str(), quLogText(why).c_str());
        found.damaged = true;
        found.damagedWhy = why;
        found.path.clear();
        const wxString name = wxFileName(path).GetName();
        const wxString aside =
            dir + "/" + s_damagedPrefix + name.Mid(name.StartsWith(quJournal_prefix) ? strlen(quJournal_prefix) : 1) +
            ".xml";
        wxString source = path;
        if (::rename(fsPath(path).c_str(), fsPath(aside).c_str()) == 0)
        {
            found.keptAs = aside;
            source = aside;
            // The journal's name is free now: its lock goes.
            Held& gone = held()[path];
            gone.journal.clear();
            drop(gone);
            held().erase(path);
        }
        else
            found.damagedWhy += " (it could not be put aside as " + aside + ": " + quErrnoText(errno) + ")";
        salvage(source, dir, found);
        if (source == path)
            quJournal_release(path); // left where it is, for a later look
        orphans.push_back(found);
    }
    return orphans;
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
        // What was read of a damaged journal: records without a word on
        // whose they are.
        content.protocolUnsaved = true;
        return true;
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
    if (path.empty())
        return;
    if (path == own().journal)
    {
        quJournal_remove();
        return;
    }
    auto it = held().find(path);
    if (it == held().end())
        return; // not this program's to remove
    drop(it->second);
    held().erase(it);
}

void quJournal_adopt(const wxString& path)
{
    auto it = held().find(path);
    if (it == held().end())
        return;
    if (own().journal != path)
        drop(own());
    own() = it->second;
    held().erase(it);
    // The first versions' journal has no lock: this window's own journal
    // replaces it at the next change (holdOwn).
}

void quJournal_release(const wxString& path)
{
    auto it = held().find(path);
    if (it == held().end())
        return;
    if (it->second.fd >= 0)
        ::close(it->second.fd);
    held().erase(it);
}
