#pragma once
#include <vector>

#include <tinyxml.h>
#include <wx/datetime.h>
#include <wx/string.h>

// The print options of a round, as one plain value: what the Options page
// shows, what a protocol stores in its "options" element, and what label
// generation reads. A new value holds the values a freshly started program
// shows; reset() gives the values of File New and of the start of every
// protocol load.
struct quOptionKey;

struct quOptions
{
    // Sampling date and how much of it is printed; where the date sits on
    // the label (0 "Horizontal NE" to 4 "Vertical E").
    wxDateTime date = wxDateTime::Today();
    bool noDay = false;
    bool noMonth = false;
    bool noDate = false;
    bool mediaFill = false;
    int dateOrient = 0;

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
    wxDateTime autoclaveExpDate = fourWeeksAfter(wxDateTime::Today());
    int autoclaveLabelNum = 0;
    int autoclaveLabelMode = 0;
    bool autoclaveSterDate = false;

    // Generic sample forms; the choice counts in labels (0) or pages (1).
    int genericSampleNum = 0;
    int genericSampleChoice = 0;

    // Repetition of the whole label set.
    int repeatNumTimes = 0;
    bool repeatOnNewPage = false;

    // The notebook page shown, the paper chosen by name, the linked protocol.
    int notebookPage = 0;
    wxString paperChoice;
    wxString link0;

    // Back to the reset values; the two dates, the date orientation, the
    // notebook page, the paper choice and the link keep theirs.
    void reset();

    // Appends the "options" element as the last child of `parent`.
    void writeXml(TiXmlElement& parent) const;
    // Reads the first "options" child of `parent`; false and no change when
    // there is none. A key missing inside it takes the key's default.
    bool readXml(const TiXmlElement* parent);
    // The value of `key` as a file holds it ("1"/"0", a number, the text).
    wxString valueText(const quOptionKey& key) const;
    // Reads the values of an "options" element.
    void readElement(const TiXmlElement& options);

    // The expiry date proposed for autoclave labels: four weeks, not a month.
    static wxDateTime fourWeeksAfter(const wxDateTime& date) { return date + wxDateSpan(0, 0, 4, 0); }

    bool operator==(const quOptions& o) const;
    bool operator!=(const quOptions& o) const { return !(*this == o); }
};

// One option that has a key: in the protocol's "options" element (stored),
// or only on the command line (the other options of the Options page). The
// table holds every key once, stored keys first in file order.
struct quOptionKey
{
    enum Type { FLAG, NUMBER, TEXT };
    const char* key;
    Type type;
    bool stored;
    // The member it sets: one of these is used, by type.
    bool quOptions::*flag;
    int quOptions::*number;
    wxString quOptions::*text;
    // Value when the key is missing from a stored "options" element
    // (texts: empty).
    int whenMissing;
    // Whether reset() sets it, and to what (texts: empty).
    bool resets;
    int resetValue;
};

const std::vector<quOptionKey>& quOptions_keys();
// The key named `key`, or null.
const quOptionKey* quOptions_findKey(const wxString& key);
// Sets an option from its text as a protocol file writes it ("1"/"0" for a
// flag, a decimal number, a text of at most quFieldMaxChars characters).
// False, with the reason in `why`, for a value that is not of the key's type.
bool quOptions_setText(quOptions& options, const quOptionKey& key, const wxString& value, wxString* why = nullptr);
