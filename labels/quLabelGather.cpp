// create() on the document: its options, its paper and the ticks of its
// records are taken once, then the rules run on those values.
#include "labels/quPrintM.h"
#include "model/quLists.h"
#include "model/quProtocol.h"

namespace
{
// The ticks of a kind's four columns, one per record of the column's list.
template <class List>
void gatherTicks(quLabelInputs& in, quLabelInputs::Kind kind)
{
    for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
        in.ticks[kind][c] = List::instance(c)->getChecks();
}
} // namespace

quLabelInputs quPrintM::gatherInputs()
{
    quLabelInputs in;
    static_cast<quOptions&>(in) = quProtocol_options();
    in.paper = quProtocol_paper();
    gatherTicks<quSurfaceM>(in, quLabelInputs::SURFACE);
    gatherTicks<quAirM>(in, quLabelInputs::AIR);
    gatherTicks<quWFIM>(in, quLabelInputs::WFI);
    gatherTicks<quSampleM>(in, quLabelInputs::SAMPLE);
    gatherTicks<quGownM>(in, quLabelInputs::GOWN);
    return in;
}

bool quPrintM::create()
{
    return create(gatherInputs());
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

bool quPrintM::createXml(const wxString& path, wxString* why)
{
    reset();
    return quPrint_createXml(path, why);
}

bool quPrintM::writeXml(const wxString& path, wxString* why)
{
    return quPrint_writeXml(path, why);
}

bool quPrintM::linkXml(const wxString& path, wxString* why)
{
    return quPrint_linkXml(path, why);
}

bool quPrint_create()
{
    return quPrintM::instance().create();
}
