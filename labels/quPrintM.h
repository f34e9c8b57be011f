#pragma once
#include <vector>
#include <wx/string.h>

#include "labels/quLabelInputs.h"
#include "labels/quPrint.h"

// The label list: the ordered labels of the next print or preview. There is
// one list in the program, reached through instance() or the free functions
// below. It owns its labels.
class quPrintM
{
public:
    quPrintM();
    ~quPrintM();
    quPrintM(const quPrintM&) = delete;
    quPrintM& operator=(const quPrintM&) = delete;

    static quPrintM& instance();

    // Deletes every label and sets the work-order flag.
    void reset();
    int size() const { return static_cast<int>(m_labels.size()); }
    int getPrintNum() const { return size(); }
    bool legalPrint(int i) const { return i >= 0 && i < size(); }
    quPrint* get(int i) const { return legalPrint(i) ? m_labels[i] : nullptr; }
    void free(int i);
    // Appends a copy of `label` at the end of the list.
    void append(const quPrint& label);

    // A build never holds more labels than this (12,500 sheets of 80): the
    // options could otherwise ask for more labels than memory holds. A build
    // that would exceed it appends nothing more and ends with an empty list.
    static constexpr int s_iMaxLabels = 1000000;
    // Whether the last build was stopped at s_iMaxLabels.
    bool isOverflow() const { return m_bOverflow; }

    void setWO(bool wo) { m_bWO = wo; }
    bool getWO() const { return m_bWO; }

    // ---- Protocol documents (load, save, link a second protocol) ----
    // `why`, when given, receives the reason for a failure in words.
    bool createXml(const wxString& path, wxString* why = nullptr);
    bool writeXml(const wxString& path, wxString* why = nullptr);
    bool linkXml(const wxString& path, wxString* why = nullptr);

    // ---- Label generation ----
    // Rebuilds the list from the ticked records and the document's options
    // and paper: gathers those values once, then create(inputs).
    bool create();
    // Rebuilds the list from the record lists and the given values.
    bool create(const quLabelInputs& inputs);
    // The values create() reads from the document.
    static quLabelInputs gatherInputs();

    // Sampling date as printed, month/day/two-digit year, from the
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
    // Right text of line 1 of air labels.
    wxString getLine2Extra() const { return wxString(); }

    // The rules. Each appends to the end of the list, reading the record
    // lists and the values of the last create(inputs).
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
    std::vector<quPrint*> m_labels;
    bool m_bWO = true;
    bool m_bOverflow = false;
    // Values of the build in progress (or the last one).
    quLabelInputs m_in;
    wxString dateText() const;
    wxString mediaFillMark() const;
    void appendBlanks(int count);
    void appendPass();
};

int quPrint_size();
int quPrint_getPrintNum();
quPrint* quPrint_get(int i);
void quPrint_freeAll();
void quPrint_free(int i);
bool quPrint_create();
