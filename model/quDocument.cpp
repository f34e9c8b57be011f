#include "model/quDocument.h"

#include <cstring>
#include <functional>
#include <map>

#include "core/CXLog.h"
#include "core/quText.h"

namespace
{
void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

// ---- What a protocol's tree holds that loading does not take ----

using FieldTypeOf = quFieldType (*)(const std::string&);

// What a record element of a protocol is: its kind, its column and what the
// children of its kind's records are.
struct RecordElement
{
    quKind kind;
    int column;
    FieldTypeOf typeOf;
};

// The record element names of a protocol ("quSurface0" to "quLiqSample3").
const std::map<std::string, RecordElement>& recordElements()
{
    static const std::map<std::string, RecordElement> s_elements = [] {
        std::map<std::string, RecordElement> elements;
        const quDocument kinds;
        for (const quKindInfo& info : quKinds())
            kinds.visitKind(info.kind, [&elements, &info](const auto& lists) {
                using Record = typename std::decay_t<decltype(lists[0])>::Record;
                for (int column = 0; column < quCOLUMNS; ++column)
                    elements[info.element + std::to_string(column)] = {info.kind, column, &Record::fieldType};
            });
        return elements;
    }();
    return s_elements;
}

// What the children of "options" are: stored texts, other stored values,
// or nothing loading reads (the options a protocol does not store).
quFieldType optionType(const std::string& key)
{
    for (const quOptionKey& k : quOptions_keys())
        if (k.stored && key == k.key)
            return k.type == quOptionKey::TEXT ? quFieldType::TEXT : quFieldType::VALUE;
    return quFieldType::NONE;
}

struct TreeCheck
{
    // The first text field over the limit: its element, key, length, line.
    bool tooLong = false;
    std::string parent, key;
    size_t length = 0;
    int line = 0;
    // Elements not loaded.
    std::vector<wxString> unknown;
    int unknownCount = 0;

    void addUnknown(const wxString& text)
    {
        if (unknownCount++ < quDocument::quMaxUnknownListed)
            unknown.push_back(text);
    }
};

// Checks the value of a text field; true while it is within the limit.
bool checkText(const TiXmlElement& field, const std::string& parent, int lineOffset, TreeCheck& check)
{
    const std::string* val = field.Attribute(std::string("val"));
    // A value of no more bytes than the limit has no more characters.
    if (!val || val->size() <= static_cast<size_t>(quFieldMaxChars))
        return true;
    const size_t length = quUtf8Length(val->data(), val->size());
    if (length <= static_cast<size_t>(quFieldMaxChars))
        return true;
    check.tooLong = true;
    check.parent = parent;
    check.key = field.ValueStr();
    check.length = length;
    check.line = field.Row() + lineOffset;
    return false;
}

// Checks one child of a protocol's root (its nodes' rows `lineOffset` from
// the file's lines): false for a text too long; elements loading does not
// know are noted. `record` receives what a record element is (null for
// "options" and elements not loaded).
bool checkChild(const TiXmlElement& e, int lineOffset, TreeCheck& check, const RecordElement** record = nullptr)
{
    if (record)
        *record = nullptr;
    const std::string& name = e.ValueStr();
    FieldTypeOf typeOf = nullptr;
    if (name == "options")
        typeOf = &optionType;
    else
    {
        const auto found = recordElements().find(name);
        if (found == recordElements().end())
        {
            check.addUnknown(wxString::Format("unknown element %s at line %d; its point is not loaded",
                                              quFromFileText(name), e.Row() + lineOffset));
            return true;
        }
        typeOf = found->second.typeOf;
        if (record)
            *record = &found->second;
    }
    for (const TiXmlElement* field = e.FirstChildElement(); field; field = field->NextSiblingElement())
    {
        const quFieldType type = typeOf(field->ValueStr());
        if (type == quFieldType::TEXT && !checkText(*field, name, lineOffset, check))
            return false;
        if (type == quFieldType::NONE)
            check.addUnknown(wxString::Format("unknown element %s in %s at line %d; it is not loaded",
                                              quFromFileText(field->ValueStr()), quFromFileText(name),
                                              field->Row() + lineOffset));
    }
    return true;
}

// Walks the children of a protocol's root once: the first text too long
// stops the walk; elements loading does not know are noted.
void checkTree(const TiXmlElement& root, TreeCheck& check)
{
    for (const TiXmlElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement())
        if (!checkChild(*e, 0, check))
            return;
}

wxString tooLongText(const TreeCheck& check)
{
    return wxString::Format("the text of \"%s\" is %s characters long; a field holds at most %s",
                            quFromFileText(check.key), quGroupedNumber(static_cast<long long>(check.length)),
                            quGroupedNumber(quFieldMaxChars));
}

// Reads a protocol file one child of its root at a time: `start` before
// the first child (and again when the reading starts over), `record` for each
// record element, `options` for the "options" elements. False, logged and
// explained, for a file that cannot be read, is no protocol or holds a text
// too long; `checked` receives the elements not loaded.
bool readProtocol(const wxString& path, wxString* why, quFileStamp* stamp, TreeCheck& check,
                  const std::function<void()>& start,
                  const std::function<void(const RecordElement&, const TiXmlElement&)>& record,
                  const std::function<void(const TiXmlElement&)>& options)
{
    wxString reason;
    const quXmlChildren read = quXmlReadChildren(
        path, "quSample",
        [&] {
            check = TreeCheck();
            start();
        },
        [&](const TiXmlElement& e, int lineOffset) {
            const RecordElement* kind = nullptr;
            if (!checkChild(e, lineOffset, check, &kind))
                return false;
            if (kind)
                record(*kind, e);
            else if (e.ValueStr() == "options")
                options(e);
            return true;
        },
        &reason, stamp);
    switch (read)
    {
    case quXmlChildren::READ: return true;
    case quXmlChildren::NOT_READ:
        g_cLog.line("quPrintM::createXML NO DOCUMENT!");
        setWhy(why, reason);
        return false;
    case quXmlChildren::NO_ROOT:
        g_cLog.line("quPrintM::createXML NO SAMPLE Element!");
        setWhy(why, "it is not a Quillon protocol (it has no \"quSample\" element)");
        return false;
    case quXmlChildren::STOPPED: break;
    }
    setWhy(why, wxString::Format("line %d: ", check.line) + tooLongText(check));
    return false;
}

// Removes the children named `name` of `element` and of all its descendants.
void strip(TiXmlElement& element, const char* name)
{
    TiXmlElement* child = element.FirstChildElement();
    while (child)
    {
        TiXmlElement* next = child->NextSiblingElement();
        if (child->ValueStr() == name)
            element.RemoveChild(child);
        else
            strip(*child, name);
        child = next;
    }
}
} // namespace

quDocument::quDocument()
{
    forEachKind([](auto& lists) {
        for (int column = 0; column < quCOLUMNS; ++column)
            lists[column].setInstance(column);
    });
}

const std::array<quKind, quKIND_COUNT>& quDocument::allKinds()
{
    static const std::array<quKind, quKIND_COUNT> s_kinds = {quKIND_SURFACE, quKIND_GOWN, quKIND_AIR, quKIND_WFI,
                                                              quKIND_SAMPLE};
    return s_kinds;
}

void quDocument::clear()
{
    forEachKind(
        [](auto& lists) {
            for (auto& list : lists)
                list.reset();
        },
        quKinds_fileOrder());
    options.reset();
    m_contentSha256.clear();
    m_unknown.clear();
    m_unknownCount = 0;
}

bool quDocument::load(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::createXML (%s)", quLogText(path).c_str());
    setWhy(why, wxString());
    if (stamp)
        *stamp = quFileStamp();
    clear();
    {
        // Each child of the file is read into the lists and freed before
        // the next is parsed. A file that cannot be read leaves the
        // document as cleared (the options a new protocol keeps kept).
        const quOptions cleared = options;
        auto startOver = [this, &cleared] {
            clear();
            options = cleared;
        };
        quFileStamp loaded;
        TreeCheck check;
        bool optionsRead = false;
        const bool read = readProtocol(
            path, why, &loaded, check,
            [&startOver, &optionsRead] {
                startOver();
                optionsRead = false;
            },
            [this](const RecordElement& kind, const TiXmlElement& e) {
                visitKind(kind.kind, [&](auto& lists) { lists[kind.column].readElement(e, false); });
            },
            [this, &optionsRead](const TiXmlElement& e) {
                // The first "options" counts.
                if (!optionsRead)
                    options.readElement(e);
                optionsRead = true;
            });
        if (stamp)
            *stamp = loaded;
        if (!read)
        {
            startOver();
            return false;
        }
        m_unknown = check.unknown;
        m_unknownCount = check.unknownCount;
        m_contentSha256 = loaded.sha256;
    }
    wxString warnings;
    auto warn = [&warnings](const wxString& text) { warnings += (warnings.empty() ? "" : "\n") + text; };
    for (const wxString& unknown : m_unknown)
        warn(unknown);
    if (m_unknownCount > static_cast<int>(m_unknown.size()))
        warn(wxString::Format("and %s more unknown elements that are not loaded",
                              quGroupedNumber(m_unknownCount - static_cast<int>(m_unknown.size()))));
    const wxString linked = options.link0;
    wxString linkWhy;
    if (!linked.empty() && !addLinked(linked, &linkWhy))
        warn("the linked protocol " + linked + " was not added: " + linkWhy);
    else if (quXmlSameFile(linked, path))
        warn("it links itself (its link names its own file), so every record is shown twice, once as "
             "its own and once as linked; Unlink on the Options page removes the copies");
    setWhy(why, warnings);
    return true;
}

bool quDocument::save(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::writeXml(): begin");
    TiXmlDocument doc;
    buildXml(doc);
    wxString reason;
    quFileStamp written;
    TreeCheck check;
    checkTree(*doc.RootElement(), check);
    bool saved = false;
    if (check.tooLong)
        reason = tooLongText(check) + wxString::Format(" (in %s); nothing was saved", quFromFileText(check.parent));
    else
        saved = quXmlSaveFile(doc, path, &reason, &written);
    if (saved)
    {
        m_unknown.clear();
        m_unknownCount = 0;
        m_contentSha256 = written.sha256;
        if (stamp)
            *stamp = written;
    }
    if (!saved)
    {
        g_cLog.line("quPrintM::writeXml(): %s not saved: %s", quLogText(path).c_str(), quLogText(reason).c_str());
        setWhy(why, reason);
    }
    g_cLog.line("quPrintM::writeXML(): end");
    return saved;
}

bool quDocument::addLinked(const wxString& path, wxString* why)
{
    if (path.empty())
    {
        setWhy(why, "no protocol is named");
        return false;
    }
    // What each list held, to go back to when the link fails: its size, and
    // the one record a linked record may fill.
    std::vector<std::function<void()>> undo;
    forEachKind([&undo](auto& lists) {
        for (auto& list : lists)
        {
            using Record = typename std::decay_t<decltype(list)>::Record;
            if (list.onlyUnticked())
                undo.push_back([&list, only = Record(*list.get(0))] { list.keepFirst(1, &only); });
            else
                undo.push_back([&list, size = list.size()] { list.keepFirst(size); });
        }
    });
    auto restore = [&undo] {
        for (const std::function<void()>& back : undo)
            back();
    };
    TreeCheck check;
    const bool read = readProtocol(
        path, why, nullptr, check, restore,
        [this](const RecordElement& kind, const TiXmlElement& e) {
            visitKind(kind.kind, [&](auto& lists) { lists[kind.column].readElement(e, true); });
        },
        [](const TiXmlElement&) {});
    if (!read)
        restore();
    return read;
}

bool quDocument::link(const wxString& path, wxString* why)
{
    removeLinks();
    options.link0 = path;
    return addLinked(path, why);
}

void quDocument::unlink()
{
    options.link0.clear();
    removeLinks();
}

void quDocument::removeLinks()
{
    forEachKind([](auto& lists) {
        for (auto& list : lists)
            list.removeLinks();
    });
}

void quDocument::buildXml(TiXmlDocument& doc) const
{
    doc.Clear();
    TiXmlElement* root = new TiXmlElement("quSample");
    doc.LinkEndChild(root);
    forEachKind(
        [root](const auto& lists) {
            for (const auto& list : lists)
                list.writeXml(*root);
        },
        quKinds_fileOrder());
    options.writeXml(*root);
}

std::string quDocument::editedContent() const
{
    TiXmlDocument doc;
    buildXml(doc);
    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        strip(*e, e->ValueStr() == "options" ? "notebook_page" : "check");
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return printer.Str();
}

int quDocument::tickedCount() const
{
    int n = 0;
    forEachKind([&n](const auto& lists) {
        for (const auto& list : lists)
            for (bool tick : list.getChecks())
                n += tick ? 1 : 0;
    });
    return n;
}

void quDocument::setFile(const wxString& path, const quFileStamp& stamp)
{
    m_file = path;
    m_stamp = path.empty() ? quFileStamp() : stamp;
}

quFileChange quDocument::fileChange() const
{
    if (m_file.empty() || !m_stamp.known)
        return quFileChange::Unchanged;
    return quXmlFileChanged(m_file, m_stamp);
}

// ---- The window's document ----

namespace
{
quDocument*& windowDocument()
{
    static quDocument* s_document = nullptr;
    return s_document;
}
} // namespace

quDocument& quDocument_window()
{
    static quDocument s_processDocument;
    quDocument* document = windowDocument();
    return document ? *document : s_processDocument;
}

void quDocument_setWindow(quDocument* document)
{
    windowDocument() = document;
}

template <class L>
L& quDocument_windowList(int column)
{
    return quDocument_window().list<L>(column);
}
template quSurfaceM& quDocument_windowList<quSurfaceM>(int);
template quGownM& quDocument_windowList<quGownM>(int);
template quAirM& quDocument_windowList<quAirM>(int);
template quWFIM& quDocument_windowList<quWFIM>(int);
template quSampleM& quDocument_windowList<quSampleM>(int);

// The free forms of the lists: the kind's four lists of the window's
// document, columns 0 to 3 in turn.
namespace
{
template <class L, class F>
void allColumns(F operation)
{
    for (L& list : quDocument_window().lists<L>())
        operation(list);
}
} // namespace

// createXml, linkXml, writeXml and removeLinks of one kind.
#define QU_LIST_FREE_FORMS(Kind, List)                                                                               \
    void qu##Kind##_createXml(const TiXmlElement* root) { allColumns<List>([root](auto& l) { l.createXml(root); }); } \
    void qu##Kind##_linkXml(const TiXmlElement* root) { allColumns<List>([root](auto& l) { l.linkXml(root); }); }     \
    void qu##Kind##_writeXml(TiXmlElement& root) { allColumns<List>([&root](auto& l) { l.writeXml(root); }); }      \
    void qu##Kind##_removeLinks() { allColumns<List>([](auto& l) { l.removeLinks(); }); }

QU_LIST_FREE_FORMS(Surface, quSurfaceM)
QU_LIST_FREE_FORMS(Gown, quGownM)
QU_LIST_FREE_FORMS(Air, quAirM)
QU_LIST_FREE_FORMS(WFI, quWFIM)
QU_LIST_FREE_FORMS(Sample, quSampleM)
