#pragma once
#include <array>
#include <vector>
#include "model/quKinds.h"
#include "model/quOptions.h"
#include "model/quPaperValues.h"

// Everything label generation reads besides the records of the document:
// the print options, the paper values it needs and the ticks of the records.
// The rules run on one of these, so they see one consistent set of values
// for the whole build.
struct quLabelInputs : quOptions
{
    static constexpr int COLUMNS = quCOLUMNS;

    // Paper: the grid of cells, the printed label lines and the cell where
    // the first page starts.
    quPaperValues paper;

    // ticks[kind][column][row]: rows past the end of a vector are unticked.
    std::array<std::array<std::vector<bool>, COLUMNS>, quKIND_COUNT> ticks;

    bool isChecked(quKind kind, int column, int row) const
    {
        if (kind < 0 || kind >= quKIND_COUNT || column < 0 || column >= COLUMNS || row < 0)
            return false;
        const std::vector<bool>& col = ticks[kind][column];
        return row < static_cast<int>(col.size()) && col[row];
    }
};
