#pragma once
// The job the printing benchmarks share: 100 sheets of the 5167 stock (80
// labels a sheet), six lines and a date on every label.
#include <wx/string.h>

#include "labels/quPrintM.h"
#include "model/quPaperValues.h"

namespace quBench
{
constexpr int SHEETS = 100;

inline quPaperValues paper()
{
    quPaperValues v;
    v.use5167();
    v.labelLines = 6;
    return v;
}

inline const quPrintM& labels()
{
    static quPrintM s_list;
    if (s_list.size() == 0)
    {
        const int count = SHEETS * paper().cells();
        for (int i = 0; i < count; ++i)
        {
            quPrint label;
            for (int line = 0; line < quPrint::LINES; ++line)
                label.setLineLeft(line, wxString::Format("Room %d line %d", i, line));
            label.setLine2Right("(MF)");
            label.setDate("3/7/09");
            s_list.append(label);
        }
    }
    return s_list;
}
} // namespace quBench
