/*
 * Creates, edits and sorts the records of the list classes, on top of the insert() and update() of
 * quRecordList. A create or add method puts only the tick into a new record, inserts it, and hands
 * the index it got to the matching set method, which writes the other values. The set methods do
 * not touch the tick, so editing a point keeps it.
 */
#include "model/quLists.h"

#include "core/CXLog.h"
#include "core/quText.h"

// Used by reset() for the one record of an emptied list. createSurface starts from a plain
// quSurface instead and takes MF from its argument.
quSurface quSurfaceM::placeholder()
{
    quSurface record;
    record.setMF(true);
    return record;
}

void quSurfaceM::createSurface(int pos, const wxString& line0, const wxString& line1,
                               const wxString& line2, const wxString& line3, const wxString& line4,
                               const wxString& line5, bool mf, bool link, bool check)
{
    const wxString lines[6] = {line0, line1, line2, line3, line4, line5};
    for (int i = 0; i < 6; ++i)
        g_cLog.line("createSurface: lines%i: %s", i, quLogText(lines[i]).c_str());
    quSurface record;
    record.setCheck(check);
    // insert() returns the index the record really got: with three records, pos -1 appends and
    // gives 3, and setSurface then fills that record.
    setSurface(insert(pos, record), line0, line1, line2, line3, line4, line5, mf, link);
}

void quSurfaceM::setSurface(int index, const wxString& line0, const wxString& line1,
                            const wxString& line2, const wxString& line3, const wxString& line4,
                            const wxString& line5, bool mf, bool link)
{
    // For an illegal index update() does not call the lambda, and the list stays unchanged.
    update(index, [&](quSurface& record) {
        const wxString lines[6] = {line0, line1, line2, line3, line4, line5};
        for (int i = 0; i < 6; ++i)
            record.setLine(i, lines[i]);
        record.setMF(mf);
        record.setLink(link);
    });
}

void quGownM::add(int pos, const wxString& name, bool mf, bool link, bool check)
{
    quGown record;
    record.setCheck(check);
    set(insert(pos, record), name, mf, link);
}

void quGownM::set(int index, const wxString& name, bool mf, bool link)
{
    update(index, [&](quGown& record) {
        record.setName(name);
        record.setMF(mf);
        record.setLink(link);
    });
}

void quGownM::sort(bool descending)
{
    const int n = size();
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
        {
            const int order = m_records[i].getName().Cmp(m_records[i + 1].getName());
            // Strict comparisons leave equal names in their order. Ascending, "b", "B", "a"
            // becomes "B", "a", "b" in the first pass; later passes change nothing.
            if (descending ? order < 0 : order > 0)
                std::swap(m_records[i], m_records[i + 1]);
        }
}

// quRecordList calls this as L::logNothingToRead, so it hides the silent base version without
// being virtual.
void quAirM::logNothingToRead(bool noRoot)
{
    if (noRoot)
        g_cLog.line("quAirM::createXml: NO SAMPLE ELEMENTS!");
    else
        g_cLog.line("quAirM::createXML: NO AIR ELEMENTS!");
}

void quAirM::createAir(int pos, const wxString& line0, bool mf, bool check)
{
    quAir record;
    record.setCheck(check);
    setAir(insert(pos, record), line0, mf);
}

// Takes no link argument, unlike the other set methods: a linked air record stays linked when
// edited, and writeXml still leaves it out.
void quAirM::setAir(int index, const wxString& line0, bool mf)
{
    update(index, [&](quAir& record) {
        record.setLine0(line0);
        record.setMF(mf);
    });
}

void quWFIM::add(int pos, const wxString& port, int type, bool workOrder, bool link, bool check)
{
    quWFI record;
    record.setCheck(check);
    set(insert(pos, record), port, type, workOrder, link);
}

void quWFIM::set(int index, const wxString& port, int type, bool workOrder, bool link)
{
    update(index, [&](quWFI& record) {
        record.setPort(port);
        record.setUtilSampleType(type);
        record.setWorkOrder(workOrder);
        record.setLink(link);
    });
}

// A blank sample line starts with number 1; createSample overwrites the number with its own
// argument.
quSample quSampleM::placeholder()
{
    quSample record;
    record.setNumber(1);
    return record;
}

void quSampleM::createSample(int pos, const wxString& line0, const wxString& lot,
                             const wxString& item, int dept, int storage, int number, bool link,
                             bool check)
{
    quSample record;
    record.setCheck(check);
    setSample(insert(pos, record), line0, lot, item, dept, storage, number, link);
}

void quSampleM::setSample(int index, const wxString& line0, const wxString& lot,
                          const wxString& item, int dept, int storage, int number, bool link)
{
    update(index, [&](quSample& record) {
        record.setLine0(line0);
        record.setLot(lot);
        record.setItem(item);
        record.setDept(dept);
        record.setStorage(storage);
        record.setNumber(number);
        record.setLink(link);
    });
}
