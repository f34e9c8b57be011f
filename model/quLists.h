#pragma once
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tinyxml.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "model/quKinds.h"
#include "model/quRecords.h"

// The record lists: every kind of sampling point lives in four ordered lists,
// one per column (0 to 3). The column number names the list's elements in a
// protocol file (the kind's element name followed by the digit, "quGown2")
// and orders printing. A document (model/quDocument.h) holds the twenty
// lists of a protocol.
//
// quRecordList<T, L> holds the behaviour all five kinds share; L is the
// kind's list class, which supplies its kind (s_kind, whose row of the kind
// table gives the element name), its placeholder record (placeholder()) and
// its own names for the shared operations. A list holds its records by
// value: copying a list copies them.
//
// After construction and after reset() a list holds exactly one record, a
// blank placeholder; loading and linking fill that placeholder before they
// append, so an empty column still shows one empty line.
template <class T, class L>
class quRecordList
{
public:
    using Record = T;

    quRecordList() { reset(); }

    // The list of column 1, 2 or 3 of the document the window shows, and of
    // column 0 for any other value; the column number is stamped into the
    // list returned. Never null. Code below the window works on the
    // document it is given instead.
    static L* instance(int column);

    void setInstance(int column) { m_iInstance = column; }
    int getInstance() const { return m_iInstance; }

    int size() const { return static_cast<int>(m_records.size()); }
    bool legal(int index) const { return index >= 0 && index < size(); }
    // The record at `index`, null for an illegal index. The pointer holds
    // until the list changes.
    T* get(int index) { return legal(index) ? &m_records[index] : nullptr; }
    const T* get(int index) const { return legal(index) ? &m_records[index] : nullptr; }

    // Deletes the record at a legal index; the others keep their order.
    void free(int index)
    {
        if (legal(index))
            m_records.erase(m_records.begin() + index);
    }

    void setCheck(int index, bool check)
    {
        if (T* record = get(index))
            record->setCheck(check);
    }
    void setCheckAll(bool check)
    {
        for (T& record : m_records)
            record.setCheck(check);
    }
    std::vector<bool> getChecks() const
    {
        std::vector<bool> checks;
        checks.reserve(m_records.size());
        for (const T& record : m_records)
            checks.push_back(record.isCheck());
        return checks;
    }

    // Deletes every record and adds the placeholder.
    void reset()
    {
        m_records.clear();
        m_records.push_back(L::placeholder());
    }

    // Reads the list's elements of `root` into the list, after a reset.
    // False (list left with its placeholder) for a null root or when `root`
    // has no element of the list's name.
    bool createXml(const TiXmlElement* root)
    {
        reset();
        return readElements(root, false);
    }

    // Adds the records of the list's elements of `root` as linked records.
    // False and no change for a null root or no element of the list's name.
    bool linkXml(const TiXmlElement* root) { return readElements(root, true); }

    // Reads one element of the list's name as the next record (a linked one
    // with `link`); the first fills the placeholder of a list just reset. A
    // linked record fills only a record that prints nothing (onlyUnticked):
    // the protocol's own ticked points print with a link as without one,
    // also the blank ones (an air position without a name still has its
    // plate).
    void readElement(const TiXmlElement& element, bool link)
    {
        if (!(link ? onlyUnticked() : onlyBlank()))
            m_records.emplace_back();
        T& record = m_records.back();
        record.createXml(&element);
        if (link)
            record.setLink(true);
    }

    // Appends one element per record that is not linked, in list order.
    void writeXml(TiXmlElement& root) const
    {
        const std::string name = elementName();
        for (const T& record : m_records)
        {
            if (record.isLink())
                continue;
            TiXmlElement* element = new TiXmlElement(name.c_str());
            root.LinkEndChild(element);
            record.writeXml(*element);
        }
    }

    // Whether the list holds only a blank record (the placeholder of a list
    // just reset).
    bool onlyBlank() const { return m_records.size() == 1 && m_records[0].isBlank(); }
    // Whether the list holds only a blank record that is not ticked: one
    // that prints nothing, which a linked record may take the place of.
    bool onlyUnticked() const { return onlyBlank() && !m_records[0].isCheck(); }
    // Keeps the first `count` records, undoing what readElement added since
    // the list had `count`. `only`, when given, is the one record the list
    // held then (which a linked record may have filled): the list holds it
    // alone again.
    void keepFirst(int count, const T* only = nullptr)
    {
        if (only)
            m_records.assign(1, *only);
        else if (count >= 0 && count < size())
            m_records.erase(m_records.begin() + count, m_records.end());
    }

    // Deletes every linked record; the list may end up empty.
    void removeLinks()
    {
        m_records.erase(std::remove_if(m_records.begin(), m_records.end(), [](const T& r) { return r.isLink(); }),
                        m_records.end());
    }

    // The element name of this list: the kind's element name and the column
    // digit.
    std::string elementName() const { return quKindOf(L::s_kind).element + std::to_string(m_iInstance); }

protected:
    // Inserts `record` before the record at a legal `pos`, otherwise at the
    // end; returns the index it now has.
    int insert(int pos, const T& record)
    {
        if (!legal(pos))
            pos = size();
        m_records.insert(m_records.begin() + pos, record);
        return pos;
    }

    // Applies `change` to the record at a legal index.
    template <class F>
    void update(int index, F change)
    {
        if (T* record = get(index))
            change(*record);
    }

    // Swaps the record at a legal index > 0 with the one before it.
    void up(int index)
    {
        if (index > 0 && legal(index))
            std::swap(m_records[index], m_records[index - 1]);
    }
    // Swaps the record at a legal index < size() - 1 with the one after it.
    void down(int index)
    {
        if (legal(index) && index < size() - 1)
            std::swap(m_records[index], m_records[index + 1]);
    }

    // One value of each record, in list order.
    template <class G>
    wxArrayString texts(G getter) const
    {
        wxArrayString result;
        for (const T& record : m_records)
            result.Add((record.*getter)());
        return result;
    }

    // A value of the record at `index`; empty, false or 0 for an illegal index.
    template <class G>
    auto value(int index, G getter) const
    {
        using V = std::decay_t<decltype((std::declval<const T&>().*getter)())>;
        const T* record = get(index);
        return record ? (record->*getter)() : V();
    }

    // Written to the run log when a load or link finds nothing to read;
    // `noRoot` tells a null root from a root without the list's elements.
    static void logNothingToRead(bool /*noRoot*/) {}

    std::vector<T> m_records;

private:
    bool readElements(const TiXmlElement* root, bool link)
    {
        if (!root)
        {
            L::logNothingToRead(true);
            return false;
        }
        const std::string name = elementName();
        const TiXmlElement* element = root->FirstChildElement(name.c_str());
        if (!element)
        {
            L::logNothingToRead(false);
            return false;
        }
        for (; element; element = element->NextSiblingElement(name.c_str()))
            readElement(*element, link);
        return true;
    }

    int m_iInstance = 0;
};

// The list of `column` of the window's document (model/quDocument.cpp).
template <class L>
L& quDocument_windowList(int column);

template <class T, class L>
L* quRecordList<T, L>::instance(int column)
{
    if (column < 1 || column > 3)
        column = 0;
    L* list = &quDocument_windowList<L>(column);
    list->setInstance(column);
    return list;
}

class quSurfaceM : public quRecordList<quSurface, quSurfaceM>
{
public:
    static constexpr quKind s_kind = quKIND_SURFACE;
    static quSurface placeholder();

    int getSurfaceNum() const { return size(); }
    // Writes the six lines to the run log, then inserts the new record.
    void createSurface(int pos, const wxString& line0, const wxString& line1, const wxString& line2,
                       const wxString& line3, const wxString& line4, const wxString& line5, bool mf,
                       bool link, bool check);
    void setSurface(int index, const wxString& line0, const wxString& line1, const wxString& line2,
                    const wxString& line3, const wxString& line4, const wxString& line5, bool mf,
                    bool link);
    void surfaceUp(int index) { up(index); }
    void surfaceDown(int index) { down(index); }
    wxArrayString getLine0s() const { return texts(&quSurface::getLine0); }
    wxArrayString getLine1s() const { return texts(&quSurface::getLine1); }
    wxString getLine0(int index) const { return value(index, &quSurface::getLine0); }
};

class quGownM : public quRecordList<quGown, quGownM>
{
public:
    static constexpr quKind s_kind = quKIND_GOWN;
    static quGown placeholder() { return quGown(); }

    int getGownNum() const { return size(); }
    void add(int pos, const wxString& name, bool mf, bool link, bool check);
    void set(int index, const wxString& name, bool mf, bool link);
    void gownUp(int index) { up(index); }
    void gownDown(int index) { down(index); }
    wxArrayString getNames() const { return texts(&quGown::getName); }
    wxString getName(int index) const { return value(index, &quGown::getName); }
    // Stable bubble sort on the names, compared character by character and
    // case-sensitively (capitals before small letters); descending when true.
    void sort(bool descending);
};

class quAirM : public quRecordList<quAir, quAirM>
{
public:
    static constexpr quKind s_kind = quKIND_AIR;
    static quAir placeholder() { return quAir(); }
    static void logNothingToRead(bool noRoot);

    int getAirNum() const { return size(); }
    // The new record is never linked.
    void createAir(int pos, const wxString& line0, bool mf, bool check);
    void setAir(int index, const wxString& line0, bool mf);
    void airUp(int index) { up(index); }
    void airDown(int index) { down(index); }
    wxArrayString getLine0s() const { return texts(&quAir::getLine0); }
    wxString getLine0(int index) const { return value(index, &quAir::getLine0); }
};

class quWFIM : public quRecordList<quWFI, quWFIM>
{
public:
    static constexpr quKind s_kind = quKIND_WFI;
    static quWFI placeholder() { return quWFI(); }

    int getWFINum() const { return size(); }
    void add(int pos, const wxString& port, int type, bool workOrder, bool link, bool check);
    void set(int index, const wxString& port, int type, bool workOrder, bool link);
    void wfiUp(int index) { up(index); }
    void wfiDown(int index) { down(index); }
    wxArrayString getPorts() const { return texts(&quWFI::getPort); }
    wxString getPort(int index) const { return value(index, &quWFI::getPort); }
    bool getLink(int index) const { return value(index, &quWFI::isLink); }
    bool getWorkOrder(int index) const { return value(index, &quWFI::isWorkOrder); }
    int getUtilSampleType(int index) const { return value(index, &quWFI::getUtilSampleType); }
};

class quSampleM : public quRecordList<quSample, quSampleM>
{
public:
    static constexpr quKind s_kind = quKIND_SAMPLE;
    static quSample placeholder();

    int getSampleNum() const { return size(); }
    void createSample(int pos, const wxString& line0, const wxString& lot, const wxString& item,
                      int dept, int storage, int number, bool link, bool check);
    void setSample(int index, const wxString& line0, const wxString& lot, const wxString& item,
                   int dept, int storage, int number, bool link);
    void sampleUp(int index) { up(index); }
    void sampleDown(int index) { down(index); }
    wxArrayString getLine0s() const { return texts(&quSample::getLine0); }
    wxString getLine0(int index) const { return value(index, &quSample::getLine0); }
};

// Each applies the operation to the kind's lists of columns 0, 1, 2 and 3 of
// the window's document, in this order.
void quSurface_createXml(const TiXmlElement* root);
void quSurface_linkXml(const TiXmlElement* root);
void quSurface_writeXml(TiXmlElement& root);
void quSurface_removeLinks();
void quGown_createXml(const TiXmlElement* root);
void quGown_linkXml(const TiXmlElement* root);
void quGown_writeXml(TiXmlElement& root);
void quGown_removeLinks();
void quAir_createXml(const TiXmlElement* root);
void quAir_linkXml(const TiXmlElement* root);
void quAir_writeXml(TiXmlElement& root);
void quAir_removeLinks();
void quWFI_createXml(const TiXmlElement* root);
void quWFI_linkXml(const TiXmlElement* root);
void quWFI_writeXml(TiXmlElement& root);
void quWFI_removeLinks();
void quSample_createXml(const TiXmlElement* root);
void quSample_linkXml(const TiXmlElement* root);
void quSample_writeXml(TiXmlElement& root);
void quSample_removeLinks();
