#pragma once
#include <functional>
#include <string>

#include <tinyxml.h>
#include <wx/string.h>

#include "core/quOutputFile.h"

// Reading and writing whole XML files (protocols and paper files) safely.
//
// Loading is linear in the size of the file and bounded. Before the parser
// sees a byte, one pass over the text refuses what no protocol or paper file
// can be and what would bring the parser down, each with a reason for the user
// (and the line where it applies):
// - a path that is not a regular file (a folder, a device), a file larger than
//   quXmlMaxFileSize, a file in UTF-16, binary data;
// - a document type declaration (<!DOCTYPE ...>);
// - elements nested deeper than quXmlMaxDepth (the parser recurses once per
//   level), more than quXmlMaxNodes elements, comments and texts, an element
//   with more than quXmlMaxElementAttributes attributes (the parser checks
//   each new attribute against all earlier ones) or more than
//   quXmlMaxAttributes attributes in all;
// - a character reference to NUL or to no Unicode character (&#0;, &#xD800;,
//   &#1114112;).
// The same pass keeps text as it was written where the parser would alter it:
// an ampersand that starts no entity stays an ampersand ("R&D Lab"), and a
// value that is not UTF-8 is read as Windows-1252 wherever its bytes stand.
// What the parser gets is always valid UTF-8. An XML declaration is read over
// and left out of the document (what it says about the encoding is not
// followed).
//
// Saving never writes a file that loading would refuse, and writes through
// quOutputFile (core/quOutputFile.h): the file is replaced only once the new
// content is completely on disk, links are followed and their target
// replaced, mode, owner and group are kept, and what is not a protocol or
// paper file (a folder, a device, a read-only file, a PDF, the print
// history) is not written over.
//
// On failure `why` (when given) says what was wrong, in words for the user.

constexpr long long quXmlMaxFileSize = 128LL * 1024 * 1024;
constexpr int quXmlMaxDepth = 256;
constexpr long long quXmlMaxNodes = 2000000;
constexpr int quXmlMaxElementAttributes = 32;
constexpr long long quXmlMaxAttributes = 2000000;

// What a file held when it was loaded or saved: its size, a hash of its
// content and its SHA-256. Saving compares the file with this first, so
// that a change made meanwhile by another program or instance is not lost.
struct quFileStamp
{
    bool known = false; // false: nothing recorded (a new document)
    long long size = 0;
    unsigned long long hash = 0;
    std::string sha256; // SHA-256 of the bytes, in hex (what the print history keeps)

    bool sameContent(const quFileStamp& o) const { return known && o.known && size == o.size && hash == o.hash; }
};

// The hash a stamp records (64-bit FNV-1a of the bytes).
unsigned long long quXmlContentHash(const char* data, size_t size);

bool quXmlLoadFile(const wxString& path, TiXmlDocument& doc, wxString* why = nullptr, quFileStamp* stamp = nullptr);
bool quXmlParseText(const std::string& text, TiXmlDocument& doc, wxString* why = nullptr);
// Reads the file at `path` as quXmlLoadFile does and hands each element
// child of its root element `rootName` to `child`, in file order. Where the
// file is laid out as usual (a root of that name holding elements, comments
// and white space) each child is parsed on its own and freed once `child`
// has read it, so the whole tree is never held; otherwise the file is parsed
// whole. A child's nodes report rows from where it was parsed: `lineOffset`
// added to TiXmlNode::Row() gives the file's line. `child` returns false to
// stop (STOPPED). `start` is called before the first child, and again when
// the reading starts over from the first child. On NOT_READ and NO_ROOT
// `why` says why; `child` may already have been called for some children.
enum class quXmlChildren
{
    READ,
    NOT_READ, // the file cannot be read or is no XML
    NO_ROOT,  // its root element is not `rootName`
    STOPPED
};
using quXmlChildVisitor = std::function<bool(const TiXmlElement& child, int lineOffset)>;
quXmlChildren quXmlReadChildren(const wxString& path, const char* rootName, const std::function<void()>& start,
                                const quXmlChildVisitor& child, wxString* why = nullptr, quFileStamp* stamp = nullptr);
// Tests only: quXmlReadChildren parses every file whole.
void quXmlFile_forceWholeParse(bool force);

// `stamp`, when given, receives what the saved file holds. `kind` is
// PROTOCOL or PAPER.
bool quXmlSaveFile(const TiXmlDocument& doc, const wxString& path, wxString* why = nullptr,
                   quFileStamp* stamp = nullptr, quOutputKind kind = quOutputKind::PROTOCOL);

// The text as the parser is given it: checked against every limit above,
// bare ampersands escaped, Windows-1252 values turned into UTF-8. False, with
// the reason, for a text that is refused; `out` may then hold anything. With a
// null `out` the text is only checked.
bool quXmlPrepareText(const std::string& text, std::string* out, wxString* why = nullptr);

// Whether the file at `path` still holds what `loaded` recorded. Only the
// content counts: a file touched but holding the same bytes is unchanged.
enum class quFileChange
{
    Unchanged,
    Changed,    // it holds other bytes
    Removed,    // the file is gone
    Unreadable, // it cannot be read to compare (a folder now, no permission)
};
quFileChange quXmlFileChanged(const wxString& path, const quFileStamp& loaded);

// Whether two paths name the same existing file (links followed, the same
// file reached by different paths included).
bool quXmlSameFile(const wxString& a, const wxString& b);

// The deepest element nesting of an XML text, found without parsing it.
// Comments, CDATA sections, declarations and quoted attribute values are
// skipped. Stops counting once `limit` is exceeded.
int quXmlNestingDepth(const std::string& text, int limit);

// Tests only: saving uses a named temporary file even where an unnamed one
// would do (the way taken on file systems without unnamed files).
void quXmlFile_forceNamedTemporary(bool force);
