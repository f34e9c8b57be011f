#pragma once
#include <array>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

#include "labels/quLabelInputs.h"

// The arguments of "quillon export" and "quillon print", read into plain
// values before anything is loaded or printed:
//   quillon export [OPTION...] OUT.pdf PROTOCOL...
//   quillon print [OPTION...] PROTOCOL...
// Options may stand anywhere; "--name=value" and "--name value" are alike;
// "--" ends the options.

enum class quCliAction
{
    EXPORT,
    PRINT
};

// Which points of a kind print: as the protocol has them ticked, every
// point that is not a blank placeholder row, or none.
enum class quTickMode
{
    UNSET,
    STORED,
    ALL,
    NONE
};

// One option of the protocol's "options" (or of the Options page) set for
// this call, by its key: `--set KEY=VALUE`, or an option that stands for a
// key (`--media-fill` is media_fill=1). `option` is how the user gave it,
// for messages.
struct quCliSetting
{
    wxString key;
    wxString value;
    wxString option;
};

struct quCliJobArgs
{
    quCliAction action = quCliAction::EXPORT;
    wxString output;                 // export: the PDF file
    std::vector<wxString> protocols; // in printing order

    bool hasDate = false; // --date (else today)
    wxDateTime date;
    bool hasExpires = false; // --expires (else the sampling date plus 4 weeks)
    wxDateTime expires;
    // Option keys to set on top of each protocol's stored options, in the
    // order given; each key at most once.
    std::vector<quCliSetting> settings;

    quTickMode tick = quTickMode::STORED;
    // Per kind, by quLabelInputs::Kind; UNSET: as `tick`.
    std::array<quTickMode, quLabelInputs::KINDS> kindTick{};
    quTickMode tickOf(quLabelInputs::Kind kind) const
    {
        return kindTick[kind] == quTickMode::UNSET ? tick : kindTick[kind];
    }

    wxString paper;            // --paper NAME|PATH; empty: the protocols' own
    bool hasFirstCell = false; // --first-cell ROW,COL, counted from 1
    int firstRow = 1;
    int firstCol = 1;
    int copies = 1;
    bool continueSheets = false; // --continue

    wxString printer;        // print: empty for the default printer
    int timeoutSeconds = 60; // print: time limit of each request to the print service
    bool listPrinters = false;
    bool dryRun = false;
    bool help = false;
    bool log = false;

    // The value set for `key`, or null.
    const quCliSetting* setting(const wxString& key) const;
};

// Reads the arguments that follow the command's name. False, with the
// reason in `error` (naming the option or file), for an unknown option, a
// bad or missing value, options that contradict each other, or a protocol
// file (or the folder of the PDF) that does not exist.
bool quCli_parseJob(quCliAction action, const std::vector<wxString>& args, quCliJobArgs& out, wxString& error);

// A date as YYYY-MM-DD (or "today", "tomorrow"): false with the reason for
// anything else, a date that does not exist (2026-02-30) included.
bool quCli_parseDate(const wxString& text, wxDateTime& date, wxString& error);

// One option of the two commands, for the help text and the manual.
struct quCliOptionInfo
{
    const char* name;  // "--date"
    const char* value; // "YYYY-MM-DD", or null for a switch
    const char* help;
    bool forExport;
    bool forPrint;
};
const std::vector<quCliOptionInfo>& quCli_options();

// Sample kinds by their command-line names ("surface", "gown", "air",
// "water", "sample").
const char* quCli_kindName(quLabelInputs::Kind kind);
