/*
 * Turns the words typed after a command into one quCliJobArgs, or into a single error message. A
 * table of options drives the parsing: quCli_parseJob finds the entry for each option, checks its
 * value and calls the entry's function, which writes to the result through Parser. Choices that
 * are also option keys of a protocol are gathered in `settings`, where Parser::set detects
 * contradictions between differently named options. Only once all arguments are read are the
 * positional ones assigned by command and, for export and print, the combinations checked, with
 * files on disk last. The first problem ends the parsing, and for an unknown name the message
 * suggests a near one.
 */
#include "cli/quCliArgs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/quOutputFile.h"
#include "core/quUserInput.h"
#include "labels/quSheetLayout.h"
#include "model/quOptions.h"

// Returns null when no option set the key, which differs from a key set to "0" or to an empty
// text. The result points into `settings`, so use it only while that list stays unchanged, as in
// checkCombinations, which runs after all options have been applied. A key occurs at most once
// here because Parser::set never adds a second entry for it.
const quCliSetting* quCliJobArgs::setting(const wxString& key) const
{
    for (const quCliSetting& s : settings)
        if (s.key == key)
            return &s;
    return nullptr;
}

namespace
{
// Edits between a and b: letters added, left out, changed, or two next to
// each other swapped.
size_t editDistance(const wxString& a, const wxString& b)
{
    const size_t n = a.length(), m = b.length();
    // d[i][j] is the distance between the first i letters of a and the first j letters of b. The
    // extra row and column stand for the empty prefix: getting from nothing to j letters takes j
    // additions, and from i letters to nothing i removals.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
        {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The three ways to arrive here: drop a letter of a, add a letter of b, or go on from
            // both prefixes, which is free when the letters agree.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one edit instead of two changes. For "ab" and "ba"
            // the line above gives d[2][2] = 2, and this one lowers it to d[0][0] + 1 = 1. Both
            // indices must be above 1, since it reads two rows and two columns back.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}
} // namespace

// Looks for one clear candidate in three passes: the same name in other letter case, then the
// single nearest name within the allowed edits, then the single name that contains the typed text.
// Returns an empty string rather than choosing between equally good names. The returned text is
// the entry of `known` with its own spelling. The length limit also bounds the table editDistance
// allocates, which grows with the product of both lengths.
wxString quCli_didYouMean(const wxString& typed, const std::vector<wxString>& known)
{
    // Names typed by a person are short; a long text is no slip of a name.
    if (typed.empty() || typed.length() > 200)
        return wxString();
    const wxString lower = typed.Lower();
    for (const wxString& k : known)
        if (k.Lower() == lower)
            return k;
    // The leading dashes don't count towards the allowance, or a short option would get more slack
    // than its letters deserve. One edit per three letters, at least one: "--pirnter" has 7
    // letters, so 2 edits are allowed, and "--printer" is 1 away by a swap.
    const wxString bare = lower.StartsWith("--") ? lower.Mid(2) : lower;
    const size_t allowed = std::max<size_t>(1, bare.length() / 3);
    // Starting one above the allowance means that only a distance within it can set `nearest`. A
    // name at exactly allowed + 1 may set `tie`, but `nearest` is still empty then, and a closer
    // name clears the flag again.
    size_t best = allowed + 1;
    wxString nearest;
    bool tie = false;
    for (const wxString& k : known)
    {
        const size_t distance = editDistance(lower, k.Lower());
        if (distance < best)
        {
            best = distance;
            nearest = k;
            tie = false;
        }
        else if (distance == best)
            tie = true;
    }
    if (!nearest.empty() && !tie)
        return nearest;
    // One or two letters would turn up inside many names by chance, so the search for a containing
    // name needs at least three.
    if (bare.length() < 3)
        return wxString();
    // Catches names cut short by more than the allowed edits. "--sterilization" has 13 letters and
    // so 4 edits, but "--sterilization-date" is 5 away; it is found here because it alone contains
    // the text.
    wxString holder;
    for (const wxString& k : known)
        if (k.Lower().Contains(bare))
        {
            // A second name with the same text in it makes the guess ambiguous: "--media" is part
            // of both "--media-fill" and "--no-media-fill", so neither is suggested.
            if (!holder.empty())
                return wxString();
            holder = k;
        }
    return holder;
}

// Gives the suggestion as a tail for an error message, with its own leading space, such as " (did
// you mean --date?)". It is empty when there is no clear match, so callers can append it without a
// test.
wxString quCli_didYouMeanText(const wxString& typed, const std::vector<wxString>& known, bool quoted)
{
    const wxString match = quCli_didYouMean(typed, known);
    if (match.empty())
        return wxString();
    return " (did you mean " + (quoted ? "\"" + match + "\"" : match) + "?)";
}

// Gives an empty string for a value outside the kinds, quKIND_COUNT included, so the table of
// kinds is never asked for an entry it doesn't have.
const char* quCli_kindName(quKind kind)
{
    return kind >= 0 && kind < quKIND_COUNT ? quKindOf(kind).cliName : "";
}

namespace
{
// Which commands take an option.
constexpr unsigned bit(quCliAction action)
{
    // One bit per command, so that an option's commands fit in one mask and can be joined with |.
    // This needs the values of quCliAction to stay below the number of bits in an unsigned.
    return 1u << static_cast<int>(action);
}
constexpr unsigned EXPORT = bit(quCliAction::EXPORT);
constexpr unsigned PRINT = bit(quCliAction::PRINT);
constexpr unsigned HISTORY = bit(quCliAction::HISTORY);
constexpr unsigned REPRINT = bit(quCliAction::REPRINT);
constexpr unsigned VOID = bit(quCliAction::VOID);
constexpr unsigned RECONCILE = bit(quCliAction::RECONCILE);
constexpr unsigned VERIFY = bit(quCliAction::VERIFY);
constexpr unsigned JOBS = EXPORT | PRINT;
// --log and --help use this mask. A new command has to be added here, and also in commandName and
// in the list commandsOf goes through, or its options and messages will leave it out.
constexpr unsigned ALL = JOBS | HISTORY | REPRINT | VOID | RECONCILE | VERIFY;

// The range the Options page offers for an option key's number.
void keyRange(const wxString& key, int& low, int& high)
{
    // Keys not named below accept 0 to 100, the same limits that --autoclave-count and --forms
    // use.
    low = 0;
    high = 100;
    if (key == "anaerobe_choice")
        high = 2;
    else if (key == "date_orient")
        high = quDateOrientCount - 1;
    else if (key == "autoclave_mode" || key == "generic_choice")
        high = 1;
}

// Accepts the text only if the whole of it is a decimal number within low and high, both included.
// "12x" fails because strtol stops at the x and `end` is then not at the terminating zero.
bool parseNumber(const wxString& text, long low, long high, long& value)
{
    const std::string s = text.ToStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno when the number doesn't fit a long but doesn't clear it on success, so an
    // ERANGE left by an earlier call would otherwise reject a good number.
    errno = 0;
    value = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE && value >= low && value <= high;
}

// Carries the state of one quCli_parseJob call and offers the checks the option table shares. Its
// methods return false after storing a message through fail, and that false travels unchanged up
// to the caller of quCli_parseJob. It keeps references to the caller's result and error text, so
// it must not outlive them.
class Parser
{
public:
    Parser(quCliAction action, quCliJobArgs& out, wxString& error) : m_action(action), m_out(out), m_error(error) {}

    // Returns false so that a check can end with `return fail(...)`, storing the message and
    // stopping the parsing in one statement.
    bool fail(const wxString& message)
    {
        m_error = message;
        return false;
    }

    // Sets option key `key` for the whole call. The same key twice with the
    // same value is one setting; with another value the two options
    // contradict each other.
    bool set(const wxString& key, const wxString& value, const wxString& option)
    {
        // Values are compared as text. --autoclave-count 10 followed by --autoclave-pages 10
        // agrees on autoclave_num, but then asks for autoclave_mode "1" where "0" is stored, so
        // the two are reported as conflicting. When the values agree, the first option stays
        // recorded and is the one later messages name.
        for (quCliSetting& s : m_out.settings)
        {
            if (s.key != key)
                continue;
            if (s.value == value)
                return true;
            if (s.option == option)
                return fail(option + " is given twice, with different values");
            return fail("conflicting options: " + s.option + " and " + option);
        }
        m_out.settings.push_back({key, value, option});
        return true;
    }

    // --set KEY=VALUE: a known key and a value of its type and range.
    bool setKey(const wxString& assignment)
    {
        // Splits at the first '=', so the value may contain more of them: "wo=12=3" sets wo to
        // "12=3". An '=' in first place would mean an empty key and is refused.
        const int eq = assignment.Find('=');
        if (eq == wxNOT_FOUND || eq == 0)
            return fail("--set takes KEY=VALUE, not \"" + assignment + "\"");
        const wxString key = assignment.Left(eq);
        const wxString value = assignment.Mid(eq + 1);
        const quOptionKey* k = quOptions_findKey(key);
        if (!k)
        {
            wxString keys;
            std::vector<wxString> names;
            for (const quOptionKey& known : quOptions_keys())
            {
                keys += (keys.empty() ? "" : ", ") + wxString(known.key);
                names.push_back(known.key);
            }
            const wxString match = quCli_didYouMean(key, names);
            return fail("--set: unknown option key \"" + key + "\"" +
                        (match.empty() ? wxString() : "; did you mean \"" + match + "\"?") + " (keys: " + keys + ")");
        }
        // The value is tried on a throwaway quOptions, which lets quOptions_setText judge the
        // type. Only the text itself goes into the settings.
        quOptions scratch;
        wxString why;
        if (!quOptions_setText(scratch, *k, value, &why))
            return fail("--set " + assignment + ": " + why);
        // The type check alone doesn't limit the number, so it is read back from the scratch
        // options through the key's member pointer and held against the range for that key.
        if (k->type == quOptionKey::NUMBER)
        {
            int low = 0, high = 0;
            keyRange(key, low, high);
            const int n = scratch.*(k->number);
            if (n < low || n > high)
                return fail(wxString::Format("--set %s: %s takes a number from %d to %d", assignment, key, low, high));
        }
        // Checked now, so that a mistyped path for the linked protocol fails before any work. An
        // empty value passes.
        if (key == "link_0" && !value.empty() && !wxFileName::FileExists(value))
            return fail("--set " + assignment + ": there is no protocol file " + value);
        // The key is part of the recorded option name. Two different values for wo are then
        // reported as "--set wo is given twice", while a clash with --work-order names both
        // options.
        return set(key, value, "--set " + key);
    }

    // Parses a whole number for an option and words the refusal with the permitted range, so a
    // value like "--copies 0" is answered with "from 1 to 100".
    bool count(const wxString& option, const wxString& value, long low, long high, long& n)
    {
        if (!parseNumber(value, low, high, n))
            return fail(wxString::Format("%s takes a whole number from %ld to %ld, not \"%s\"", option, low, high,
                                         value));
        return true;
    }

    // Translates the three words that --tick and --tick-kind share. UNSET can't be typed; it is
    // left to mean that the option wasn't given, and `mode` is untouched on failure.
    bool tickMode(const wxString& option, const wxString& text, quTickMode& mode)
    {
        if (text == "stored")
            mode = quTickMode::STORED;
        else if (text == "all")
            mode = quTickMode::ALL;
        else if (text == "none")
            mode = quTickMode::NONE;
        else
            return fail(option + " takes stored, all or none, not \"" + text + "\"");
        return true;
    }

    // Reads KIND:MODE and fills the slot for that kind, so "air:all" and "gown:none" can stand
    // side by side in one call. The form is checked before the kind, so a missing colon is
    // reported even when the kind is known.
    bool tickKind(const wxString& value)
    {
        const int colon = value.Find(':');
        const wxString kindName = colon == wxNOT_FOUND ? value : value.Left(colon);
        quKind found = quKIND_SURFACE;
        const bool known = quKind_fromName(kindName, found);
        // `found` holds quKIND_SURFACE before the lookup, so its value alone can't tell an unknown
        // name from surface. The -1 keeps that apart, and it has to be ruled out before `kind` is
        // used as an index below.
        const int kind = known ? static_cast<int>(found) : -1;
        if (colon == wxNOT_FOUND)
            return fail("--tick-kind takes KIND:all (or KIND:none, KIND:stored), not \"" + value + "\"");
        if (kind < 0)
        {
            std::vector<wxString> names;
            for (const quKindInfo& info : quKinds())
                names.push_back(info.cliName);
            const wxString match = quCli_didYouMean(kindName, names);
            return fail("--tick-kind: unknown kind \"" + kindName + "\"" +
                        (match.empty() ? wxString() : "; did you mean \"" + match + "\"?") + " (kinds: " +
                        quKind_names() + ")");
        }
        quTickMode mode = quTickMode::UNSET;
        if (!tickMode("--tick-kind " + kindName, value.Mid(colon + 1), mode))
            return false;
        // The slot is UNSET until the first --tick-kind for this kind. Repeating the same mode is
        // harmless, while another mode for the same kind is a contradiction.
        quTickMode& slot = m_out.kindTick[kind];
        if (slot != quTickMode::UNSET && slot != mode)
            return fail("conflicting options: --tick-kind " + kindName + " is given twice, with different values");
        slot = mode;
        return true;
    }

    // Leaves the understanding of the date to quInput_date and puts the option's name before its
    // reason. A reason that starts with "takes" reads on as a sentence after the name; others
    // follow a colon.
    bool date(const wxString& option, const wxString& value, wxDateTime& date)
    {
        wxString why;
        if (!quInput_date(value, date, why))
            return fail(option + (why.StartsWith("takes") ? " " : ": ") + why);
        return true;
    }

    // hasFirstCell is set for both forms, and firstCellNext marks the one where row and column are
    // left unset because the cell has yet to be looked up. As the option can be given only once,
    // "next" and a cell can't both be in effect.
    bool firstCell(const wxString& value)
    {
        if (value == "next")
        {
            m_out.firstCellNext = true;
            m_out.hasFirstCell = true;
            return true;
        }
        wxString why;
        if (!quInput_cell(value, 0, 0, m_out.firstRow, m_out.firstCol, why))
            return fail("--first-cell takes ROW,COL counted from 1 (1,1 is the top left cell) or next, not \"" +
                        value + "\"");
        m_out.hasFirstCell = true;
        return true;
    }

    // The parsed numbers are dropped and the typed text is kept in `labels`, so the list has to be
    // parsed again against the job's real label count.
    bool labelNumbers(const wxString& value)
    {
        // The job's label count is known once it is read: here only the form.
        std::vector<int> numbers;
        wxString why;
        if (!quInput_labelNumbers(value, 999999999, numbers, why))
            return fail("--labels " + value + ": " + why);
        m_out.labels = value;
        return true;
    }

    // Matches a caption regardless of letter case and stores its index as the text of date_orient,
    // so the order of quDateOrientCaptions decides what is stored. Going through set lets it clash
    // properly with --set date_orient=N. The list of names is complete by the time it is needed,
    // as the message is reached only after the loop found no match.
    bool datePosition(const wxString& value)
    {
        wxString names;
        std::vector<wxString> captions;
        for (int i = 0; i < quDateOrientCount; ++i)
        {
            names += (names.empty() ? "\"" : ", \"") + wxString(quDateOrientCaptions[i]) + "\"";
            captions.push_back(quDateOrientCaptions[i]);
            if (value.IsSameAs(quDateOrientCaptions[i], false))
                return set("date_orient", wxString::Format("%d", i), "--date-position");
        }
        const wxString match = quCli_didYouMean(value, captions);
        return fail("--date-position takes one of " + names + ", not \"" + value + "\"" +
                    (match.empty() ? wxString() : "; did you mean \"" + match + "\"?"));
    }

    // The members from here on give the functions in the option table and the checks after the
    // loop access to the call's state.
    quCliAction action() const { return m_action; }
    quCliJobArgs& out() { return m_out; }
    std::vector<wxString> positional;
    std::set<wxString> given; // options that take a value once

private:
    quCliAction m_action;
    quCliJobArgs& m_out;
    wxString& m_error;
};

// One row of the option table: what help and messages say about the option, whether it may be
// given again, and what it does. `apply` is a plain function pointer, so the lambdas in the table
// can't capture anything and reach the result through the Parser they are handed.
struct OptionDef
{
    quCliOptionInfo info;
    // Only looked at for options that take a value. A switch without one may be repeated whatever
    // stands here, since it would only set the same thing again.
    bool repeatable;
    bool (*apply)(Parser& p, const wxString& option, const wxString& value);
};

// The table is built on the first call and stays for the whole run, so findOption can return
// pointers into it. A name may have two rows when their commands don't overlap, as --labels has.
const std::vector<OptionDef>& optionDefs()
{
    static const std::vector<OptionDef> s_defs = {
        {{"--date", "YYYY-MM-DD",
          "The sampling date printed on the labels (default: today). \"today\" and \"tomorrow\" are understood too. "
          "For reconcile: the sampling date to count.",
          JOBS | RECONCILE},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             p.out().hasDate = true;
             return p.date(o, v, p.out().date);
         }},
        {{"--no-day", nullptr, "Leave the day out of the printed date (blanks to fill in by hand).", JOBS},
         false, [](Parser& p, const wxString& o, const wxString&) { return p.set("no_day", "1", o); }},
        {{"--no-month", nullptr, "Leave the month out of the printed date.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("no_month", "1", o); }},
        {{"--no-date", nullptr, "Print no date on the labels.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("no_date", "1", o); }},
        {{"--media-fill", nullptr, "Mark the plates of points flagged for media fill with (MF).", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("media_fill", "1", o); }},
        {{"--no-media-fill", nullptr, "No media-fill marks, whatever the protocol stores.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("media_fill", "0", o); }},
        {{"--set", "KEY=VALUE",
          "Set an option key as a protocol file stores it (flags 1 or 0, whole numbers, texts), on top of the "
          "protocol's own options. May be repeated.", JOBS},
         true, [](Parser& p, const wxString&, const wxString& v) { return p.setKey(v); }},
        {{"--work-order", "TEXT", "The work order number printed after the port of water samples.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) { return p.set("wo", v, o); }},
        {{"--date-position", "NAME",
          "Where the date sits on the label: \"Horizontal NE\" (default), \"Horizontal NW\", \"Horizontal SW\", "
          "\"Horizontal SE\" or \"Vertical E\".", JOBS},
         false, [](Parser& p, const wxString&, const wxString& v) { return p.datePosition(v); }},
        {{"--autoclave", "CODE", "Print autoclave labels with this code (give their number too).", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) { return p.set("autoclave_code", v, o); }},
        {{"--expires", "YYYY-MM-DD",
          "Expiry date of the autoclave labels (default: the sampling date plus 4 weeks).", JOBS},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             p.out().hasExpires = true;
             return p.date(o, v, p.out().expires);
         }},
        {{"--autoclave-count", "N", "Number of autoclave labels.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             // The number is written back with %ld, so "007" is stored as "7" and later
             // comparisons see one spelling. The && stops at the first failure, which keeps that
             // failure's message. Mode "0" marks a count of labels; --autoclave-pages stores "1"
             // under the same key, and so the two options exclude each other.
             return p.count(o, v, 0, 100, n) && p.set("autoclave_num", wxString::Format("%ld", n), o) &&
                    p.set("autoclave_mode", "0", o);
         }},
        {{"--autoclave-pages", "N", "Whole sheets of autoclave labels, instead of --autoclave-count.", JOBS},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("autoclave_num", wxString::Format("%ld", n), o) &&
                    p.set("autoclave_mode", "1", o);
         }},
        {{"--sterilization-date", nullptr,
          "Autoclave labels carry the sterilization date (4 weeks before expiry) above the expiry date.", JOBS},
         false, [](Parser& p, const wxString& o, const wxString&) { return p.set("autoclave_ster_date", "1", o); }},
        {{"--forms", "N", "Number of blank generic sample forms.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             // The same scheme as the autoclave numbers: --forms and --form-pages share
             // generic_num and differ in generic_choice, which makes giving both a conflict even
             // when the numbers are equal.
             return p.count(o, v, 0, 100, n) && p.set("generic_num", wxString::Format("%ld", n), o) &&
                    p.set("generic_choice", "0", o);
         }},
        {{"--form-pages", "N", "Whole sheets of generic sample forms, instead of --forms.", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("generic_num", wxString::Format("%ld", n), o) &&
                    p.set("generic_choice", "1", o);
         }},
        {{"--tick", "stored|all|none",
          "Which points print: as ticked in the protocol (default), every point (never a blank row), or none.", JOBS},
         false, [](Parser& p, const wxString& o, const wxString& v) { return p.tickMode(o, v, p.out().tick); }},
        {{"--tick-kind", "KIND:all",
          "The same for one kind of points (surface, gown, air, water, sample); KIND:none and KIND:stored too. May be "
          "repeated.", JOBS},
         true, [](Parser& p, const wxString&, const wxString& v) { return p.tickKind(v); }},
        {{"--paper", "NAME|PATH",
          "The label stock: a name from the Paper folder or the path of a paper file (default: the protocols' own "
          "paper, else the 5167 stock).", JOBS},
         false,
         [](Parser& p, const wxString&, const wxString& v) {
             // Kept as typed, name or path. It isn't stored as an option key, so Parser::set can't
             // see a clash with paper_choice; checkCombinations looks for that one.
             p.out().paper = v;
             return true;
         }},
        {{"--first-cell", "ROW,COL|next",
          "Start on a partly used first sheet at this cell, counted from 1 (default: the paper's own first cell; "
          "for a reprint, the top left cell 1,1). next: the cell after the last label the print history knows on "
          "this paper for this printer (or for PDF files), a new sheet when that one is full.",
          JOBS | REPRINT},
         false, [](Parser& p, const wxString&, const wxString& v) { return p.firstCell(v); }},
        {{"--copies", "N", "Print the whole job N times, each copy on new sheets (default 1).", JOBS}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             if (!p.count(o, v, 1, 100, n))
                 return false;
             // The range check above has already limited the number to 1 to 100, so the cast to
             // int loses nothing.
             p.out().copies = static_cast<int>(n);
             return true;
         }},
        {{"--continue", nullptr,
          "Several protocols follow each other on the same sheets instead of each starting a new sheet.", JOBS},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().continueSheets = true;
             return true;
         }},
        {{"--without-missing-links", nullptr,
          "Print a protocol whose linked protocol (link_0) is missing or cannot be read without the linked points "
          "(a warning says so); without this switch that stops the job (exit 2).",
          JOBS},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().withoutMissingLinks = true;
             return true;
         }},
        {{"--printer", "NAME", "The print queue (default: the system's default printer).", PRINT | REPRINT}, false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().printer = v;
             return true;
         }},
        {{"--list-printers", nullptr, "List the print queues and end.", PRINT}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().listPrinters = true;
             return true;
         }},
        {{"--timeout", "SECONDS",
          "How long to wait for the print service before giving up (default 60).", PRINT | REPRINT},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             if (!p.count(o, v, 1, 3600, n))
                 return false;
             p.out().timeoutSeconds = static_cast<int>(n);
             return true;
         }},
        {{"--dry-run", nullptr,
          "Say per protocol how many labels and sheets would print and show the first label of each kind; write "
          "and send nothing.", JOBS},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().dryRun = true;
             return true;
         }},
        {{"--log", nullptr, "Also write the diagnostic run log log.txt in the working folder.", ALL}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().log = true;
             return true;
         }},
        {{"--test-sheet", nullptr,
          "Instead of labels, one sheet of the paper with every cell's outline and number and rulers in inches, "
          "to lay on a real label sheet against the light.",
          JOBS},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().testSheet = true;
             return true;
         }},
        {{"--calibration-sheet", nullptr,
          "Instead of labels, one sheet of the paper with a calibration code in every cell, kept in the print "
          "history; quillon verify --calibrate reads its scan and proposes the printer calibration.",
          JOBS},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().calibrationSheet = true;
             return true;
         }},
        {{"--protocol", "PATH", "Only the jobs that printed this protocol file.", HISTORY}, false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().protocolFilter = v;
             return true;
         }},
        {{"--since", "YYYY-MM-DD", "Only the jobs from the start of that local day on.", HISTORY}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             p.out().hasSince = true;
             return p.date(o, v, p.out().since);
         }},
        {{"--id", "ID", "What the history knows of one sample ID: its job, protocol, point, sampling date, sheet and "
                        "cell, its reprints and whether it was voided.",
          HISTORY},
         false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().sampleId = v;
             // A flag of its own, because an empty ID given as "--id=" must stay distinguishable
             // from no --id at all.
             p.out().hasSampleId = true;
             return true;
         }},
        {{"--voided", nullptr, "Print voided labels again too (their IDs are named first).", REPRINT}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().reprintVoided = true;
             return true;
         }},
        {{"--reason", "TEXT", "Why the labels are voided (kept with who voided them and when).", VOID}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             // A reason of blanks alone is refused here, but an accepted one is stored as typed,
             // blanks included. Leaving the option out altogether is caught later, in the VOID
             // case of quCli_parseJob.
             if (v.Strip(wxString::both).empty())
                 return p.fail(o + " needs a reason in words");
             p.out().reason = v;
             return true;
         }},
        {{"--csv", nullptr, "Write the counts as CSV, a header line and a line per protocol and date.", RECONCILE},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().csv = true;
             return true;
         }},
        {{"--calibrate", nullptr,
          "Also propose the printer calibration of the sheet's paper (Print Offset X and Y, Print Scale X and Y) "
          "from where the codes lie, taking the calibration the sheet was printed with into account.",
          VERIFY},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().calibrate = true;
             return true;
         }},
        {{"--apply", nullptr, "With --calibrate: write the proposed calibration into the paper file.", VERIFY}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().apply = true;
             return true;
         }},
        {{"--json", nullptr,
          "Write the jobs (or the counts, or the sheets checked) as JSON, one object per line.",
          HISTORY | RECONCILE | VERIFY},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().json = true;
             return true;
         }},
        {{"--labels", "LIST", "The labels to print again by number, from 1: 3-5,9 (default: all of them).", REPRINT},
         false, [](Parser& p, const wxString&, const wxString& v) { return p.labelNumbers(v); }},
        {{"--labels", nullptr,
          "Each job's labels too: number, sample ID with its reprint mark, sheet and cell (from 1), point, texts "
          "and date (in --json a \"labels\" array per job).",
          HISTORY},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().withLabels = true;
             return true;
         }},
        {{"--export", "OUT.pdf", "Write the labels to this PDF file instead of a printer.", REPRINT}, false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().output = v;
             return true;
         }},
        {{"--help", nullptr, "Show the command's options and end.", ALL}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().help = true;
             return true;
         }},
    };
    return s_defs;
}

// The options a command takes, by name.
std::vector<wxString> optionNames(quCliAction action)
{
    // Limits the suggestions for a mistyped option to those the current command would accept.
    std::vector<wxString> names;
    for (const OptionDef& d : optionDefs())
        if (d.info.takes(action))
            names.push_back(d.info.name);
    return names;
}

// The option of that name, the one `action` takes where two commands
// read the same name their own way (reprint's --labels LIST, history's
// --labels).
const OptionDef* findOption(const wxString& name, quCliAction action)
{
    // The first row of that name is remembered in case no row fits the command. For --labels,
    // reprint gets the first row, history passes over it and gets the second, and export gets the
    // first as a fallback. A caller must therefore test info.takes(action) before applying the
    // result; null means the name is unknown everywhere.
    const OptionDef* found = nullptr;
    for (const OptionDef& d : optionDefs())
        if (name == d.info.name)
        {
            if (d.info.takes(action))
                return &d;
            if (!found)
                found = &d;
        }
    return found;
}

// The switch has no default, so a compiler can warn when a new command has no name here. The empty
// string after it covers values outside the enumeration.
wxString commandName(quCliAction action)
{
    switch (action)
    {
    case quCliAction::EXPORT: return "export";
    case quCliAction::PRINT: return "print";
    case quCliAction::HISTORY: return "history";
    case quCliAction::REPRINT: return "reprint";
    case quCliAction::VOID: return "void";
    case quCliAction::RECONCILE: return "reconcile";
    case quCliAction::VERIFY: return "verify";
    }
    return wxString();
}

// The commands that take an option, for a message: "export or print".
wxString commandsOf(const quCliOptionInfo& info)
{
    // Joins the names in the fixed order of this list, not that of the table: an option for JOBS
    // gives "quillon export or quillon print".
    wxString names;
    for (quCliAction a : {quCliAction::EXPORT, quCliAction::PRINT, quCliAction::HISTORY, quCliAction::REPRINT,
                          quCliAction::VOID, quCliAction::RECONCILE, quCliAction::VERIFY})
        if (info.takes(a))
            names += (names.empty() ? "quillon " : " or quillon ") + commandName(a);
    return names;
}

// Looks at the disk before any work begins: the protocols must exist and the PDF must be writable
// where it is to go. For a reprint `protocols` is empty, so only its PDF is checked, and only when
// --export was given.
bool checkFiles(Parser& p)
{
    quCliJobArgs& out = p.out();
    for (const wxString& protocol : out.protocols)
    {
        // Tested before the file test so that a folder gets its own message instead of being
        // called missing.
        if (wxFileName::DirExists(protocol))
            return p.fail(protocol + " is a folder, not a protocol file");
        if (!wxFileName::FileExists(protocol))
            return p.fail("there is no protocol file " + protocol);
    }
    // A dry run of export writes nothing, so its output path isn't checked, though it still has to
    // be given.
    if ((out.action == quCliAction::EXPORT && !out.dryRun) || (out.action == quCliAction::REPRINT && !out.output.empty()))
    {
        if (wxFileName::DirExists(out.output))
            return p.fail("cannot write the PDF to " + out.output + ": it is a folder");
        // For a bare name such as "sheet.pdf" the path part is empty, which means the working
        // folder, so there is no folder to look for.
        const wxString folder = wxFileName(out.output).GetPath();
        if (!folder.empty() && !wxFileName::DirExists(folder))
            return p.fail("cannot write the PDF to " + out.output + ": there is no folder " + folder);
        // What the export would refuse to write over (the print history, a
        // protocol, a read-only PDF, a device) is refused before any work.
        wxString why;
        if (!quOutput_check(out.output, quOutputKind::PDF, why))
            return p.fail("cannot write the PDF to " + out.output + ": " + why);
    }
    return true;
}

// Options that only make sense together, or not together.
bool checkCombinations(Parser& p)
{
    quCliJobArgs& out = p.out();
    // Listing the queues prints nothing, so the rules on dates, autoclave labels and paper below
    // don't apply and are skipped.
    if (out.listPrinters)
    {
        if (!out.protocols.empty())
            return p.fail("--list-printers takes no protocol");
        if (out.dryRun)
            return p.fail("conflicting options: --list-printers and --dry-run");
        return true;
    }
    // The setting may come from --no-date or from --set no_date=1, and the message names whichever
    // was typed. With --set no_date=0 the date is printed, so --date is fine.
    const quCliSetting* noDate = out.setting("no_date");
    if (out.hasDate && noDate && noDate->value == "1")
        return p.fail("conflicting options: --date and " + noDate->option + " (the date would not be printed)");

    const quCliSetting* code = out.setting("autoclave_code");
    const quCliSetting* num = out.setting("autoclave_num");
    const quCliSetting* ster = out.setting("autoclave_ster_date");
    // A number of 0 means no autoclave labels are wanted. Then --autoclave-count 0 needs no code,
    // while --expires beside it is still refused for having nothing to act on.
    const bool autoclaveLabels = num && num->value != "0";
    if (autoclaveLabels && !code)
        return p.fail(num->option + " needs --autoclave CODE (the code printed on the labels)");
    // Tests only whether a number was given, so a code together with --autoclave-count 0 passes.
    if (code && !num)
        return p.fail(code->option + " needs --autoclave-count N or --autoclave-pages N");
    if (out.hasExpires && !autoclaveLabels)
        return p.fail("--expires is for autoclave labels: add --autoclave CODE and --autoclave-count N");
    if (ster && ster->value == "1" && !autoclaveLabels)
        return p.fail(ster->option + " is for autoclave labels: add --autoclave CODE and --autoclave-count N");
    // --paper and the paper_choice key would both decide the stock. They are kept in different
    // places, so the conflict has to be looked for here.
    const quCliSetting* paperChoice = out.setting("paper_choice");
    if (paperChoice && !out.paper.empty())
        return p.fail("conflicting options: --paper and " + paperChoice->option);
    return true;
}
} // namespace

// Gives the descriptions of the options in table order without the functions that apply them. The
// list is copied from the table once, and the reference stays valid for the rest of the run.
const std::vector<quCliOptionInfo>& quCli_options()
{
    static const std::vector<quCliOptionInfo> s_info = [] {
        std::vector<quCliOptionInfo> info;
        for (const OptionDef& d : optionDefs())
            info.push_back(d.info);
        return info;
    }();
    return s_info;
}

// Parses the arguments of one command; `args` holds what follows the command's name. Whatever
// `out` held before is discarded. On false `error` has the message and `out` may be partly filled,
// so it shouldn't be used. With --help true comes back early, without the checks for required
// arguments.
bool quCli_parseJob(quCliAction action, const std::vector<wxString>& args, quCliJobArgs& out, wxString& error)
{
    out = quCliJobArgs();
    out.action = action;
    // Parser::tickKind reads a slot before writing it, to find contradictions, so the slots need a
    // known starting value.
    out.kindTick.fill(quTickMode::UNSET);
    Parser p(action, out, error);

    bool options = true;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        // A lone "-" counts as an argument, not an option. After "--" everything does, which lets
        // a file name that begins with a dash be given.
        if (!options || !arg.StartsWith("-") || arg == "-")
        {
            p.positional.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            options = false;
            continue;
        }
        wxString name = arg;
        wxString value;
        bool hasValue = false;
        // Only the long form splits at '=', and at the first one: "--set=wo=12" becomes the name
        // "--set" and the value "wo=12", which setKey splits further.
        const int eq = arg.Find('=');
        if (arg.StartsWith("--") && eq != wxNOT_FOUND)
        {
            name = arg.Left(eq);
            value = arg.Mid(eq + 1);
            hasValue = true;
        }
        if (name == "-h")
            name = "--help";
        const OptionDef* def = findOption(name, action);
        if (!def)
            return p.fail("unknown option " + name + quCli_didYouMeanText(name, optionNames(action)));
        // The name exists, but for another command. The masks of all rows with this name are
        // joined first, so --labels given to export is answered with both history and reprint.
        if (!def->info.takes(action))
        {
            quCliOptionInfo all = def->info;
            for (const OptionDef& d : optionDefs())
                if (name == d.info.name)
                    all.commands |= d.info.commands;
            return p.fail(name + " is an option of " + commandsOf(all));
        }
        if (def->info.value)
        {
            if (!hasValue)
            {
                // A following word that starts with "--" is taken for the next option, not for the
                // value; such a value can still be given with '='. A single dash is let through,
                // so "--copies -1" reaches the range check and gets its message.
                if (i + 1 >= args.size() || args[i + 1].StartsWith("--"))
                    return p.fail(name + " needs a value: " + name + " " + def->info.value);
                // Moves past the value, or the next round would take it for a positional argument.
                value = args[++i];
            }
        }
        else if (hasValue)
            return p.fail(name + " takes no value");
        // Counts the name, not the value, so even the same --date twice is refused. Switches and
        // the repeatable options --set and --tick-kind are exempt.
        if (!def->repeatable && def->info.value)
        {
            if (p.given.count(name))
                return p.fail(name + " is given twice");
            p.given.insert(name);
        }
        if (!def->apply(p, name, value))
            return false;
    }
    // Stands after the loop, so a faulty option beside --help is still reported, but before the
    // switch, so help doesn't require a protocol or an output file.
    if (out.help)
        return true;

    // Only export and print go on to the code below the switch. The other commands return from
    // their case, with their own checks done there.
    switch (action)
    {
    case quCliAction::EXPORT:
        if (out.testSheet && out.calibrationSheet)
            return p.fail("conflicting options: --test-sheet and --calibration-sheet");
        if (p.positional.empty())
            return p.fail(out.testSheet ? wxString("the PDF file to write is missing: quillon export --test-sheet OUT.pdf")
                          : out.calibrationSheet
                              ? wxString("the PDF file to write is missing: quillon export --calibration-sheet OUT.pdf")
                              : wxString("the PDF file to write and the protocols are missing: quillon "
                                         "export OUT.pdf PROTOCOL..."));
        // The first argument is the PDF and the rest are protocols. It is taken out here so that
        // what is left can be treated the same way as for print.
        out.output = p.positional.front();
        p.positional.erase(p.positional.begin());
        // Guards against a forgotten or misplaced output name: in "quillon export round.xml
        // out.pdf" the protocol would otherwise be taken as the file to write.
        if (out.output.Lower().EndsWith(".xml"))
            return p.fail("the PDF file comes first: quillon export OUT.pdf PROTOCOL... (not writing a PDF over " +
                          out.output + ")");
        if (p.positional.empty() && !out.testSheet && !out.calibrationSheet)
            return p.fail("no protocol to export: quillon export OUT.pdf PROTOCOL...");
        break;
    case quCliAction::PRINT:
        if (out.testSheet && out.calibrationSheet)
            return p.fail("conflicting options: --test-sheet and --calibration-sheet");
        if (p.positional.empty() && !out.listPrinters && !out.testSheet && !out.calibrationSheet)
            return p.fail("no protocol to print: quillon print PROTOCOL...");
        break;
    case quCliAction::VERIFY:
        if (p.positional.empty())
            return p.fail("no scan to check: quillon verify SCAN...");
        if (out.apply && !out.calibrate)
            return p.fail("--apply writes what --calibrate proposes: give both");
        if (out.calibrate && p.positional.size() > 1)
            return p.fail("--calibrate takes one scan");
        // Only folders are turned away here; whether a scan can be read is left to the check
        // itself.
        for (const wxString& scan : p.positional)
            if (wxFileName::DirExists(scan))
                return p.fail(scan + " is a folder, not a scan");
        out.scans = p.positional;
        return true;
    case quCliAction::HISTORY:
    case quCliAction::RECONCILE:
        // The two commands share these checks, although --csv belongs to reconcile alone and --id,
        // --protocol and --since to history. An option the command doesn't take was refused in the
        // loop, so the checks that don't concern it simply never fire.
        if (!p.positional.empty())
            return p.fail("unexpected argument \"" + p.positional.front() + "\"");
        if (out.json && out.csv)
            return p.fail("conflicting options: --json and --csv");
        if (out.hasSampleId && (!out.protocolFilter.empty() || out.hasSince))
            return p.fail("--id names one label: it takes no --protocol or --since");
        return true;
    case quCliAction::VOID:
        if (p.positional.empty())
            return p.fail("no sample ID to void: quillon void --reason TEXT ID...");
        // Reached with an empty reason only when --reason is absent, because a blank one already
        // failed when it was applied.
        if (out.reason.empty())
            return p.fail("say why the labels are voided: --reason TEXT");
        out.sampleIds = p.positional;
        return true;
    case quCliAction::REPRINT:
    {
        if (p.positional.empty())
            return p.fail("the job number is missing (see quillon history)");
        if (p.positional.size() > 1)
            return p.fail("unexpected argument \"" + p.positional[1] + "\"");
        long long job = 0;
        // The whole text has to be a number, and job numbers start at 1, so "12a", "0" and "-3"
        // are all refused.
        if (!p.positional[0].ToLongLong(&job) || job <= 0)
            return p.fail("\"" + p.positional[0] + "\" is not a job number (see quillon history)");
        out.job = job;
        // The two are equal when neither or both were given, and exactly one is required. Which
        // message fits then follows from either of them being empty.
        if (out.printer.empty() == out.output.empty())
            return p.fail(out.printer.empty() ? wxString("say where to print: --printer NAME or --export OUT.pdf")
                                              : wxString("--printer and --export cannot be given together"));
        return checkFiles(p);
    }
    }
    // For export the output name is already gone from the list, so anything left would be a
    // protocol, which these sheets don't use.
    if ((out.testSheet || out.calibrationSheet) && !p.positional.empty())
        return p.fail(wxString(out.testSheet ? "the test sheet" : "the calibration sheet") + " takes no protocol file");
    // Has to come before the checks, which read the protocols from `out`. Contradictions between
    // options are reported before anything on the disk is looked at.
    out.protocols = p.positional;
    return checkCombinations(p) && checkFiles(p);
}

// Rewrites a call in the --export-pdf form into the arguments of the export command, ready for
// quCli_parseJob: "a.xml --export-pdf out.pdf --option wo=12" becomes "out.pdf a.xml --set wo=12".
// The other arguments keep their order and aren't checked here. It expects --export-pdf to be
// among them.
bool quCli_exportPdfArgs(const std::vector<wxString>& args, std::vector<wxString>& exportArgs, wxString& error)
{
    exportArgs.clear();
    wxString output;
    std::vector<wxString> rest;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
        if (arg == "--export-pdf" || arg.StartsWith("--export-pdf="))
        {
            // Takes the value after '=' or from the next argument, unless that one starts with
            // "--". If the option is repeated, the last file name counts.
            if (arg != "--export-pdf")
                output = arg.Mid(strlen("--export-pdf="));
            else if (i + 1 < args.size() && !args[i + 1].StartsWith("--"))
                output = args[++i];
            if (output.empty())
            {
                error = "--export-pdf needs a value: --export-pdf OUT.pdf";
                return false;
            }
            continue;
        }
        // Only the name is replaced. The KEY=VALUE that follows a separate --option is copied in
        // the next round like any other argument, and is judged later by setKey.
        if (arg == "--option")
            rest.push_back("--set");
        else if (arg.StartsWith("--option="))
            rest.push_back("--set=" + arg.Mid(strlen("--option=")));
        else
            rest.push_back(arg);
    }
    // The PDF file is the first argument that is not an option.
    exportArgs.push_back(output);
    exportArgs.insert(exportArgs.end(), rest.begin(), rest.end());
    return true;
}
