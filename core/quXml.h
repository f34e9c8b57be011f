#pragma once
#include <string>
#include <tinyxml.h>
#include <wx/string.h>

class wxPrintData;
class wxPageSetupDialogData;

// Printer and page-setup settings shared by Print, Print Preview and Page
// Setup; created by the application at start and deleted at exit.
extern wxPrintData* g_pPrintData;
extern wxPageSetupDialogData* g_pPageSetupData;

// Stored values: a value N of a parent element P is the child element <N>
// of P, the value held as text in its attribute "val". Only the first child
// of a name counts; readers fall back to the default for a null parent, a
// missing child or a missing "val".
bool quXmlGetFirst_bool(const char* name, const TiXmlElement* parent, bool def);
int quXmlGetFirst_S32(const char* name, const TiXmlElement* parent, int def);
std::string quXmlGetFirst_string(const char* name, const TiXmlElement* parent, const std::string& def);
std::string quXmlGet_string(const TiXmlElement* element, const std::string& def);

// Text values converted to the toolkit's string (see quText.h). Every reader
// of text from protocol and paper files goes through this.
wxString quXmlGetFirst_wxString(const char* name, const TiXmlElement* parent, const wxString& def);

// Appends a new child <name val="..."/>; never replaces an existing one.
void quXmlSetFirst(const char* name, TiXmlElement& parent, bool value);
void quXmlSetFirst(const char* name, TiXmlElement& parent, int value);
void quXmlSetFirst(const char* name, TiXmlElement& parent, const wxString& value);
// A string literal is text, not a bool.
void quXmlSetFirst(const char* name, TiXmlElement& parent, const char* value);

// Text to integer as the C library's atoi reads it: leading white space, an
// optional sign, digits up to the first non-digit; no digits give 0. Values
// beyond the int range are clamped.
int quAtoi(const char* text);

wxString quToString(int value);
