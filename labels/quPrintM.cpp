#include "labels/quPrintM.h"

quPrintM::quPrintM()
{
    reset();
}

quPrintM::~quPrintM()
{
    for (quPrint* label : m_labels)
        delete label;
}

quPrintM& quPrintM::instance()
{
    static quPrintM s_instance;
    return s_instance;
}

void quPrintM::reset()
{
    for (quPrint* label : m_labels)
        delete label;
    m_labels.clear();
    m_bWO = true;
    m_bOverflow = false;
}

void quPrintM::free(int i)
{
    if (!legalPrint(i))
        return;
    delete m_labels[i];
    m_labels.erase(m_labels.begin() + i);
}

void quPrintM::append(const quPrint& label)
{
    if (size() >= s_iMaxLabels)
    {
        m_bOverflow = true;
        return;
    }
    m_labels.push_back(new quPrint(label));
}

int quPrint_size() { return quPrintM::instance().size(); }
int quPrint_getPrintNum() { return quPrintM::instance().getPrintNum(); }
quPrint* quPrint_get(int i) { return quPrintM::instance().get(i); }
void quPrint_freeAll() { quPrintM::instance().reset(); }
void quPrint_free(int i) { quPrintM::instance().free(i); }
