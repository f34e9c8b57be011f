#pragma once
#include <vector>
#include <wx/string.h>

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

    void setWO(bool wo) { m_bWO = wo; }
    bool getWO() const { return m_bWO; }

    // ---- Protocol documents (load, save, link a second protocol) ----
    // `why`, when given, receives the reason for a failure in words.
    bool createXml(const wxString& path, wxString* why = nullptr);
    bool writeXml(const wxString& path, wxString* why = nullptr);
    bool linkXml(const wxString& path, wxString* why = nullptr);

    // ---- Label generation ----
    bool create();

private:
    std::vector<quPrint*> m_labels;
    bool m_bWO = true;
};

int quPrint_size();
int quPrint_getPrintNum();
quPrint* quPrint_get(int i);
void quPrint_freeAll();
void quPrint_free(int i);
bool quPrint_create();
