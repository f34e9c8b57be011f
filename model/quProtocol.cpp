#include "model/quProtocol.h"

#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quXmlFile.h"
#include "model/quLists.h"

namespace
{
void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

std::function<void(quDocChange)>& listener()
{
    static std::function<void(quDocChange)> s_listener;
    return s_listener;
}

void notify(quDocChange change)
{
    if (listener())
        listener()(change);
}

// Parses a protocol file and finds its root; logs and explains a failure.
TiXmlElement* readProtocol(const wxString& path, TiXmlDocument& doc, wxString* why,
                           quFileStamp* stamp = nullptr)
{
    wxString reason;
    if (!quXmlLoadFile(path, doc, &reason, stamp))
    {
        g_cLog.line("quPrintM::createXML NO DOCUMENT!");
        setWhy(why, reason);
        return nullptr;
    }
    TiXmlElement* root = doc.FirstChildElement("quSample");
    if (!root)
    {
        g_cLog.line("quPrintM::createXML NO SAMPLE Element!");
        setWhy(why, "it is not a Quillon protocol (it has no \"quSample\" element)");
    }
    return root;
}

void resetDocument()
{
    quGownM::resetAll();
    quSurfaceM::resetAll();
    quAirM::resetAll();
    quWFIM::resetAll();
    quSampleM::resetAll();
    quProtocol_options().reset();
}

// Reads the records and the options of `path` into the cleared document.
// The parsed file is freed before anything else is read.
bool readDocument(const wxString& path, wxString* why, quFileStamp* stamp)
{
    TiXmlDocument doc;
    TiXmlElement* root = readProtocol(path, doc, why, stamp);
    if (!root)
        return false;
    quGown_createXml(root);
    quSurface_createXml(root);
    quAir_createXml(root);
    quWFI_createXml(root);
    quSample_createXml(root);
    quProtocol_options().readXml(root);
    return true;
}

bool addLinked(const wxString& path, wxString* why)
{
    if (path.empty())
    {
        setWhy(why, "no protocol is named");
        return false;
    }
    TiXmlDocument doc;
    TiXmlElement* root = readProtocol(path, doc, why);
    if (!root)
        return false;
    quGown_linkXml(root);
    quSurface_linkXml(root);
    quAir_linkXml(root);
    quWFI_linkXml(root);
    quSample_linkXml(root);
    return true;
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

quOptions& quProtocol_options()
{
    static quOptions s_options;
    return s_options;
}

quPaperValues& quProtocol_paper()
{
    static quPaperValues s_paper;
    return s_paper;
}

void quProtocol_setListener(std::function<void(quDocChange)> l)
{
    listener() = std::move(l);
}

void quProtocol_changed(quDocChange change)
{
    notify(change);
}

bool quPrint_createXml(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::createXML (%s)", quLogText(path).c_str());
    setWhy(why, wxString());
    if (stamp)
        *stamp = quFileStamp();
    resetDocument();
    if (!readDocument(path, why, stamp))
    {
        notify(quDOC_LOADED);
        return false;
    }
    const wxString link = quProtocol_options().link0;
    wxString linkWhy;
    if (!link.empty() && !addLinked(link, &linkWhy))
        setWhy(why, "the linked protocol " + link + " was not added: " + linkWhy);
    else if (quXmlSameFile(link, path))
        setWhy(why, "it links itself (its link names its own file), so every record is shown twice, once as "
                    "its own and once as linked; Unlink on the Options page removes the copies");
    notify(quDOC_LOADED);
    return true;
}

bool quPrint_linkXml(const wxString& path, wxString* why)
{
    return addLinked(path, why);
}

bool quPrint_writeXml(const wxString& path, wxString* why, quFileStamp* stamp)
{
    g_cLog.line("quPrintM::writeXml(): begin");
    TiXmlDocument doc;
    quPrint_buildXml(doc);
    wxString reason;
    const bool saved = quXmlSaveFile(doc, path, &reason, stamp);
    if (!saved)
    {
        g_cLog.line("quPrintM::writeXml(): %s not saved: %s", quLogText(path).c_str(),
                    quLogText(reason).c_str());
        setWhy(why, reason);
    }
    g_cLog.line("quPrintM::writeXML(): end");
    return saved;
}

void quPrint_resetAll()
{
    resetDocument();
    notify(quDOC_CLEARED);
}

void quProtocol_removeLinks()
{
    quSurface_removeLinks();
    quGown_removeLinks();
    quAir_removeLinks();
    quWFI_removeLinks();
    quSample_removeLinks();
}

bool quProtocol_link(const wxString& path, wxString* why)
{
    quProtocol_removeLinks();
    quProtocol_options().link0 = path;
    const bool linked = addLinked(path, why);
    notify(quDOC_LINKS);
    return linked;
}

void quProtocol_unlink()
{
    quProtocol_options().link0.clear();
    quProtocol_removeLinks();
    notify(quDOC_LINKS);
}

void quPrint_buildXml(TiXmlDocument& doc)
{
    doc.Clear();
    TiXmlElement* root = new TiXmlElement("quSample");
    doc.LinkEndChild(root);
    quGown_writeXml(*root);
    quSurface_writeXml(*root);
    quAir_writeXml(*root);
    quWFI_writeXml(*root);
    quSample_writeXml(*root);
    quProtocol_options().writeXml(*root);
}

std::string quPrint_editedContent()
{
    TiXmlDocument doc;
    quPrint_buildXml(doc);
    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        strip(*e, e->ValueStr() == "options" ? "notebook_page" : "check");
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return printer.Str();
}
