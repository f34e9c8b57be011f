#pragma once
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include <tinyxml.h>
#include <wx/string.h>

#include "core/quXmlFile.h"
#include "model/quKinds.h"
#include "model/quLists.h"
#include "model/quOptions.h"
#include "model/quPaperValues.h"

// A protocol document as one value: the twenty record lists (five kinds,
// four columns each), the print options, the paper the labels are laid onto,
// and what is known of its file (the file it was loaded from or last saved
// to, what that file held, whether records or stored options were edited
// since). Copying a document copies all of it; documents share nothing.
//
// The window shows one document; a command-line job loads one per protocol.
// Label rules, layout, export and the print history take the document they
// work on as an argument.
//
// A protocol file holds the lists and the stored options under the root
// "quSample": the gown, surface, air, water and generic sample lists of
// columns 0 to 3 in this order, then "options". Reading finds elements by
// name, so any order loads. `why`, when given, receives the reason for a
// failure in words for the user.
//
// No text field holds more than quFieldMaxChars characters: loading refuses
// a file with a longer one (naming its line), saving refuses to write one.
// Elements loading does not know (a misspelt "quSurfce0", a record field
// "lin0") are not loaded, and a Save would leave them out: loading says so
// with their lines, and the document remembers them (unknownElements).
class quDocument
{
public:
    // Every list with its placeholder, stamped with its column; the options
    // a freshly started program shows; no paper values, no file.
    quDocument();

    // The four lists of the kind of list class L, and one of them (column
    // 1, 2 or 3, and 0 for any other value).
    template <class L>
    std::array<L, quCOLUMNS>& lists()
    {
        return std::get<std::array<L, quCOLUMNS>>(m_lists);
    }
    template <class L>
    const std::array<L, quCOLUMNS>& lists() const
    {
        return std::get<std::array<L, quCOLUMNS>>(m_lists);
    }
    template <class L>
    L& list(int column)
    {
        return lists<L>()[column >= 1 && column <= 3 ? column : 0];
    }
    template <class L>
    const L& list(int column) const
    {
        return lists<L>()[column >= 1 && column <= 3 ? column : 0];
    }

    // Calls f(lists) with the four lists of `kind` (an std::array of the
    // kind's list class); for every kind in turn, in the order `order` (by
    // default the order of quKind).
    template <class F>
    void visitKind(quKind kind, F&& f)
    {
        visitIn(*this, kind, f);
    }
    template <class F>
    void visitKind(quKind kind, F&& f) const
    {
        visitIn(*this, kind, f);
    }
    template <class F>
    void forEachKind(F&& f, const std::array<quKind, quKIND_COUNT>& order = allKinds())
    {
        for (quKind kind : order)
            visitIn(*this, kind, f);
    }
    template <class F>
    void forEachKind(F&& f, const std::array<quKind, quKIND_COUNT>& order = allKinds()) const
    {
        for (quKind kind : order)
            visitIn(*this, kind, f);
    }

    // ---- The document as a whole ----
    // Every list back to its placeholder and the options to their reset
    // values (quOptions::reset: the link, the dates and a few others stay).
    // Paper values and file state are left alone.
    void clear();
    // Loads a protocol: clears the document, reads the file and links the
    // protocol its options name. Succeeds also when the linked protocol
    // cannot be read, when the protocol links itself (its records are
    // then shown twice) and when it holds elements it does not know; `why`
    // then says so, one warning a line. A failure leaves the document
    // cleared. The file state is not changed: see setFile.
    bool load(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
    // Saves the document (linked records left out). A text longer than
    // quFieldMaxChars is refused and nothing is written.
    bool save(const wxString& path, wxString* why = nullptr, quFileStamp* stamp = nullptr);
    // Adds the records of `path` to the lists, marked as linked.
    bool addLinked(const wxString& path, wxString* why = nullptr);
    // Replaces the linked protocol by `path`: the old linked records go, the
    // link path is set and the records of `path` are added. False with `why`
    // when nothing could be added (the path stays set, and is linked again
    // at the next load).
    bool link(const wxString& path, wxString* why = nullptr);
    // Removes the linked protocol and its records.
    void unlink();
    // Removes every linked record of the five kinds.
    void removeLinks();

    // The document as a protocol file holds it (linked records left out).
    void buildXml(TiXmlDocument& doc) const;
    // What the user edits, as text: the protocol without the ticks of a
    // print round and without the notebook page. Two equal texts mean no
    // edit between them.
    std::string editedContent() const;

    // Points of the document that are ticked, over all kinds and columns.
    int tickedCount() const;

    quOptions options;
    quPaperValues paper;

    // ---- The file ----
    // The file the document was loaded from or last saved to (empty after
    // New or a failed load) with what it held then.
    const wxString& file() const { return m_file; }
    const quFileStamp& fileStamp() const { return m_stamp; }
    void setFile(const wxString& path, const quFileStamp& stamp = quFileStamp());
    // Whether another program or instance changed the file since it was
    // loaded or saved. Unchanged when no file or no stamp is known.
    quFileChange fileChange() const;
    // The SHA-256 (hex) of the protocol bytes this document was last loaded
    // from or saved as; empty after a clear, a failed load or before either.
    // A print job records it: what the labels were made from.
    const std::string& contentSha256() const { return m_contentSha256; }
    // Edits of records or stored options since the file was loaded or saved
    // (ticks for a print round do not count).
    bool isModified() const { return m_bModified; }
    void setModified(bool modified) { m_bModified = modified; }
    // The elements of the last loaded file that were not loaded, so a Save
    // leaves them out ("unknown element quSurfce0 at line 4; its point is
    // not loaded"): at most the first quMaxUnknownListed of them, and how
    // many there were. Emptied by a clear and by a successful save.
    static constexpr int quMaxUnknownListed = 10;
    const std::vector<wxString>& unknownElements() const { return m_unknown; }
    int unknownElementCount() const { return m_unknownCount; }

private:
    static const std::array<quKind, quKIND_COUNT>& allKinds();
    template <class D, class F>
    static void visitIn(D& doc, quKind kind, F& f);

    std::tuple<std::array<quSurfaceM, quCOLUMNS>, std::array<quGownM, quCOLUMNS>, std::array<quAirM, quCOLUMNS>,
               std::array<quWFIM, quCOLUMNS>, std::array<quSampleM, quCOLUMNS>>
        m_lists;
    wxString m_file;
    quFileStamp m_stamp;
    std::string m_contentSha256;
    bool m_bModified = false;
    std::vector<wxString> m_unknown;
    int m_unknownCount = 0;
};


template <class D, class F>
void quDocument::visitIn(D& doc, quKind kind, F& f)
{
    switch (kind)
    {
    case quKIND_SURFACE: f(doc.template lists<quSurfaceM>()); break;
    case quKIND_GOWN: f(doc.template lists<quGownM>()); break;
    case quKIND_AIR: f(doc.template lists<quAirM>()); break;
    case quKIND_WFI: f(doc.template lists<quWFIM>()); break;
    case quKIND_SAMPLE: f(doc.template lists<quSampleM>()); break;
    default: break;
    }
}

// ---- The window's document ----
// The document the window shows: the entry points the window's commands and
// panels use (the lists' instance(), quProtocol_options(), the quPrint_ and
// quDoc_ functions) reach it. The window sets its own document at start;
// without a window it is one document of the process.
quDocument& quDocument_window();
void quDocument_setWindow(quDocument* document);
