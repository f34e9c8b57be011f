#pragma once
#include <tinyxml.h>
#include <wx/string.h>

// Reading and writing whole XML files (protocols and paper files) safely.
//
// Loading refuses what no protocol or paper file can be and what would bring
// the parser down: a path that is not a regular file (a folder, a device), a
// file larger than quXmlMaxFileSize, elements nested deeper than
// quXmlMaxDepth (the parser recurses once per level). On failure `why` (when
// given) says what was wrong in words for the user.
//
// Saving writes a temporary file beside the target and renames it over the
// target, so a failure never leaves a half-written file behind.

constexpr long long quXmlMaxFileSize = 32LL * 1024 * 1024;
constexpr int quXmlMaxDepth = 256;

bool quXmlLoadFile(const wxString& path, TiXmlDocument& doc, wxString* why = nullptr);
bool quXmlParseText(const std::string& text, TiXmlDocument& doc, wxString* why = nullptr);
bool quXmlSaveFile(const TiXmlDocument& doc, const wxString& path, wxString* why = nullptr);

// The deepest element nesting of an XML text, found without parsing it.
// Comments, CDATA sections, declarations and quoted attribute values are
// skipped. Stops counting once `limit` is exceeded.
int quXmlNestingDepth(const std::string& text, int limit);
