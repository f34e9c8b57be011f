#include "model/quProtocol.h"

#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quXmlFile.h"
#include "model/quLists.h"
#include "panels/plChecklists.h"
#include "panels/plOptions.h"

namespace
{
void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

// Parses a protocol file and finds its root; logs and explains a failure.
TiXmlElement* readProtocol(const wxString& path, TiXmlDocument& doc, wxString* why)
{
    wxString reason;
    if (!quXmlLoadFile(path, doc, &reason))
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

void refreshChecklists()
{
    plGown_refresh();
    plSurface_refresh();
    plAir_refresh();
    plWFI_refresh();
    plSample_refresh();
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

bool quPrintM::createXml(const wxString& path, wxString* why)
{
    g_cLog.line("quPrintM::createXML (%s)", quLogText(path).c_str());
    setWhy(why, wxString());
    reset();
    quPrint_resetAll();

    TiXmlDocument doc;
    TiXmlElement* root = readProtocol(path, doc, why);
    if (!root)
        return false;

    quGown_createXml(root);
    quSurface_createXml(root);
    quAir_createXml(root);
    quWFI_createXml(root);
    quSample_createXml(root);
    plOptions_createXml(root);

    const wxString link = plOptions::instance() ? plOptions::instance()->getLink0() : wxString();
    wxString linkWhy;
    if (!link.empty() && !linkXml(link, &linkWhy))
        setWhy(why, "the linked protocol " + link + " was not added: " + linkWhy);

    refreshChecklists();
    return true;
}

bool quPrintM::linkXml(const wxString& path, wxString* why)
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

bool quPrintM::writeXml(const wxString& path, wxString* why)
{
    g_cLog.line("quPrintM::writeXml(): begin");
    TiXmlDocument doc;
    quPrint_buildXml(doc);
    wxString reason;
    const bool saved = quXmlSaveFile(doc, path, &reason);
    if (!saved)
    {
        g_cLog.line("quPrintM::writeXml(): %s not saved: %s", quLogText(path).c_str(),
                    quLogText(reason).c_str());
        setWhy(why, reason);
    }
    g_cLog.line("quPrintM::writeXML(): end");
    return saved;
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
    plOptions_writeXml(*root);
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

bool quPrint_createXml(const wxString& path, wxString* why)
{
    return quPrintM::instance().createXml(path, why);
}

bool quPrint_writeXml(const wxString& path, wxString* why)
{
    return quPrintM::instance().writeXml(path, why);
}

bool quPrint_linkXml(const wxString& path, wxString* why)
{
    return quPrintM::instance().linkXml(path, why);
}

void quPrint_resetAll()
{
    quGownM::resetAll();
    quSurfaceM::resetAll();
    quAirM::resetAll();
    quWFIM::resetAll();
    quSampleM::resetAll();
    if (plOptions::instance())
        plOptions::instance()->useDefaultVals();
    plSurface_refresh();
    plGown_refresh();
    plAir_refresh();
    plWFI_refresh();
    plSample_refresh();
}
