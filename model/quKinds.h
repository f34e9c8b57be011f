#pragma once
#include <array>
#include <wx/string.h>

// The five kinds of sampling point and everything that tells them apart
// outside their records, in one table: the element name of their records in
// a protocol file, their name on the command line, their caption in the
// window, and where their labels and elements come in a print and a file.
// Code that treats the kinds alike walks the table; code that differs per
// kind reads a column of it.

// In the order of the notebook's pages.
enum quKind
{
    quKIND_SURFACE = 0,
    quKIND_GOWN,
    quKIND_AIR,
    quKIND_WFI,
    quKIND_SAMPLE,
    quKIND_COUNT
};

// Every kind's records live in four columns.
constexpr int quCOLUMNS = 4;

struct quKindInfo
{
    quKind kind;
    const char* element;  // records of column c are elements `element` + c ("quGown2")
    const char* cliName;  // on the command line ("water")
    const char* alias;    // another name the command line takes ("wfi"), or null
    const char* caption;  // the notebook page ("WFI")
    const char* noun;     // a record in words ("water port")
    int printOrder;       // labels of a print: surfaces, air, water, samples, gowns
    int fileOrder;        // elements of a file: gowns, surfaces, air, water, samples
};

// By quKind.
const std::array<quKindInfo, quKIND_COUNT>& quKinds();
inline const quKindInfo& quKindOf(quKind kind)
{
    return quKinds()[kind];
}
// The kinds in print order and in file order.
const std::array<quKind, quKIND_COUNT>& quKinds_printOrder();
const std::array<quKind, quKIND_COUNT>& quKinds_fileOrder();
// The kind a command-line name (or its alias) names; false for none.
bool quKind_fromName(const wxString& name, quKind& kind);
// "surface, gown, air, water, sample"
wxString quKind_names();
