#pragma once
#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>

#include "labels/quLabelInputs.h"
#include "labels/quPrint.h"
#include "model/quDocument.h"

// The label list: the ordered labels of a print, a preview, an export or a
// job, built by the label rules from a document (model/quDocument.h) and the
// print inputs. A list is a value: it holds its labels and copying it copies
// them.
//
// The window has one list of its own, instance(): the list of its next
// print or preview, built from the window's document, emptied whenever a
// protocol is loaded into that document. A list that hands its labels on as they are
// made (setConsumer) keeps none of them: a job that streams its pages builds
// its labels that way.
class quPrintM
{
public:
    quPrintM();

    // The window's label list.
    static quPrintM& instance();

    // Deletes every label and sets the work-order flag.
    void reset();
    // Labels appended since the last reset (handed on or kept).
    int size() const { return m_iCount; }
    int getPrintNum() const { return size(); }
    bool legalPrint(int i) const { return i >= 0 && i < static_cast<int>(m_labels.size()); }
    // A kept label; null for a label out of range or handed on.
    quPrint* get(int i) { return legalPrint(i) ? &m_labels[i] : nullptr; }
    const quPrint* get(int i) const { return legalPrint(i) ? &m_labels[i] : nullptr; }
    void free(int i);
    // Appends a copy of `label` at the end of the list (or hands it on).
    void append(const quPrint& label);
    // From now on each label appended goes to `consumer` instead of being
    // kept; an empty function keeps them again.
    void setConsumer(std::function<void(const quPrint&)> consumer) { m_consumer = std::move(consumer); }

    // A build never holds more labels than this (12,500 sheets of 80): the
    // options could otherwise ask for more labels than memory holds. A build
    // that would exceed it appends nothing more and ends with an empty list.
    static constexpr int s_iMaxLabels = 1000000;
    // Whether the last build was stopped at s_iMaxLabels.
    bool isOverflow() const { return m_bOverflow; }

    void setWO(bool wo) { m_bWO = wo; }
    bool getWO() const { return m_bWO; }

    // ---- Label generation ----
    // Rebuilds the list from the ticked records, the options and the paper of
    // `document`: gathers those values once, then create(document, inputs).
    bool create(const quDocument& document);
    // Rebuilds the list from the records of `document` and the given values;
    // false (and an empty list) when the build was stopped at s_iMaxLabels.
    bool create(const quDocument& document, const quLabelInputs& inputs);
    // The same on the window's document.
    bool create();
    bool create(const quLabelInputs& inputs);
    // The values create(document) reads from a document.
    static quLabelInputs gatherInputs(const quDocument& document);

    // Sampling date as printed, month/day/two-digit year, from the window
    // document's options; the static form works on given values.
    wxString getFormattedDate() const;
    static wxString getFormattedDate(const wxDateTime& date, bool noDay, bool noMonth, bool noDate);
    // Autoclave expiry date, and the sterilization date 4 weeks before it,
    // always in full.
    wxString getAutoclaveExpDate() const;
    wxString getAutoclaveSterDate() const;
    static wxString getAutoclaveExpDate(const wxDateTime& expDate);
    static wxString getAutoclaveSterDate(const wxDateTime& expDate);
    // Port text of water labels: with the work-order flag set, the port,
    // one space and the work order number (the options' "WO#", or `wo`).
    wxString getPortWO(const wxString& port) const;
    wxString getPortWO(const wxString& port, const wxString& wo) const;

    // The rules. Each appends to the end of the list, reading the records of
    // the document and the values of the build in progress.
    void createSurface(int column);
    void createAir(int column);
    void createExtraAirs();
    void createWFI(int column);
    void createWFI_MQC(const wxString& port, const wxString& date);
    void createWFI_EP(const wxString& port, const wxString& date);
    void createWFI_STEAM(const wxString& port, const wxString& date);
    void createWFI_drinking(const wxString& port, const wxString& date);
    void createWFI_RO(const wxString& port, const wxString& date);
    void createSample(int column);
    void createGown(int column);
    void createExtraGowns();
    void createRandomGloves();
    void createRandomGoggles();
    void createGenericSamples();
    void createGenericSample3();
    void createGenericSample6();
    void createAutoclave();

    // Fixed label texts.
    static const wxString s_raGown[7];
    static const wxString s_raGlove[2];
    static const wxString s_rGoggle;
    static const wxString s_raAir[2];
    static const wxString s_rBlankAir;
    static const wxString s_rBlankName;
    static const wxString s_rWFISample;
    static const wxString s_rSteamSample;
    static const wxString s_rROSample;
    static const wxString s_rDrinkingSample;
    static const wxString s_rWFI_AQC;
    static const wxString s_rWFI_MQC;
    static const wxString s_raGenericSample[6];

private:
    std::vector<quPrint> m_labels;
    int m_iCount = 0;
    std::function<void(const quPrint&)> m_consumer;
    bool m_bWO = true;
    bool m_bOverflow = false;
    // The document and the values of the build in progress (or the last one).
    const quDocument* m_pDocument = nullptr;
    quLabelInputs m_in;
    // The point whose labels are being made: each label appended is marked
    // with it.
    quPrint::Point m_point;
    wxString dateText() const;
    wxString mediaFillMark() const;
    void appendBlanks(int count);
    void appendPass();
};

// The window's label list.
int quPrint_size();
int quPrint_getPrintNum();
quPrint* quPrint_get(int i);
void quPrint_freeAll();
bool quPrint_create();

// The window's document: load (after emptying the window's label list),
// save, link, clear. A load, a failed load included, and a clear tell the
// window (quProtocol_changed). `stamp`, when given, receives what the file
// held (to notice a change by another program before saving over it).
bool quPrint_createXml(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
// How many loads the window's document has seen (a printout built before a
// load prints nothing after it).
int quPrint_loadCount();
bool quPrint_writeXml(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
bool quPrint_linkXml(const wxString& path, wxString* why = nullptr);
// Every list back to its placeholder, the options to their reset values.
void quPrint_resetAll();
// The window's document as a protocol file holds it, and what the user
// edits in it (quDocument::buildXml, editedContent).
void quPrint_buildXml(TiXmlDocument& doc);
std::string quPrint_editedContent();
