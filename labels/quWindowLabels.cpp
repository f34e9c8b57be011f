// The window's label list and document: create() on the document's values,
// and the protocol operations of the window, which empty its label list.
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

quLabelInputs quPrintM::gatherInputs(const quDocument& document)
{
    quLabelInputs in;
    // Assigns only the quOptions base of the inputs; the paper and the ticks are filled in
    // separately below.
    static_cast<quOptions&>(in) = document.options;
    in.paper = document.paper;
    // The lists differ in type from kind to kind, so visitKind passes them to a generic lambda;
    // column 2 of a kind lands in ticks[kind][2].
    for (const quKindInfo& kind : quKinds())
        document.visitKind(kind.kind, [&](const auto& lists) {
            for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
                in.ticks[kind.kind][c] = lists[c].getChecks();
        });
    return in;
}

bool quPrintM::create(const quDocument& document)
{
    return create(document, gatherInputs(document));
}

bool quPrintM::create()
{
    return create(quDocument_window());
}

// Takes the caller's options, paper and ticks in place of those gatherInputs() would read from the
// window's document.
bool quPrintM::create(const quLabelInputs& inputs)
{
    return create(quDocument_window(), inputs);
}

wxString quPrintM::getFormattedDate() const
{
    const quOptions& o = quProtocol_options();
    return getFormattedDate(o.date, o.noDay, o.noMonth, o.noDate);
}

wxString quPrintM::getAutoclaveExpDate() const
{
    return getAutoclaveExpDate(quProtocol_options().autoclaveExpDate);
}

wxString quPrintM::getAutoclaveSterDate() const
{
    return getAutoclaveSterDate(quProtocol_options().autoclaveExpDate);
}

wxString quPrintM::getPortWO(const wxString& port) const
{
    return getPortWO(port, quProtocol_options().wo);
}

bool quPrint_create()
{
    return quPrintM::instance().create();
}

namespace
{
// Raised before the load starts, so failed loads count too.
int s_loads = 0;
} // namespace

int quPrint_loadCount()
{
    return s_loads;
}

bool quPrint_createXml(const wxString& path, wxString* why, quFileStamp* stamp)
{
    // Nothing built from the document before the load prints after it.
    ++s_loads;
    quPrintM::instance().reset();
    const bool loaded = quDocument_window().load(path, why, stamp);
    // Sent after a failed load as well, since load() has emptied the lists by then.
    quProtocol_changed(quDOC_LOADED);
    return loaded;
}

bool quPrint_writeXml(const wxString& path, wxString* why, quFileStamp* stamp)
{
    return quDocument_window().save(path, why, stamp);
}

bool quPrint_linkXml(const wxString& path, wxString* why)
{
    // Adds to the records already there and puts the lists back if reading fails; unlike
    // quDocument::link(), it leaves options.link0 as it was.
    return quDocument_window().addLinked(path, why);
}

void quPrint_resetAll()
{
    // clear() does not touch the document's file name or stamp.
    quDocument_window().clear();
    quProtocol_changed(quDOC_CLEARED);
}

void quPrint_buildXml(TiXmlDocument& doc)
{
    quDocument_window().buildXml(doc);
}

std::string quPrint_editedContent()
{
    // The XML leaves out "check" elements and the "notebook_page" option, so changing only those
    // gives the same text.
    return quDocument_window().editedContent();
}
