#pragma once
#include <string>

#include <tinyxml.h>
#include <wx/string.h>

#include "labels/quPrintM.h"

// Protocol documents. The document is the twenty record lists plus the stored
// options of the options page. A protocol file holds them under the root
// "quSample": the gown, surface, air, water and generic sample lists of
// columns 0 to 3 in this order, then "options". Reading finds elements by
// name, so any order loads.
//
// The file operations are members of the label list (quPrintM::createXml,
// writeXml, linkXml); these free forms forward to it. `why`, when given,
// receives the reason for a failure in words for the user. createXml also
// succeeds when the linked protocol cannot be read; `why` then says so.

bool quPrint_createXml(const wxString& path, wxString* why = nullptr);
bool quPrint_writeXml(const wxString& path, wxString* why = nullptr);
bool quPrint_linkXml(const wxString& path, wxString* why = nullptr);
// Clears the document: every list back to its placeholder, options to their
// reset values, checklists refreshed.
void quPrint_resetAll();

// The document as a protocol file holds it (linked records left out).
void quPrint_buildXml(TiXmlDocument& doc);

// What the user edits in the document, as text: the protocol without the
// ticks of a print round and without the notebook page. Two equal texts mean
// no edit between them.
std::string quPrint_editedContent();
