#include "cli/quCliArgs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/quOutputFile.h"
#include "labels/quSheetLayout.h"
#include "model/quOptions.h"

const quCliSetting* quCliJobArgs::setting(const wxString& key) const
{
    for (const quCliSetting& s : settings)
        if (s.key == key)
            return &s;
    return nullptr;
}

const char* quCli_kindName(quLabelInputs::Kind kind)
{
    switch (kind)
    {
    case quLabelInputs::SURFACE: return "surface";
    case quLabelInputs::AIR: return "air";
    case quLabelInputs::WFI: return "water";
    case quLabelInputs::SAMPLE: return "sample";
    case quLabelInputs::GOWN: return "gown";
    default: return "";
    }
}

bool quCli_parseDate(const wxString& text, wxDateTime& date, wxString& error)
{
    if (text == "today" || text == "tomorrow")
    {
        date = wxDateTime::Today();
        if (text == "tomorrow")
            date += wxDateSpan::Day();
        return true;
    }
    const auto digits = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i)
            if (i >= text.length() || text[i] < '0' || text[i] > '9')
                return false;
        return true;
    };
    if (text.length() != 10 || !digits(0, 4) || text[4] != '-' || !digits(5, 2) || text[7] != '-' || !digits(8, 2))
    {
        error = "takes a date as YYYY-MM-DD (or today, tomorrow), not \"" + text + "\"";
        return false;
    }
    long year = 0, month = 0, day = 0;
    text.Mid(0, 4).ToLong(&year);
    text.Mid(5, 2).ToLong(&month);
    text.Mid(8, 2).ToLong(&day);
    if (year < 1900)
    {
        error = "takes a date from the year 1900 on, not \"" + text + "\"";
        return false;
    }
    if (month < 1 || month > 12)
    {
        error = text + wxString::Format(" is not a date: there is no month %ld", month);
        return false;
    }
    const wxDateTime::Month m = static_cast<wxDateTime::Month>(month - 1);
    const int days = wxDateTime::GetNumberOfDays(m, static_cast<int>(year));
    if (day < 1 || day > days)
    {
        error = wxString::Format("%s is not a date: %s %ld has %d days", text,
                                 wxDateTime::GetMonthName(m, wxDateTime::Name_Full), year, days);
        return false;
    }
    date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), m, static_cast<int>(year));
    return true;
}

namespace
{
enum : unsigned
{
    EXPORT = 1,
    PRINT = 2,
    BOTH = EXPORT | PRINT
};

// The range the Options page offers for an option key's number.
void keyRange(const wxString& key, int& low, int& high)
{
    low = 0;
    high = 100;
    if (key == "anaerobe_choice")
        high = 2;
    else if (key == "date_orient")
        high = quDateOrientCount - 1;
    else if (key == "autoclave_mode" || key == "generic_choice")
        high = 1;
}

bool parseNumber(const wxString& text, long low, long high, long& value)
{
    const std::string s = text.ToStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE && value >= low && value <= high;
}

class Parser
{
public:
    Parser(quCliAction action, quCliJobArgs& out, wxString& error) : m_action(action), m_out(out), m_error(error) {}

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
        const int eq = assignment.Find('=');
        if (eq == wxNOT_FOUND || eq == 0)
            return fail("--set takes KEY=VALUE, not \"" + assignment + "\"");
        const wxString key = assignment.Left(eq);
        const wxString value = assignment.Mid(eq + 1);
        const quOptionKey* k = quOptions_findKey(key);
        if (!k)
        {
            wxString keys;
            for (const quOptionKey& known : quOptions_keys())
                keys += (keys.empty() ? "" : ", ") + wxString(known.key);
            return fail("--set: unknown option key \"" + key + "\" (keys: " + keys + ")");
        }
        quOptions scratch;
        wxString why;
        if (!quOptions_setText(scratch, *k, value, &why))
            return fail("--set " + assignment + ": " + why);
        if (k->type == quOptionKey::NUMBER)
        {
            int low = 0, high = 0;
            keyRange(key, low, high);
            const int n = scratch.*(k->number);
            if (n < low || n > high)
                return fail(wxString::Format("--set %s: %s takes a number from %d to %d", assignment, key, low, high));
        }
        if (key == "link_0" && !value.empty() && !wxFileName::FileExists(value))
            return fail("--set " + assignment + ": there is no protocol file " + value);
        return set(key, value, "--set " + key);
    }

    bool count(const wxString& option, const wxString& value, long low, long high, long& n)
    {
        if (!parseNumber(value, low, high, n))
            return fail(wxString::Format("%s takes a whole number from %ld to %ld, not \"%s\"", option, low, high,
                                         value));
        return true;
    }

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

    bool tickKind(const wxString& value)
    {
        const int colon = value.Find(':');
        const wxString kindName = colon == wxNOT_FOUND ? value : value.Left(colon);
        int kind = -1;
        wxString kinds;
        for (int k = 0; k < quLabelInputs::KINDS; ++k)
        {
            const char* name = quCli_kindName(static_cast<quLabelInputs::Kind>(k));
            kinds += (kinds.empty() ? "" : ", ") + wxString(name);
            if (kindName == name)
                kind = k;
        }
        if (colon == wxNOT_FOUND)
            return fail("--tick-kind takes KIND:all (or KIND:none, KIND:stored), not \"" + value + "\"");
        if (kind < 0)
            return fail("--tick-kind: unknown kind \"" + kindName + "\" (kinds: " + kinds + ")");
        quTickMode mode = quTickMode::UNSET;
        if (!tickMode("--tick-kind " + kindName, value.Mid(colon + 1), mode))
            return false;
        quTickMode& slot = m_out.kindTick[kind];
        if (slot != quTickMode::UNSET && slot != mode)
            return fail("conflicting options: --tick-kind " + kindName + " is given twice, with different values");
        slot = mode;
        return true;
    }

    bool date(const wxString& option, const wxString& value, wxDateTime& date)
    {
        wxString why;
        if (!quCli_parseDate(value, date, why))
            return fail(option + (why.StartsWith("takes") ? " " : ": ") + why);
        return true;
    }

    bool firstCell(const wxString& value)
    {
        const int comma = value.Find(',');
        long row = 0, col = 0;
        if (comma == wxNOT_FOUND || !parseNumber(value.Left(comma), 1, 100, row) ||
            !parseNumber(value.Mid(comma + 1), 1, 100, col))
            return fail("--first-cell takes ROW,COL counted from 1 (1,1 is the top left cell), not \"" + value +
                        "\"");
        m_out.hasFirstCell = true;
        m_out.firstRow = static_cast<int>(row);
        m_out.firstCol = static_cast<int>(col);
        return true;
    }

    bool datePosition(const wxString& value)
    {
        wxString names;
        for (int i = 0; i < quDateOrientCount; ++i)
        {
            names += (names.empty() ? "\"" : ", \"") + wxString(quDateOrientCaptions[i]) + "\"";
            if (value.IsSameAs(quDateOrientCaptions[i], false))
                return set("date_orient", wxString::Format("%d", i), "--date-position");
        }
        return fail("--date-position takes one of " + names + ", not \"" + value + "\"");
    }

    quCliAction action() const { return m_action; }
    quCliJobArgs& out() { return m_out; }
    std::vector<wxString> positional;
    std::set<wxString> given; // options that take a value once

private:
    quCliAction m_action;
    quCliJobArgs& m_out;
    wxString& m_error;
};

struct OptionDef
{
    quCliOptionInfo info;
    bool repeatable;
    bool (*apply)(Parser& p, const wxString& option, const wxString& value);
};

const std::vector<OptionDef>& optionDefs()
{
    static const std::vector<OptionDef> s_defs = {
        {{"--date", "YYYY-MM-DD",
          "The sampling date printed on the labels (default: today). \"today\" and \"tomorrow\" are understood too.",
          true, true},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             p.out().hasDate = true;
             return p.date(o, v, p.out().date);
         }},
        {{"--no-day", nullptr, "Leave the day out of the printed date (blanks to fill in by hand).", true, true},
         false, [](Parser& p, const wxString& o, const wxString&) { return p.set("no_day", "1", o); }},
        {{"--no-month", nullptr, "Leave the month out of the printed date.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("no_month", "1", o); }},
        {{"--no-date", nullptr, "Print no date on the labels.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("no_date", "1", o); }},
        {{"--media-fill", nullptr, "Mark the plates of points flagged for media fill with (MF).", true, true}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("media_fill", "1", o); }},
        {{"--no-media-fill", nullptr, "No media-fill marks, whatever the protocol stores.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString&) { return p.set("media_fill", "0", o); }},
        {{"--set", "KEY=VALUE",
          "Set an option key as a protocol file stores it (flags 1 or 0, whole numbers, texts), on top of the "
          "protocol's own options. May be repeated.",
          true, true},
         true, [](Parser& p, const wxString&, const wxString& v) { return p.setKey(v); }},
        {{"--work-order", "TEXT", "The work order number printed after the port of water samples.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) { return p.set("wo", v, o); }},
        {{"--date-position", "NAME",
          "Where the date sits on the label: \"Horizontal NE\" (default), \"Horizontal NW\", \"Horizontal SW\", "
          "\"Horizontal SE\" or \"Vertical E\".",
          true, true},
         false, [](Parser& p, const wxString&, const wxString& v) { return p.datePosition(v); }},
        {{"--autoclave", "CODE", "Print autoclave labels with this code (give their number too).", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) { return p.set("autoclave_code", v, o); }},
        {{"--expires", "YYYY-MM-DD",
          "Expiry date of the autoclave labels (default: the sampling date plus 4 weeks).", true, true},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             p.out().hasExpires = true;
             return p.date(o, v, p.out().expires);
         }},
        {{"--autoclave-count", "N", "Number of autoclave labels.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("autoclave_num", wxString::Format("%ld", n), o) &&
                    p.set("autoclave_mode", "0", o);
         }},
        {{"--autoclave-pages", "N", "Whole sheets of autoclave labels, instead of --autoclave-count.", true, true},
         false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("autoclave_num", wxString::Format("%ld", n), o) &&
                    p.set("autoclave_mode", "1", o);
         }},
        {{"--sterilization-date", nullptr,
          "Autoclave labels carry the sterilization date (4 weeks before expiry) above the expiry date.", true, true},
         false, [](Parser& p, const wxString& o, const wxString&) { return p.set("autoclave_ster_date", "1", o); }},
        {{"--forms", "N", "Number of blank generic sample forms.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("generic_num", wxString::Format("%ld", n), o) &&
                    p.set("generic_choice", "0", o);
         }},
        {{"--form-pages", "N", "Whole sheets of generic sample forms, instead of --forms.", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             return p.count(o, v, 0, 100, n) && p.set("generic_num", wxString::Format("%ld", n), o) &&
                    p.set("generic_choice", "1", o);
         }},
        {{"--tick", "stored|all|none",
          "Which points print: as ticked in the protocol (default), every point (never a blank row), or none.", true,
          true},
         false, [](Parser& p, const wxString& o, const wxString& v) { return p.tickMode(o, v, p.out().tick); }},
        {{"--tick-kind", "KIND:all",
          "The same for one kind of points (surface, gown, air, water, sample); KIND:none and KIND:stored too. May be "
          "repeated.",
          true, true},
         true, [](Parser& p, const wxString&, const wxString& v) { return p.tickKind(v); }},
        {{"--paper", "NAME|PATH",
          "The label stock: a name from the Paper folder or the path of a paper file (default: the protocols' own "
          "paper, else the 5167 stock).",
          true, true},
         false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().paper = v;
             return true;
         }},
        {{"--first-cell", "ROW,COL",
          "Start on a partly used first sheet at this cell, counted from 1 (default: the paper's own first cell).",
          true, true},
         false, [](Parser& p, const wxString&, const wxString& v) { return p.firstCell(v); }},
        {{"--copies", "N", "Print the whole job N times, each copy on new sheets (default 1).", true, true}, false,
         [](Parser& p, const wxString& o, const wxString& v) {
             long n = 0;
             if (!p.count(o, v, 1, 100, n))
                 return false;
             p.out().copies = static_cast<int>(n);
             return true;
         }},
        {{"--continue", nullptr,
          "Several protocols follow each other on the same sheets instead of each starting a new sheet.", true, true},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().continueSheets = true;
             return true;
         }},
        {{"--printer", "NAME", "The print queue (default: the system's default printer).", false, true}, false,
         [](Parser& p, const wxString&, const wxString& v) {
             p.out().printer = v;
             return true;
         }},
        {{"--list-printers", nullptr, "List the print queues and end.", false, true}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().listPrinters = true;
             return true;
         }},
        {{"--timeout", "SECONDS",
          "How long to wait for the print service before giving up (default 60).", false, true},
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
          "and send nothing.",
          true, true},
         false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().dryRun = true;
             return true;
         }},
        {{"--log", nullptr, "Also write the diagnostic run log log.txt in the working folder.", true, true}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().log = true;
             return true;
         }},
        {{"--help", nullptr, "Show the command's options and end.", true, true}, false,
         [](Parser& p, const wxString&, const wxString&) {
             p.out().help = true;
             return true;
         }},
    };
    return s_defs;
}

const OptionDef* findOption(const wxString& name)
{
    for (const OptionDef& d : optionDefs())
        if (name == d.info.name)
            return &d;
    return nullptr;
}

wxString commandName(quCliAction action)
{
    return action == quCliAction::PRINT ? "print" : "export";
}

bool checkFiles(Parser& p)
{
    quCliJobArgs& out = p.out();
    for (const wxString& protocol : out.protocols)
    {
        if (wxFileName::DirExists(protocol))
            return p.fail(protocol + " is a folder, not a protocol file");
        if (!wxFileName::FileExists(protocol))
            return p.fail("there is no protocol file " + protocol);
    }
    if (out.action == quCliAction::EXPORT && !out.dryRun)
    {
        if (wxFileName::DirExists(out.output))
            return p.fail("cannot write the PDF to " + out.output + ": it is a folder");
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
    if (out.listPrinters)
    {
        if (!out.protocols.empty())
            return p.fail("--list-printers takes no protocol");
        if (out.dryRun)
            return p.fail("conflicting options: --list-printers and --dry-run");
        return true;
    }
    const quCliSetting* noDate = out.setting("no_date");
    if (out.hasDate && noDate && noDate->value == "1")
        return p.fail("conflicting options: --date and " + noDate->option + " (the date would not be printed)");

    const quCliSetting* code = out.setting("autoclave_code");
    const quCliSetting* num = out.setting("autoclave_num");
    const quCliSetting* ster = out.setting("autoclave_ster_date");
    const bool autoclaveLabels = num && num->value != "0";
    if (autoclaveLabels && !code)
        return p.fail(num->option + " needs --autoclave CODE (the code printed on the labels)");
    if (code && !num)
        return p.fail(code->option + " needs --autoclave-count N or --autoclave-pages N");
    if (out.hasExpires && !autoclaveLabels)
        return p.fail("--expires is for autoclave labels: add --autoclave CODE and --autoclave-count N");
    if (ster && ster->value == "1" && !autoclaveLabels)
        return p.fail(ster->option + " is for autoclave labels: add --autoclave CODE and --autoclave-count N");
    const quCliSetting* paperChoice = out.setting("paper_choice");
    if (paperChoice && !out.paper.empty())
        return p.fail("conflicting options: --paper and " + paperChoice->option);
    return true;
}
} // namespace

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

bool quCli_parseJob(quCliAction action, const std::vector<wxString>& args, quCliJobArgs& out, wxString& error)
{
    out = quCliJobArgs();
    out.action = action;
    out.kindTick.fill(quTickMode::UNSET);
    Parser p(action, out, error);
    const wxString command = commandName(action);

    bool options = true;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const wxString& arg = args[i];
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
        const int eq = arg.Find('=');
        if (arg.StartsWith("--") && eq != wxNOT_FOUND)
        {
            name = arg.Left(eq);
            value = arg.Mid(eq + 1);
            hasValue = true;
        }
        if (name == "-h")
            name = "--help";
        const OptionDef* def = findOption(name);
        if (!def)
            return p.fail("unknown option " + name + " (see quillon " + command + " --help)");
        if (!(action == quCliAction::PRINT ? def->info.forPrint : def->info.forExport))
            return p.fail(name + " is an option of quillon " +
                          (action == quCliAction::PRINT ? wxString("export") : wxString("print")));
        if (def->info.value)
        {
            if (!hasValue)
            {
                if (i + 1 >= args.size() || args[i + 1].StartsWith("--"))
                    return p.fail(name + " needs a value: " + name + " " + def->info.value);
                value = args[++i];
            }
        }
        else if (hasValue)
            return p.fail(name + " takes no value");
        if (!def->repeatable && def->info.value)
        {
            if (p.given.count(name))
                return p.fail(name + " is given twice");
            p.given.insert(name);
        }
        if (!def->apply(p, name, value))
            return false;
    }
    if (out.help)
        return true;

    if (action == quCliAction::EXPORT)
    {
        if (p.positional.empty())
            return p.fail("the PDF file to write and the protocols are missing: quillon export OUT.pdf PROTOCOL...");
        out.output = p.positional.front();
        p.positional.erase(p.positional.begin());
        if (out.output.Lower().EndsWith(".xml"))
            return p.fail("the PDF file comes first: quillon export OUT.pdf PROTOCOL... (not writing a PDF over " +
                          out.output + ")");
        if (p.positional.empty())
            return p.fail("no protocol to export: quillon export OUT.pdf PROTOCOL...");
    }
    out.protocols = p.positional;
    if (action == quCliAction::PRINT && out.protocols.empty() && !out.listPrinters)
        return p.fail("no protocol to print: quillon print PROTOCOL...");
    return checkCombinations(p) && checkFiles(p);
}
