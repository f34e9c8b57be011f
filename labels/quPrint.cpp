/*
 * Resets a label to its default state and words its sampling point for display.
 */
#include "labels/quPrint.h"

void quPrint::reset()
{
    *this = quPrint();
}

wxString quPrint_pointText(const quPrint::Point& point)
{
    if (!point.known())
        return wxString();
    return wxString::Format("%s, column %d, point %d", quKindOf(point.kind).cliName, point.column + 1, point.row + 1);
}
