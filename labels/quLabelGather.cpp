// create() on the windows: the options page, the paper page and the ticks of
// the checklist columns are read once, then the rules run on those values.
#include "labels/quPrintM.h"
#include "model/quLists.h"
#include "panels/plChecklists.h"
#include "panels/plOptions.h"
#include "print/plPaper.h"

namespace
{
// The ticks of a kind's four columns, one per record of the column's list.
// Columns that do not exist (yet) tick nothing.
template <class Column, class List>
void gatherTicks(quLabelInputs& in, quLabelInputs::Kind kind)
{
    for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
    {
        std::vector<bool>& ticks = in.ticks[kind][c];
        ticks.clear();
        const Column* column = Column::instance(c);
        if (!column)
            continue;
        const int rows = List::instance(c)->size();
        ticks.reserve(rows);
        for (int i = 0; i < rows; ++i)
            ticks.push_back(column->isChecked(i));
    }
}
} // namespace

quLabelInputs quPrintM::gatherInputs()
{
    quLabelInputs in;
    in.date = plOptions_getDate();
    in.noDay = plOptions_getNoDay();
    in.noMonth = plOptions_getNoMonth();
    in.noDate = plOptions_getNoDate();
    in.mediaFill = plOptions_getMediaFill();
    in.extra = plOptions_getExtra();
    in.anaerobeChoice = plOptions_anaerobeDoubles() ? 1 : plOptions_anaerobeExclusive() ? 2 : 0;
    in.wo = plOptions_getWO();
    in.autoclaveCode = plOptions_getAutoclaveCode();
    in.autoclaveExpDate = plOptions_getAutoclaveExpDate();
    in.autoclaveLabelNum = plOptions_getAutoclaveNum();
    in.autoclaveLabelMode = plOptions_getAutoclaveLabelMode();
    in.autoclaveSterDate = plOptions_shouldAutoclaveSterDate();
    in.genericSampleNum = plOptions_getGenericSampleNum();
    in.genericSampleChoice = plOptions_getGenericSampleChoice();
    in.repeatNumTimes = plOptions_getRepeatNumTimes();
    in.repeatOnNewPage = plOptions_shouldRepeatOnNewPage();
    if (const plOptions* options = plOptions::instance())
    {
        in.extraAirs = options->getExtraAirs();
        in.extraGowns = options->getExtraGowns();
        in.randomGloves = options->getRandomGloves();
        in.randomGoggles = options->getRandomGoggles();
    }
    in.paper = plPaper_getValues();

    gatherTicks<plSurface, quSurfaceM>(in, quLabelInputs::SURFACE);
    gatherTicks<plAir, quAirM>(in, quLabelInputs::AIR);
    gatherTicks<plWFI, quWFIM>(in, quLabelInputs::WFI);
    gatherTicks<plSample, quSampleM>(in, quLabelInputs::SAMPLE);
    gatherTicks<plGown, quGownM>(in, quLabelInputs::GOWN);
    return in;
}

bool quPrintM::create()
{
    return create(gatherInputs());
}

wxString quPrintM::getFormattedDate() const
{
    return getFormattedDate(plOptions_getDate(), plOptions_getNoDay(), plOptions_getNoMonth(), plOptions_getNoDate());
}

wxString quPrintM::getAutoclaveExpDate() const
{
    return getAutoclaveExpDate(plOptions_getAutoclaveExpDate());
}

wxString quPrintM::getAutoclaveSterDate() const
{
    return getAutoclaveSterDate(plOptions_getAutoclaveExpDate());
}

wxString quPrintM::getPortWO(const wxString& port) const
{
    return getPortWO(port, plOptions_getWO());
}

bool quPrint_create()
{
    return quPrintM::instance().create();
}
