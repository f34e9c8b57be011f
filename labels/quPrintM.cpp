/*
 * Holds the ordered labels, or hands each one to a consumer, under one count and one limit. The
 * free functions at the end act on the window's shared list.
 */
#include "labels/quPrintM.h"

quPrintM::quPrintM()
{
    reset();
}

quPrintM& quPrintM::instance()
{
    static quPrintM s_instance;
    return s_instance;
}

// The consumer and the current point survive a reset.
void quPrintM::reset()
{
    m_labels.clear();
    m_iCount = 0;
    m_bWO = true;
    m_bOverflow = false;
}

void quPrintM::free(int i)
{
    if (!legalPrint(i))
        return;
    m_labels.erase(m_labels.begin() + i);
    --m_iCount;
}

void quPrintM::append(const quPrint& label)
{
    if (m_iCount >= s_iMaxLabels)
    {
        m_bOverflow = true;
        return;
    }
    ++m_iCount;
    // The caller's label is const, so a copy gets the current point. With no current point the
    // label keeps its own.
    if (m_point.known() && !(label.getPoint() == m_point))
    {
        quPrint marked(label);
        marked.setPoint(m_point);
        if (m_consumer)
            m_consumer(marked);
        else
            m_labels.push_back(std::move(marked));
        return;
    }
    if (m_consumer)
        m_consumer(label);
    else
        m_labels.push_back(label);
}

int quPrint_size() { return quPrintM::instance().size(); }
int quPrint_getPrintNum() { return quPrintM::instance().getPrintNum(); }
quPrint* quPrint_get(int i) { return quPrintM::instance().get(i); }
void quPrint_freeAll() { quPrintM::instance().reset(); }
