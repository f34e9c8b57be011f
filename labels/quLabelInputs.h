#pragma once
#include <array>
#include <vector>
#include "model/quOptions.h"
#include "model/quPaperValues.h"

// Everything label generation reads besides the record lists: the print
// options, the paper values it needs and the ticks of the records. The rules
// run on one of these, so they see one consistent set of values for the
// whole build.
struct quLabelInputs : quOptions
{
    // The five sample kinds, in the order their labels are built.
    enum Kind
    {
        SURFACE,
        AIR,
        WFI,
        SAMPLE,
        GOWN,
        KINDS
    };
    static constexpr int COLUMNS = 4;

    // Paper: the grid of cells, the printed label lines and the cell where
    // the first page starts.
    quPaperValues paper;

    // ticks[kind][column][row]: rows past the end of a vector are unticked.
    std::array<std::array<std::vector<bool>, COLUMNS>, KINDS> ticks;

    bool isChecked(Kind kind, int column, int row) const
    {
        if (kind < 0 || kind >= KINDS || column < 0 || column >= COLUMNS || row < 0)
            return false;
        const std::vector<bool>& col = ticks[kind][column];
        return row < static_cast<int>(col.size()) && col[row];
    }
};
