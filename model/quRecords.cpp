/*
 * Judges a surface blank by its texts alone, ignoring its flags.
 */
#include "model/quRecords.h"

bool quSurface::isBlank() const
{
    for (const wxString& line : m_sLine)
        if (!line.empty())
            return false;
    return true;
}
