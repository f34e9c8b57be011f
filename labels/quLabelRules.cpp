// Label generation: the rules that turn the ticked records and the options
// into the ordered label list.
#include "core/quXml.h"
#include "labels/quPrintM.h"
#include "model/quDocument.h"

namespace
{
// Calls fn(record) for every ticked row of a column that has a record, in
// row order. The five kinds share this walk; only their labels differ.
// `point` names the row while fn makes its labels.
template <class List, class Fn>
void forEachTicked(const quDocument* document, const quLabelInputs& in, int column, quPrint::Point& point, Fn&& fn)
{
    if (!document)
        return;
    const List& list = document->list<List>(column);
    const int count = list.size();
    for (int i = 0; i < count; ++i)
    {
        if (!in.isChecked(List::s_kind, column, i))
            continue;
        if (const auto* record = list.get(i))
        {
            point = {List::s_kind, column, i};
            fn(*record);
        }
    }
    point = quPrint::Point();
}

// A dated label with up to three left texts and the right text of line 2.
quPrint datedLabel(const wxString& date, const wxString& l0, const wxString& l1,
                   const wxString& l2 = wxString(), const wxString& r2 = wxString())
{
    quPrint label;
    label.setLine0Left(l0);
    label.setLine1Left(l1);
    label.setLine2Left(l2);
    label.setLine2Right(r2);
    label.setDate(date);
    return label;
}

// Blank labels that take a list of `length` labels to the end of its page,
// so that the next label starts a new sheet. The cells the first page leaves
// empty count too. A list that ends exactly at the end of a page (an empty
// list included) gets one whole page of blanks; a paper without cells, none.
int newPageFill(int length, const quPaperValues& paper)
{
    const int cells = paper.cells();
    if (cells == 0)
        return 0;
    const long long used = static_cast<long long>(length) + quPaper_firstPageSkip(paper);
    return cells - static_cast<int>(used % cells);
}

// `count` sets of plates without a name, one label per site text.
void appendUnnamedPlates(quPrintM& list, int count, const wxString* sites, int siteCount,
                         const wxString& date, const wxString& mf)
{
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < siteCount; ++j)
            list.append(datedLabel(date, quPrintM::s_rBlankName, sites[j], wxString(), mf));
}

const char* const MF_MARK = "(MF)";
const char* const ANAEROBE_MARK = "(A)";
} // namespace

wxString quPrintM::dateText() const
{
    return getFormattedDate(m_in.date, m_in.noDay, m_in.noMonth, m_in.noDate);
}

wxString quPrintM::mediaFillMark() const
{
    return m_in.mediaFill ? wxString(MF_MARK) : wxString();
}

void quPrintM::appendBlanks(int count)
{
    // A stopped build adds nothing; a page larger than a build holds stops
    // it at once.
    if (m_bOverflow)
        return;
    if (count > 0 && static_cast<long long>(size()) + count > s_iMaxLabels)
    {
        m_bOverflow = true;
        return;
    }
    const quPrint blank;
    for (int i = 0; i < count; ++i)
        append(blank);
}

bool quPrintM::create(const quDocument& document, const quLabelInputs& inputs)
{
    reset();
    m_pDocument = &document;
    m_in = inputs;
    const int passes = m_in.repeatNumTimes + 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        appendPass();
        if (m_in.repeatOnNewPage)
            appendBlanks(newPageFill(size(), m_in.paper));
        if (m_bOverflow)
            break;
    }
    if (m_bOverflow)
    {
        // Never a cut-off print: a partial round would lose samples.
        reset();
        m_bOverflow = true;
        m_pDocument = nullptr;
        return false;
    }
    m_pDocument = nullptr;
    return true;
}

void quPrintM::appendPass()
{
    // Columns 0 to 3 of a kind, one after the other.
    const auto allColumns = [this](void (quPrintM::*rule)(int)) {
        for (int c = 0; c < quLabelInputs::COLUMNS; ++c)
            (this->*rule)(c);
    };
    allColumns(&quPrintM::createSurface);
    allColumns(&quPrintM::createAir);
    if (m_in.extra)
        createExtraAirs();
    allColumns(&quPrintM::createWFI);
    allColumns(&quPrintM::createSample);
    allColumns(&quPrintM::createGown);
    if (m_in.extra)
    {
        createExtraGowns();
        createRandomGloves();
        createRandomGoggles();
    }
    createGenericSamples();
    createAutoclave();
}

void quPrintM::createSurface(int column)
{
    const wxString date = dateText();
    forEachTicked<quSurfaceM>(m_pDocument, m_in, column, m_point, [&](const quSurface& s) {
        quPrint label;
        label.setLine0Left(s.getLine0());
        label.setLine1Left(s.getLine1());
        label.setLine2Left(s.getLine2());
        label.setLine3Left(s.getLine3());
        label.setLine4Left(s.getLine4());
        label.setLine5Left(s.getLine5());
        if (m_in.mediaFill && s.getMF())
            label.setLine2Right(MF_MARK);
        label.setDate(date);
        append(label);
    });
}

void quPrintM::createAir(int column)
{
    const wxString date = dateText();
    forEachTicked<quAirM>(m_pDocument, m_in, column, m_point, [&](const quAir& a) {
        append(datedLabel(date, a.getLine0(), s_raAir[0], s_raAir[1],
                          m_in.mediaFill && a.getMF() ? wxString(MF_MARK) : wxString()));
    });
}

void quPrintM::createExtraAirs()
{
    const quPrint label = datedLabel(dateText(), s_rBlankAir, s_raAir[0], s_raAir[1], mediaFillMark());
    for (int i = 0; i < m_in.extraAirs; ++i)
        append(label);
}

void quPrintM::createWFI(int column)
{
    const wxString date = dateText();
    forEachTicked<quWFIM>(m_pDocument, m_in, column, m_point, [&](const quWFI& w) {
        const wxString port = w.getPort();
        setWO(w.isWorkOrder());
        switch (w.getUtilSampleType())
        {
        case 0:
            createWFI_MQC(port, date);
            break;
        case 1:
            createWFI_MQC(port, date);
            createWFI_EP(port, date);
            break;
        case 2:
            createWFI_STEAM(port, date);
            break;
        case 3:
            createWFI_drinking(port, date);
            break;
        case 4:
            createWFI_RO(port, date);
            break;
        default:
            break;
        }
    });
}

void quPrintM::createWFI_MQC(const wxString& port, const wxString& date)
{
    const quPrint label = datedLabel(date, getPortWO(port, m_in.wo), s_rWFISample, s_rWFI_MQC);
    append(label);
    append(label);
}

void quPrintM::createWFI_EP(const wxString& port, const wxString& date)
{
    const quPrint label = datedLabel(date, getPortWO(port, m_in.wo), s_rWFISample, s_rWFI_AQC);
    append(label);
    append(label);
    // The EP label always carries the work order number.
    append(datedLabel(date, port + "EP " + m_in.wo, s_rWFISample, s_rWFI_AQC));
}

void quPrintM::createWFI_STEAM(const wxString& port, const wxString& date)
{
    const wxString text = getPortWO(port, m_in.wo);
    const quPrint label = datedLabel(date, text, s_rSteamSample, s_rWFI_AQC);
    for (int i = 0; i < 4; ++i)
        append(label);
    append(datedLabel(date, text, s_rSteamSample, s_rWFI_MQC));
}

void quPrintM::createWFI_drinking(const wxString& port, const wxString& date)
{
    append(datedLabel(date, getPortWO(port, m_in.wo), s_rDrinkingSample, s_rWFI_MQC));
}

void quPrintM::createWFI_RO(const wxString& port, const wxString& date)
{
    append(datedLabel(date, getPortWO(port, m_in.wo), s_rROSample, s_rWFI_MQC));
}

void quPrintM::createSample(int column)
{
    const wxString date = dateText();
    forEachTicked<quSampleM>(m_pDocument, m_in, column, m_point, [&](const quSample& s) {
        quPrint label;
        label.setLine1Left("Lot: " + s.getLot() + "  ");
        label.setLine1Right("Item: " + s.getItem());
        label.setLine2Left(wxString("Init:") + wxString(' ', 12) + (s.getDept() != 0 ? "MQC " : "AQC ") +
                           (s.getStorage() != 0 ? "2-8C" : "RT"));
        label.setLine2Right(date);
        const wxString name = s.getLine0() + " ";
        const int number = s.getNumber();
        for (int k = 1; k <= number; ++k)
        {
            label.setLine0Left(name + quToString(k));
            append(label);
        }
    });
}

void quPrintM::createGown(int column)
{
    const wxString date = dateText();
    const bool exclusive = m_in.anaerobeExclusive();
    const bool doubles = m_in.anaerobeDoubles();
    forEachTicked<quGownM>(m_pDocument, m_in, column, m_point, [&](const quGown& g) {
        const wxString mf = m_in.mediaFill && g.getMF() ? wxString(MF_MARK) : wxString();
        const wxString name = g.getName();
        const wxString plain = exclusive ? mf + ANAEROBE_MARK : mf;
        for (const wxString& site : s_raGown)
            append(datedLabel(date, name, site, wxString(), plain));
        if (doubles)
            for (const wxString& site : s_raGown)
                append(datedLabel(date, name, site, wxString(), mf + ANAEROBE_MARK));
    });
}

void quPrintM::createExtraGowns()
{
    appendUnnamedPlates(*this, m_in.extraGowns, s_raGown, 7, dateText(), mediaFillMark());
}

void quPrintM::createRandomGloves()
{
    appendUnnamedPlates(*this, m_in.randomGloves, s_raGlove, 2, dateText(), mediaFillMark());
}

void quPrintM::createRandomGoggles()
{
    appendUnnamedPlates(*this, m_in.randomGoggles, &s_rGoggle, 1, dateText(), mediaFillMark());
}

// A count times the cells of a sheet, held at a number far beyond what a
// build may hold instead of overflowing.
static long long perSheet(long long count, int cells)
{
    const long long beyond = 4LL * quPrintM::s_iMaxLabels;
    if (count <= 0 || cells <= 0)
        return 0;
    return count > beyond / cells ? beyond : count * cells;
}

void quPrintM::createGenericSamples()
{
    long long n = m_in.genericSampleNum;
    const bool threeLines = m_in.paper.labelLines <= 5;
    if (m_in.genericSampleChoice == 1)
    {
        n = perSheet(n, m_in.paper.cells());
        if (threeLines)
            n /= 2;
    }
    // More labels than a build holds stop it at once, not after a million.
    if (n > 0 && size() + (threeLines ? 2 * n : n) > s_iMaxLabels)
    {
        m_bOverflow = true;
        return;
    }
    for (long long i = 0; i < n && !m_bOverflow; ++i)
    {
        if (threeLines)
            createGenericSample3();
        else
            createGenericSample6();
    }
}

void quPrintM::createGenericSample3()
{
    quPrint first;
    quPrint second;
    for (int line = 0; line < 3; ++line)
    {
        first.setLineLeft(line, s_raGenericSample[line]);
        second.setLineLeft(line, s_raGenericSample[line + 3]);
    }
    append(first);
    append(second);
}

void quPrintM::createGenericSample6()
{
    quPrint form;
    for (int line = 0; line < quPrint::LINES; ++line)
        form.setLineLeft(line, s_raGenericSample[line]);
    append(form);
}

void quPrintM::createAutoclave()
{
    long long n = m_in.autoclaveLabelNum;
    if (m_in.autoclaveLabelMode == 1)
        n = perSheet(n, m_in.paper.cells());
    if (n <= 0)
        return;
    if (size() + n > s_iMaxLabels)
    {
        m_bOverflow = true;
        return;
    }
    const wxString exp = "Exp Date: " + getAutoclaveExpDate(m_in.autoclaveExpDate);
    quPrint label;
    label.setLine0Left("Code: " + m_in.autoclaveCode);
    if (m_in.autoclaveSterDate)
    {
        label.setLine1Left("Ster Date: " + getAutoclaveSterDate(m_in.autoclaveExpDate));
        label.setLine2Left(exp);
    }
    else
    {
        label.setLine1Left(exp);
    }
    for (long long i = 0; i < n && !m_bOverflow; ++i)
        append(label);
}
