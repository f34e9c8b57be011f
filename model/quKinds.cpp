/*
 * Keeps the one table of sampling kinds and answers lookups on it. The print and file orders are
 * worked out from its rank columns on first use and then kept.
 */
#include "model/quKinds.h"

#include <algorithm>

const std::array<quKindInfo, quKIND_COUNT>& quKinds()
{
    // Rows must stand in quKind order, because quKindOf() indexes the table by the enum value.
    static const std::array<quKindInfo, quKIND_COUNT> s_kinds = {{
        {quKIND_SURFACE, "quSurface", "surface", nullptr, "Surface", "surface", 0, 1},
        {quKIND_GOWN, "quGown", "gown", nullptr, "Gown", "gown site", 4, 0},
        {quKIND_AIR, "quAir", "air", nullptr, "Air", "air position", 1, 2},
        {quKIND_WFI, "quWFI", "water", "wfi", "WFI", "water port", 2, 3},
        {quKIND_SAMPLE, "quLiqSample", "sample", nullptr, "Sample", "generic sample", 3, 4},
    }};
    return s_kinds;
}

namespace
{
std::array<quKind, quKIND_COUNT> orderedBy(int quKindInfo::*order)
{
    // Starts uninitialised, so a rank column must hold 0 to 4, each once. quGown has printOrder 4,
    // so quKIND_GOWN lands in kinds[4], the last place.
    std::array<quKind, quKIND_COUNT> kinds;
    for (const quKindInfo& k : quKinds())
        kinds[k.*order] = k.kind;
    return kinds;
}
} // namespace

const std::array<quKind, quKIND_COUNT>& quKinds_printOrder()
{
    static const std::array<quKind, quKIND_COUNT> s_order = orderedBy(&quKindInfo::printOrder);
    return s_order;
}

const std::array<quKind, quKIND_COUNT>& quKinds_fileOrder()
{
    static const std::array<quKind, quKIND_COUNT> s_order = orderedBy(&quKindInfo::fileOrder);
    return s_order;
}

bool quKind_fromName(const wxString& name, quKind& kind)
{
    // The table's names are lower case, so "WFI" becomes "wfi" and matches an alias. Without a
    // match `kind` is left as it was.
    const wxString lower = name.Lower();
    for (const quKindInfo& k : quKinds())
        if (lower == k.cliName || (k.alias && lower == k.alias))
        {
            kind = k.kind;
            return true;
        }
    return false;
}

wxString quKind_names()
{
    wxString names;
    for (const quKindInfo& k : quKinds())
        names += (names.empty() ? "" : ", ") + wxString(k.cliName);
    return names;
}
