#pragma once
#include <array>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

#include "print/quPaperValues.h"

// Everything label generation reads besides the record lists: the print
// options, the paper values it needs and the ticks of the checklist columns.
// quPrintM::create() fills one from the windows and runs the rules on it, so
// the rules see one consistent set of values for the whole build.
struct quLabelInputs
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

    // Sampling date and how much of it is printed.
    wxDateTime date;
    bool noDay = false;
    bool noMonth = false;
    bool noDate = false;
    bool mediaFill = false;

    // Extra and random plates (counted only when `extra` is set) and the
    // anaerobe choice: 0 none, 1 doubles, 2 exclusive.
    bool extra = false;
    int extraAirs = 0;
    int extraGowns = 0;
    int randomGloves = 0;
    int randomGoggles = 0;
    int anaerobeChoice = 0;
    bool anaerobeDoubles() const { return anaerobeChoice == 1; }
    bool anaerobeExclusive() const { return anaerobeChoice == 2; }

    // Work order number of water samples.
    wxString wo;

    // Autoclave labels; the mode counts in labels (0) or whole pages (1).
    wxString autoclaveCode;
    wxDateTime autoclaveExpDate;
    int autoclaveLabelNum = 0;
    int autoclaveLabelMode = 0;
    bool autoclaveSterDate = false;

    // Generic sample forms; the choice counts in labels (0) or pages (1).
    int genericSampleNum = 0;
    int genericSampleChoice = 0;

    // Repetition of the whole label set.
    int repeatNumTimes = 0;
    bool repeatOnNewPage = false;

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
