#include "model/quDocument.h"

#include "core/CXLog.h"
#include "core/quText.h"

namespace
{
void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

// Parses a protocol file and finds its root; logs and explains a failure.
const TiXmlElement* readProtocol(const wxString& path, TiXmlDocument& doc, wxString* why,
                                 quFileStamp* stamp = nullptr)
{
    wxString reason;
    if (!quXmlLoadFile(path, doc, &reason, stamp))
    {
        g_cLog.line("quPrintM::createXML NO DOCUMENT!");
        setWhy(why, reason);
        return nullptr;
    }
    const TiXmlElement* root = doc.FirstChildElement("quSample");
    if (!root)
    {
        g_cLog.line("quPrintM::createXML NO SAMPLE Element!");
        setWhy(why, "it is not a Quillon protocol (it has no \"quSample\" element)");
    }
    return root;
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
}

bool quDocument::load(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::createXML (%s)", quLogText(path).c_str());
    setWhy(why, wxString());
    if (stamp)
        *stamp = quFileStamp();
    clear();
    {
        // The parsed file is freed before anything else is read.
        TiXmlDocument doc;
        quFileStamp loaded;
        const TiXmlElement* root = readProtocol(path, doc, why, &loaded);
        if (stamp)
            *stamp = loaded;
        if (!root)
            return false;
        m_contentSha256 = loaded.sha256;
        forEachKind(
            [root](auto& lists) {
                for (auto& list : lists)
                    list.createXml(root);
            },
            quKinds_fileOrder());
        options.readXml(root);
    }
    const wxString linked = options.link0;
    wxString linkWhy;
    if (!linked.empty() && !addLinked(linked, &linkWhy))
        setWhy(why, "the linked protocol " + linked + " was not added: " + linkWhy);
    else if (quXmlSameFile(linked, path))
        setWhy(why, "it links itself (its link names its own file), so every record is shown twice, once as "
                    "its own and once as linked; Unlink on the Options page removes the copies");
    return true;
}

bool quDocument::save(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::writeXml(): begin");
    TiXmlDocument doc;
    buildXml(doc);
    wxString reason;
    quFileStamp written;
    const bool saved = quXmlSaveFile(doc, path, &reason, &written);
    if (saved)
    {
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
    TiXmlDocument doc;
    const TiXmlElement* root = readProtocol(path, doc, why);
    if (!root)
        return false;
    forEachKind(
        [root](auto& lists) {
            for (auto& list : lists)
                list.linkXml(root);
        },
        quKinds_fileOrder());
    return true;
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
