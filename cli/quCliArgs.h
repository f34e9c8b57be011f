#pragma once
#include <array>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

#include "labels/quLabelInputs.h"

// The arguments of the command line's commands, read into plain values
// before anything is loaded or printed, with one grammar for all of them:
//   quillon export [OPTION...] OUT.pdf PROTOCOL...     (--test-sheet: OUT.pdf alone)
//   quillon print [OPTION...] PROTOCOL...              (--test-sheet: none)
//   quillon history [OPTION...]
//   quillon reprint [OPTION...] JOB
//   quillon void --reason TEXT ID...
//   quillon reconcile [--date YYYY-MM-DD] [--json | --csv]
//   quillon verify [--json] [--calibrate [--apply]] SCAN...
// Options may stand anywhere; "--name=value" and "--name value" are alike;
// "--" ends the options. Dates are read by quInput_date, cells by
// quInput_cell (counted from 1), label numbers by quInput_labelNumbers
// (core/quUserInput.h).

enum class quCliAction
{
    EXPORT,
    PRINT,
    HISTORY,
    REPRINT,
    VOID,
    RECONCILE,
    VERIFY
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
    wxString output;                 // export: the PDF file; reprint: --export OUT.pdf
    std::vector<wxString> protocols; // in printing order
    bool testSheet = false;          // export, print: the paper's test sheet instead of labels
    bool calibrationSheet = false;   // export, print: the paper's calibration sheet instead of labels

    bool hasDate = false; // --date (else today)
    wxDateTime date;
    bool hasExpires = false; // --expires (else the sampling date plus 4 weeks)
    wxDateTime expires;
    // Option keys to set on top of each protocol's stored options, in the
    // order given; each key at most once.
    std::vector<quCliSetting> settings;

    quTickMode tick = quTickMode::STORED;
    // Per kind, by quKind; UNSET: as `tick`.
    std::array<quTickMode, quKIND_COUNT> kindTick{};
    quTickMode tickOf(quKind kind) const
    {
        return kindTick[kind] == quTickMode::UNSET ? tick : kindTick[kind];
    }

    wxString paper;            // --paper NAME|PATH; empty: the protocols' own
    bool hasFirstCell = false; // --first-cell ROW,COL, typed counted from 1
    bool firstCellNext = false; // --first-cell next: after the last job on that paper and output
    int firstRow = 0;          // the first cell, counted from 0
    int firstCol = 0;
    int copies = 1;
    bool continueSheets = false; // --continue
    // --without-missing-links: a protocol whose linked protocol is missing
    // prints without the linked points instead of stopping the job.
    bool withoutMissingLinks = false;

    wxString printer;        // print: empty for the default printer
    int timeoutSeconds = 60; // print: time limit of each request to the print service
    bool listPrinters = false;
    bool dryRun = false;
    bool help = false;
    bool log = false;
    // The command as the user typed it, for the print history.
    wxString commandLine;

    // history
    wxString protocolFilter; // --protocol PATH
    bool hasSince = false;   // --since DATE: jobs from the start of that local day on
    wxDateTime since;
    bool json = false;
    bool withLabels = false; // history --labels: each job's labels too
    wxString sampleId;       // history --id ID
    bool hasSampleId = false; // --id given, even empty (which is refused as no ID)
    // reprint
    long long job = 0;       // JOB
    wxString labels;         // --labels 3-5,9; empty: every label of the job
    bool reprintVoided = false; // --voided: voided labels too
    // void
    std::vector<wxString> sampleIds; // ID...
    wxString reason;                 // --reason TEXT
    // reconcile (--date is the sampling date, --json as for history)
    bool csv = false;
    // verify (--json as for history)
    std::vector<wxString> scans; // SCAN...
    bool calibrate = false;      // --calibrate: propose the printer calibration
    bool apply = false;          // --apply: write it into the paper file

    // The value set for `key`, or null.
    const quCliSetting* setting(const wxString& key) const;
};

// Reads the arguments that follow the command's name. False, with the
// reason in `error` (naming the option or file), for an unknown option, a
// bad or missing value, options that contradict each other, or a protocol
// file (or the folder of the PDF) that does not exist.
bool quCli_parseJob(quCliAction action, const std::vector<wxString>& args, quCliJobArgs& out, wxString& error);

// The first export's spelling, "quillon --export-pdf OUT.pdf [--paper NAME]
// [--option KEY=VALUE]... [--test-sheet] PROTOCOL", as the arguments of
// "quillon export" that do the same (--option is --set). False with the
// reason when "--export-pdf" has no file.
bool quCli_exportPdfArgs(const std::vector<wxString>& args, std::vector<wxString>& exportArgs, wxString& error);

// One option of the commands, for the help text and the manual.
struct quCliOptionInfo
{
    const char* name;  // "--date"
    const char* value; // "YYYY-MM-DD", or null for a switch
    const char* help;
    unsigned commands; // the commands that take it: bits 1 << quCliAction
    bool takes(quCliAction action) const { return (commands >> static_cast<int>(action)) & 1u; }
};
const std::vector<quCliOptionInfo>& quCli_options();

// The one of `known` that `typed` is most likely a slip for, or empty: the
// same but for case; else the nearest by edits (a letter added, left out,
// changed or two swapped), at most one edit in three letters and nearer than
// any other; else the only one that holds `typed` (3 letters or more) but
// for case, as "zudiz" is part of "5167 Zudiz".
wxString quCli_didYouMean(const wxString& typed, const std::vector<wxString>& known);
// " (did you mean X?)" for that, or empty.
wxString quCli_didYouMeanText(const wxString& typed, const std::vector<wxString>& known, bool quoted = false);

// Sample kinds by their command-line names (the kind table's: "surface",
// "gown", "air", "water", "sample").
const char* quCli_kindName(quKind kind);
