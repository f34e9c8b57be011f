#pragma once
#include <string>
#include <type_traits>

#include <tinyxml.h>
#include <wx/string.h>

#include "core/quXml.h"

// The five kinds of sampling point. Each record is a plain value owned by
// its list (model/quLists.h) and reads and writes its own element of the
// protocol file.
//
// What the kinds share lives in quRecord<T>: the tick for printing, the link
// flag (the record came from a linked protocol; never stored) and the XML
// reading and writing. Each kind names its stored fields once, in file order,
// in a static `fields(record, visit)`; writing and reading both walk it.
//
// Reading: every stored field is assigned from the first child of its name,
// or from the value a missing child stands for: empty text, 0, and true for
// every flag. The link flag keeps the value it had.

// The longest text a field of a protocol holds (a record's text or an
// option's), in characters: far above any label. Loading refuses a longer
// one, saving does not write one.
constexpr int quFieldMaxChars = 10000;

// What a child element of a record is to the record: a stored text, a stored
// number or flag, or nothing it reads.
enum class quFieldType
{
    NONE,
    TEXT,
    VALUE
};

namespace quRecordXml
{
// Value of a stored field when its child (or the child's "val") is missing.
inline wxString read(const char* key, const TiXmlElement* e, const wxString&)
{
    return quXmlGetFirst_wxString(key, e, wxString());
}
inline int read(const char* key, const TiXmlElement* e, int)
{
    return quXmlGetFirst_S32(key, e, 0);
}
inline bool read(const char* key, const TiXmlElement* e, bool)
{
    return quXmlGetFirst_bool(key, e, true);
}
} // namespace quRecordXml

template <class T>
class quRecord
{
public:
    bool isCheck() const { return m_bCheck; }
    void setCheck(bool check) { m_bCheck = check; }
    bool isLink() const { return m_bLink; }
    void setLink(bool link) { m_bLink = link; }

    // Copies every field, flags included.
    void copy(const T& other) { self() = other; }
    // Back to the state of a new record.
    void reset() { self() = T(); }

    // Appends one child per stored field, in file order.
    void writeXml(TiXmlElement& element) const
    {
        T::fields(static_cast<const T&>(*this), [&element](const char* key, const auto& value) {
            quXmlSetFirst(key, element, value);
        });
    }

    // What the child named `key` of a record's element is to this kind.
    static quFieldType fieldType(const std::string& key)
    {
        T record;
        quFieldType type = quFieldType::NONE;
        T::fields(record, [&key, &type](const char* name, auto& value) {
            if (type == quFieldType::NONE && key == name)
                type = std::is_same<std::decay_t<decltype(value)>, wxString>::value ? quFieldType::TEXT
                                                                                    : quFieldType::VALUE;
        });
        return type;
    }

    // Reads the stored fields from the children of `element`; false and no
    // change for a null element.
    bool createXml(const TiXmlElement* element)
    {
        if (!element)
            return false;
        T::fields(self(), [element](const char* key, auto& value) {
            value = quRecordXml::read(key, element, value);
        });
        return true;
    }

protected:
    bool m_bCheck = false;
    bool m_bLink = false;

private:
    T& self() { return static_cast<T&>(*this); }
};

// The media-fill flag of surfaces, gowns and air positions.
class quMediaFill
{
public:
    bool getMF() const { return m_bMF; }
    void setMF(bool mf) { m_bMF = mf; }

protected:
    bool m_bMF = false;
};

// A surface contact-plate site: six text lines printed on the label.
class quSurface : public quRecord<quSurface>, public quMediaFill
{
public:
    wxString getLine0() const { return m_sLine[0]; }
    wxString getLine1() const { return m_sLine[1]; }
    wxString getLine2() const { return m_sLine[2]; }
    wxString getLine3() const { return m_sLine[3]; }
    wxString getLine4() const { return m_sLine[4]; }
    wxString getLine5() const { return m_sLine[5]; }
    void setLine0(const wxString& text) { m_sLine[0] = text; }
    void setLine1(const wxString& text) { m_sLine[1] = text; }
    void setLine2(const wxString& text) { m_sLine[2] = text; }
    void setLine3(const wxString& text) { m_sLine[3] = text; }
    void setLine4(const wxString& text) { m_sLine[4] = text; }
    void setLine5(const wxString& text) { m_sLine[5] = text; }
    // Line `i` (0 to 5); empty for any other index.
    wxString getLine(int i) const { return i >= 0 && i < 6 ? m_sLine[i] : wxString(); }
    void setLine(int i, const wxString& text)
    {
        if (i >= 0 && i < 6)
            m_sLine[i] = text;
    }

    bool isBlank() const;

    template <class R, class V>
    static void fields(R& r, V&& visit)
    {
        static const char* const keys[6] = {"line0", "line1", "line2", "line3", "line4", "line5"};
        for (int i = 0; i < 6; ++i)
            visit(keys[i], r.m_sLine[i]);
        visit("check", r.m_bCheck);
        visit("mf", r.m_bMF);
    }

private:
    wxString m_sLine[6];
};

// A gown (personnel) sampling site.
class quGown : public quRecord<quGown>, public quMediaFill
{
public:
    wxString getName() const { return m_sName; }
    void setName(const wxString& name) { m_sName = name; }

    bool isBlank() const { return m_sName.empty(); }

    template <class R, class V>
    static void fields(R& r, V&& visit)
    {
        visit("name", r.m_sName);
        visit("check", r.m_bCheck);
        visit("mf", r.m_bMF);
    }

private:
    wxString m_sName;
};

// An air sampling position.
class quAir : public quRecord<quAir>, public quMediaFill
{
public:
    wxString getLine0() const { return m_sLine0; }
    void setLine0(const wxString& text) { m_sLine0 = text; }
    bool getLink() const { return isLink(); }

    bool isBlank() const { return m_sLine0.empty(); }

    template <class R, class V>
    static void fields(R& r, V&& visit)
    {
        visit("line0", r.m_sLine0);
        visit("check", r.m_bCheck);
        visit("mf", r.m_bMF);
    }

private:
    wxString m_sLine0;
};

// A water or clean-steam port. The utility sample type follows the water
// editor's choice: 0 WFI MQC, 1 WFI Full EP, 2 Clean Steam, 3 Drinking Water,
// 4 RO Sample.
class quWFI : public quRecord<quWFI>
{
public:
    wxString getPort() const { return m_sPort; }
    void setPort(const wxString& port) { m_sPort = port; }
    int getUtilSampleType() const { return m_iUtilSampleType; }
    void setUtilSampleType(int type) { m_iUtilSampleType = type; }
    bool isWorkOrder() const { return m_bWorkOrder; }
    void setWorkOrder(bool workOrder) { m_bWorkOrder = workOrder; }

    bool isBlank() const { return m_sPort.empty() && m_iUtilSampleType == 0; }

    template <class R, class V>
    static void fields(R& r, V&& visit)
    {
        visit("port", r.m_sPort);
        visit("util_sample_type", r.m_iUtilSampleType);
        visit("check", r.m_bCheck);
        visit("work_order", r.m_bWorkOrder);
    }

private:
    wxString m_sPort;
    int m_iUtilSampleType = 0;
    bool m_bWorkOrder = true;
};

// A generic liquid sample. Department 0 is "AQC", any other "MQC"; storage 0
// is "RT", any other "2-8C"; `number` labels are printed, numbered from 1.
class quSample : public quRecord<quSample>
{
public:
    wxString getLine0() const { return m_sLine0; }
    void setLine0(const wxString& text) { m_sLine0 = text; }
    wxString getLot() const { return m_sLot; }
    void setLot(const wxString& lot) { m_sLot = lot; }
    wxString getItem() const { return m_sItem; }
    void setItem(const wxString& item) { m_sItem = item; }
    int getDept() const { return m_iDept; }
    void setDept(int dept) { m_iDept = dept; }
    int getStorage() const { return m_iStorage; }
    void setStorage(int storage) { m_iStorage = storage; }
    int getNumber() const { return m_iNumber; }
    void setNumber(int number) { m_iNumber = number; }

    bool isBlank() const { return m_sLine0.empty() && m_sLot.empty() && m_sItem.empty(); }

    template <class R, class V>
    static void fields(R& r, V&& visit)
    {
        visit("line0", r.m_sLine0);
        visit("lot", r.m_sLot);
        visit("item", r.m_sItem);
        visit("dept", r.m_iDept);
        visit("storage", r.m_iStorage);
        visit("number", r.m_iNumber);
        visit("check", r.m_bCheck);
    }

private:
    wxString m_sLine0;
    wxString m_sLot;
    wxString m_sItem;
    int m_iDept = 0;
    int m_iStorage = 0;
    int m_iNumber = 0;
};
