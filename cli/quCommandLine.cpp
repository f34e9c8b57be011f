/*
 * Decides whether the arguments call for a command or for the window, and carries a command
 * through to its exit status. quCommandLine_run asks quCli_isCommandLine first; on yes it starts
 * the toolkit's base and calls quCli_dispatch, which answers version and help itself and starts a
 * command through the function pointer in its table entry. That pointer leads by way of run to
 * runCommand, where the arguments are parsed and the command's own code is called. Lookup, usage,
 * help and spelling suggestions read the one table of quCli_commands, whose order must match the
 * values of quCliAction.
 */
#include "cli/quCommandLine.h"

#include <algorithm>

#include "cli/quHistoryCommand.h"
#include "cli/quVerifyCommand.h"
#include "core/quFileIo.h"
#include "history/quHistory.h"
#include <climits>
#include <unistd.h>
#include <wx/filename.h>

#include <wx/app.h>
#include <wx/init.h>

#include "core/CXLog.h"
#include "core/quText.h"
#include "core/quWorkspace.h"
#include "quInstallLayout.h"
#include "quVersion.h"

namespace
{
// Writes UTF-8 whatever the locale. The text is an argument of "%s", not the format itself, so a
// percent sign in a path or a help text is printed as it stands.
void say(FILE* stream, const wxString& text)
{
    fprintf(stream, "%s", text.utf8_str().data());
}

// Breaks `text` into lines of at most `width` characters, each but the
// first indented by `indent` spaces.
wxString wrap(const wxString& text, size_t indent, size_t width)
{
    wxString result, line;
    wxString rest = text;
    while (!rest.empty())
    {
        // A blank is the only separator. A newline in the text would count as part of a word and
        // upset the widths, so texts of several paragraphs are split before they come here.
        const int space = rest.Find(' ');
        const wxString word = space == wxNOT_FOUND ? rest : rest.Left(space);
        rest = space == wxNOT_FOUND ? wxString() : rest.Mid(space + 1);
        // The indent counts on the first line too, because callers have already written that many
        // columns in front of it. With indent 30 and width 79 a line takes up to 49 characters. A
        // word longer than that is kept whole on a line of its own, which then runs past the
        // width.
        if (!line.empty() && indent + line.length() + 1 + word.length() > width)
        {
            result += line + "\n" + wxString(' ', indent);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending in `line`. It gets no newline, so callers add the one they
    // need.
    return result + line;
}

// Builds the option list of one command from the shared option table, keeping the entries whose
// takes() accepts the action, so the help follows the table without a list of its own.
wxString optionsHelp(quCliAction action)
{
    const size_t column = 30;
    wxString help;
    for (const quCliOptionInfo& o : quCli_options())
    {
        if (!o.takes(action))
            continue;
        wxString head = wxString("  ") + o.name;
        if (o.value)
            head += wxString(" ") + o.value;
        // The help text starts at column 30 with at least two blanks before it. A head of 28
        // characters is padded with two; one of 29 has no room for them, so its help starts on the
        // next line, again behind 30 blanks.
        head += head.length() + 2 <= column ? wxString(' ', column - head.length()) : "\n" + wxString(' ', column);
        help += head + wrap(o.help, column, 79) + "\n";
    }
    return help;
}

// "<lead>NAME SYNOPSIS", the synopsis wrapped below its start.
wxString usageLine(const wxString& lead, const quCliCommand& command)
{
    // The head's length serves as the indent: "Usage: quillon export " is 22 characters, so the
    // synopsis continues below its own first character.
    const wxString head = lead + command.name + " ";
    return head + wrap(command.synopsis, head.length(), 79) + "\n";
}

// Closes the general usage and the help of entries without details, which are export and print.
// The numbers are those of quCliStatus and have to change with them. The other commands describe
// their statuses in their details, since 1 means something else there, such as a sheet that
// differs for verify.
const char* const kExitStatus = "Exit status: 0 done; 1 nothing to print; 2 bad usage or input (options, "
                                "protocol, paper or output file); 3 the print service cannot be reached or refuses "
                                "the job; 4 printed, but neither the print history nor its pending file could take "
                                "the job.";

// Which command a table entry is: the order of quCli_commands().
quCliAction actionOf(const quCliCommand& command)
{
    // The position comes from subtracting addresses, so `command` must be an element of the table
    // itself, as findCommand returns it. A copy of an entry would give a meaningless action.
    const std::vector<quCliCommand>& all = quCli_commands();
    return static_cast<quCliAction>(&command - all.data());
}

// A usage error: the message and one line on where to find help.
int usageError(const quCliIo& io, const wxString& message)
{
    // With io.command set the user is sent to that command's help, otherwise to the general one.
    // The message goes through quCli_terminalText, so a newline in it would show as "\n"; the line
    // break before "Try" is added outside.
    const wxString help = io.command ? wxString("quillon ") + io.command + " --help" : wxString("quillon --help");
    say(io.err, quCli_who(io) + ": " + quCli_terminalText(message) + "\nTry '" + help + "'.\n");
    return quCLI_USAGE;
}

// Every command: its arguments read by the one grammar, then run.
int runCommand(quCliAction action, const std::vector<wxString>& args, const quCliIo& callerIo,
               const std::vector<wxString>& typed)
{
    // The reverse of actionOf: the action's value is the index into the table, which is read
    // without a range check.
    const quCliCommand& command = quCli_commands()[static_cast<size_t>(action)];
    // A copy, so that naming the command changes the prefix of this run's messages and leaves the
    // caller's io alone.
    quCliIo io = callerIo;
    io.command = command.name;
    quCliJobArgs parsed;
    wxString error;
    if (!quCli_parseJob(action, args, parsed, error))
        return usageError(io, error);
    if (parsed.help)
    {
        say(io.out, quCli_commandHelp(command));
        return quCLI_OK;
    }
    // Comes after parsing and help, so a refused call or a request for help creates no run log,
    // and before the switch, so the log exists when the command starts.
    if (parsed.log)
        g_cLog.create();
    // The print history keeps the command as it was typed.
    parsed.commandLine = quCommandLine_text(typed);
    // Each case returns. An action added to the enum without a case here would fall through to the
    // last line and end as a usage error.
    switch (action)
    {
    case quCliAction::EXPORT:
    case quCliAction::PRINT:
    {
        if (parsed.listPrinters)
            return quCli_listPrinters(parsed, io);
        // The caller gets the status alone; the report lives only as long as this call.
        quCliJobReport report;
        return quCli_runJob(parsed, report, io);
    }
    case quCliAction::HISTORY: return quCli_history(parsed, io);
    case quCliAction::REPRINT: return quCli_reprint(parsed, io);
    case quCliAction::VOID: return quCli_void(parsed, io);
    case quCliAction::RECONCILE: return quCli_reconcile(parsed, io);
    case quCliAction::VERIFY: return quCli_verify(parsed, io);
    }
    return quCLI_USAGE;
}

// The command of `action` on the arguments after its name.
template <quCliAction A>
int run(const std::vector<wxString>& args, const quCliIo& io)
{
    // The table's function pointers have no parameter for the action, so the template argument
    // supplies it and the name is put back in front here. Any --log typed before the command
    // stands after its name in this list: "--log export OUT.pdf" is kept as "export --log
    // OUT.pdf".
    std::vector<wxString> typed{quCli_commands()[static_cast<size_t>(A)].name};
    typed.insert(typed.end(), args.begin(), args.end());
    return runCommand(A, args, io, typed);
}

// Matches the whole name, case included; null when there is none. The pointer leads into the
// static table, so it stays valid and can be given to actionOf.
const quCliCommand* findCommand(const wxString& name)
{
    for (const quCliCommand& c : quCli_commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// The options the window program takes: the run log, and the toolkit's own
// (GTK's) that choose the display and name the window's class.
bool isWindowOption(const wxString& arg)
{
    static const char* const s_options[] = {"--log", "--display", "--class", "--name", "--gtk-module",
                                            "--g-fatal-warnings", "--sync"};
    // BeforeFirst returns the whole text when there is no "=", so "--display" and "--display=:1"
    // both match.
    const wxString name = arg.BeforeFirst('=');
    for (const char* option : s_options)
        if (name == option)
            return true;
    return false;
}

// True for an option that belongs behind a command, with or without "=VALUE". --log is left out
// because it may also stand before one.
bool isJobOption(const wxString& arg)
{
    const wxString name = arg.BeforeFirst('=');
    for (const quCliOptionInfo& o : quCli_options())
        if (name == o.name)
            return name != "--log";
    return false;
}

// The first argument that is not "--log" (the run log goes with every
// command and with the window program), or the end.
size_t firstWord(const std::vector<wxString>& args)
{
    size_t i = 0;
    while (i < args.size() && args[i] == "--log")
        ++i;
    return i;
}
} // namespace

// Built once on the first call and not changed afterwards, so pointers to its entries stay good. A
// new entry must go where its quCliAction value points, as runCommand indexes by that value and
// actionOf derives it from the position. Details, where given, are one paragraph on the command, a
// newline, then the exit statuses; quCli_commandHelp splits them at that first newline.
const std::vector<quCliCommand>& quCli_commands()
{
    // export first, print second: runJobCommand finds them there.
    static const std::vector<quCliCommand> s_commands = {
        {"export", "[OPTION...] OUT.pdf PROTOCOL...", "write the label sheets of the protocols to a PDF file",
         &run<quCliAction::EXPORT>},
        {"print", "[OPTION...] PROTOCOL...",
         "send the label sheets of the protocols to a printer, without a dialog", &run<quCliAction::PRINT>},
        {"history", "[--protocol PATH] [--since DATE] [--labels] [--json] | --id ID [--json]", "list the print jobs on record",
         &run<quCliAction::HISTORY>,
         "Lists the jobs of the print history (History/history.sqlite) of the workspace the window would open: "
         "the working folder when it is a workspace or holds a history, else the workspace opened last, else "
         "~/Quillon. Newest first, with their number, local time, user, computer, label and sheet count, protocols and where they were printed; "
         "a job whose program ended before its pages were known to be made is marked (not confirmed). --labels "
         "adds each job's labels (sample ID, reprint mark, sheet and cell, texts). A history the user may only read "
         "is read read-only, and said so. With --id, "
         "what the history knows of one label: its job, protocol, point, sampling date, sheet and cell, its reprints "
         "and whether it was voided; a mistyped ID is told apart from one not on record by its check character.\n"
         "Exit status: 0 done; 1 no label carries the ID; 2 bad usage, a mistyped ID or a history that cannot be "
         "read."},
        {"reprint", "JOB [--labels 3-5,9] [--first-cell ROW,COL|next] [--voided] (--printer NAME | --export OUT.pdf)",
         "print recorded labels again, with the same texts, date and sample IDs", &run<quCliAction::REPRINT>,
         "Prints labels of job JOB of the print history again, with the texts, date and sample IDs they had (each "
         "marked as the n-th reprint: R1, R2, ...), on the paper the job was printed on, from the top left cell or "
         "--first-cell (next: the cell after the last label on record on that paper's last sheet on the same "
         "printer, or in PDF files). --printer NAME sends the pages to that print queue and ends when it has taken them; "
         "--export OUT.pdf writes them to a PDF file. Voided labels are printed again only with --voided. The "
         "reprint is kept as a new job that names the original. The print history is the one history lists.\nExit status: 0 done; 2 bad usage or "
         "input (no such job, labels or cell, voided labels, a PDF that cannot be written); 3 the print service cannot "
         "be reached or refuses the job; 4 printed, but not on record."},
        {"void", "--reason TEXT ID...", "void labels issued but not used", &run<quCliAction::VOID>,
         "Voids the labels of the sample IDs given: they stay on record, with who voided them, when and why. An "
         "ID voided before is not voided again. Every ID must be on record before any is voided.\nExit status: 0 "
         "all voided; 1 some were voided before; 2 bad usage, a mistyped ID or one not on record."},
        {"reconcile", "[--date YYYY-MM-DD] [--json | --csv]", "count the labels printed, reprinted and voided",
         &run<quCliAction::RECONCILE>,
         "Lists per protocol and sampling date the labels with sample IDs printed, printed again and voided, and "
         "those of jobs not confirmed; --date keeps one sampling date.\nExit status: 0 done; 2 bad usage or a "
         "history that cannot be read."},
        {"verify", "[--json] [--calibrate [--apply]] SCAN...",
         "check printed sheets from their scans against the print history", &run<quCliAction::VERIFY>,
         "Reads the sample code of every label on scans of printed sheets (PNG, JPEG or TIFF images, or a PDF "
         "from the scanner, 150 dots per inch or more, each page the whole sheet) and checks each sheet against "
         "the job and sheet the print history has for its codes: the labels in their cell, missing, in another "
         "cell, not of this sheet (not on record, voided, of another job or sheet) and read twice. Where the codes "
         "allow, it fits where the printer put the labels against the paper file: offset (inch, right and down), "
         "scale (percent), turn (degrees) and what the fit leaves over. A calibration sheet (export or print "
         "--calibration-sheet) is checked the same way. --calibrate proposes the paper's printer calibration from "
         "the fit and the calibration the sheet was printed with; --apply writes it into the paper file.\nExit "
         "status: 0 every sheet holds exactly its job's labels; 1 something differs, or no code is on record; 2 "
         "bad usage, a scan that cannot be read, or a calibration that cannot be proposed or written."},
    };
    return s_commands;
}

wxString quCli_versionText()
{
    return wxString("quillon ") + QU_VERSION;
}

wxString quCli_usage()
{
    wxString text = "Usage: quillon [--log]\n";
    for (const quCliCommand& c : quCli_commands())
        text += usageLine("       quillon ", c);
    // Written by hand because --export-pdf, --help and --version are no table entries;
    // quCli_dispatch handles them itself.
    text += "       quillon --export-pdf OUT.pdf [--paper NAME] PROTOCOL.xml\n"
            "       quillon --help | --version\n\n";
    text += wrap("Without a command, Quillon opens its window in the working folder, which holds the Protocols "
                 "and Paper folders; --log also writes the run log log.txt there.",
                 0, 79) +
            "\n\nCommands:\n";
    for (const quCliCommand& c : quCli_commands())
        text += wxString::Format("  %-8s %s\n", c.name, c.summary);
    text += "\n" + wrap("Each command takes --help for its options; --export-pdf OUT.pdf is export OUT.pdf, as it was "
                        "spelt at first. Protocols are files such as "
                        "\"Protocols/Water System/Loop 1.xml\", paths relative to the working folder.",
                        0, 79) +
            "\n\n" + wrap(kExitStatus, 0, 79) + "\nSee quillon(1) for the whole manual.\n";
    return text;
}

wxString quCli_commandHelp(const quCliCommand& command)
{
    const quCliAction action = actionOf(command);
    wxString text = usageLine("Usage: quillon ", command);
    if (action == quCliAction::PRINT)
        text += "       quillon print --list-printers\n";
    // An entry without details gets a text composed here in the same form, description, newline,
    // statuses, so the split below serves both.
    wxString details;
    if (command.details)
        details = command.details;
    else
        details = wxString("Loads the protocols with their ticks and options as stored, applies the options "
                           "below, and lays the labels onto the sheets of one paper. ") +
                  (action == quCliAction::PRINT
                       ? "The pages go to the default printer or --printer through the system's print service "
                         "(CUPS); the command ends when the service has accepted the job."
                       : "The pages are written to OUT.pdf, as Print would print them.") +
                  "\n" + kExitStatus;
    const wxString description = details.BeforeFirst('\n');
    const wxString status = details.AfterFirst('\n');
    text += "\n" + wrap(description, 0, 79) + "\n\nOptions:\n" + optionsHelp(action) + "\n" + wrap(status, 0, 79) +
            "\nSee quillon(1) for the whole manual.\n";
    return text;
}

// False leaves the call to the window program. No arguments, "--log" alone and "--display=:1" give
// false; "--log export", "--help" and a mistyped first word give true, the last so that
// quCli_dispatch can refuse it.
bool quCli_isCommandLine(const std::vector<wxString>& args)
{
    for (const wxString& arg : args)
        if (arg == "--export-pdf" || arg == "--version")
            return true;
    const size_t i = firstWord(args);
    if (i >= args.size())
        return false;
    // The window program is started only with options it takes; anything
    // else is refused here, with the command line's usage.
    for (size_t k = i; k < args.size(); ++k)
        if (args[k].StartsWith("-") && !isWindowOption(args[k]))
            return true;
    // Here each argument with a dash is a window option. A plain word counts only when it comes
    // first; after a window option it may be that option's value, as in "--display :1", and the
    // window program gets it.
    const wxString& word = args[i];
    return !word.StartsWith("-");
}

// The order of the tests matters: --version, then --export-pdf anywhere, then the first word after
// any leading --log as help, a command or an error.
int quCli_dispatch(const std::vector<wxString>& args, const quCliIo& io)
{
    // "--version" is answered first, wherever it stands.
    for (const wxString& arg : args)
        if (arg == "--version")
        {
            say(io.out, quCli_versionText() + "\n");
            return quCLI_OK;
        }
    for (const wxString& arg : args)
        if (arg == "--export-pdf" || arg.StartsWith("--export-pdf="))
        {
            // The first export's spelling of "quillon export".
            std::vector<wxString> exportArgs;
            wxString error;
            if (!quCli_exportPdfArgs(args, exportArgs, error))
            {
                // runCommand has not been reached yet, so the command is named here to make the
                // error read as one of "quillon export".
                quCliIo exportIo = io;
                exportIo.command = "export";
                return usageError(exportIo, error);
            }
            // Parsing gets the translated arguments, while the record gets `args`, the spelling
            // the user typed.
            return runCommand(quCliAction::EXPORT, exportArgs, io, args);
        }

    const size_t i = firstWord(args);
    if (i >= args.size())
    {
        // Without a word to act on, the usage is an error message: it goes to io.err with status
        // 2, whereas a request for help goes to io.out with 0.
        say(io.err, quCli_usage());
        return quCLI_USAGE;
    }
    const wxString& word = args[i];
    if (word == "--help" || word == "-h" || word == "help")
    {
        // "help print" shows the help of print. With no name after it, or an unknown one, the
        // general usage appears, still with status 0.
        const quCliCommand* command = i + 1 < args.size() ? findCommand(args[i + 1]) : nullptr;
        say(io.out, command ? quCli_commandHelp(*command) : quCli_usage());
        return quCLI_OK;
    }
    if (const quCliCommand* command = findCommand(word))
    {
        // Takes the command's name out and keeps the --log words before it, so that the command's
        // parser sees them: "--log print a.xml" becomes "--log", "a.xml".
        std::vector<wxString> rest(args.begin(), args.begin() + i);
        rest.insert(rest.end(), args.begin() + i + 1, args.end());
        // Looks for help before anything is parsed, so it is answered even when other arguments
        // are wrong or lacking. After "--" the words are operands, and a file may be called
        // "--help".
        for (const wxString& arg : rest)
        {
            if (arg == "--")
                break;
            if (arg == "--help" || arg == "-h")
            {
                say(io.out, quCli_commandHelp(*command));
                return quCLI_OK;
            }
        }
        return command->run(rest, io);
    }
    wxString names;
    std::vector<wxString> commandNames;
    for (const quCliCommand& c : quCli_commands())
    {
        names += (names.empty() ? "" : ", ") + wxString(c.name);
        commandNames.push_back(c.name);
    }
    // Tells a known option in the wrong place from an unknown one: "--printer=NAME print" is
    // answered with "--printer goes after a command", the value dropped.
    if (isJobOption(word))
        return usageError(io, word.BeforeFirst('=') + " goes after a command: quillon export|print [OPTION...] ...");
    if (word.StartsWith("-"))
    {
        // An option neither the command line nor the window program takes.
        wxString unknown = word.BeforeFirst('=');
        // The first word may be an option the window takes. In "--sync --foo" the one to name is
        // "--foo", so the search goes on to the first that the window would refuse.
        for (size_t k = i; k < args.size(); ++k)
            if (args[k].StartsWith("-") && !isWindowOption(args[k]))
            {
                unknown = args[k].BeforeFirst('=');
                break;
            }
        std::vector<wxString> options = {"--help", "--version", "--export-pdf", "--log"};
        // Adds the table's options to the four above, skipping names already present, so that each
        // candidate is offered once.
        for (const quCliOptionInfo& o : quCli_options())
            if (std::find(options.begin(), options.end(), wxString(o.name)) == options.end())
                options.push_back(o.name);
        const wxString match = quCli_didYouMean(unknown, options);
        wxString hint;
        if (!match.empty())
            hint = isJobOption(match) ? " (did you mean " + match + "? It goes after a command)"
                                      : " (did you mean " + match + "?)";
        return usageError(io, "unknown option " + unknown + hint);
    }
    const wxString match = quCli_didYouMean(word, commandNames);
    return usageError(io, "unknown command \"" + word + "\"" +
                              (match.empty() ? wxString() : "; did you mean \"" + match + "\"?") +
                              " (commands: " + names + ")");
}

namespace
{
// The example data installed with the program is no workspace to keep a
// print history in (see quHistory::setInstalledDataFolder): it lies at the
// installed data path relative to the window program, which lies at its
// installed path relative to this program.
void keepNoHistoryInInstalledData()
{
    // Finds the data folder by paths relative to this program, so it works wherever the whole tree
    // is installed. If the program's folder is unknown, or no workspace lies at the resulting
    // path, nothing is registered.
    const std::string folder = quProgramFolder();
    if (folder.empty())
        return;
    const wxFileName gui(quFromFileText(folder) + "/" + QU_GUI_FROM_PROGRAM);
    const wxString data = gui.GetPath() + "/" + QU_DATA_FROM_GUI_PROGRAM;
    if (quWorkspace_isWorkspace(quToFileText(data)))
        quHistory::setInstalledDataFolder(data);
}
} // namespace

// False means the caller should go on to open the window, with `status` untouched; true means the
// call is finished and `status` holds the exit status.
bool quCommandLine_run(int argc, char** argv, int& status)
{
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(quFromFileText(argv[i]));
    if (!quCli_isCommandLine(args))
        return false;

    // The toolkit's base only: no application object of the window program.
    wxAppConsole::SetInitializerFunction(nullptr);
    // The toolkit is shut down when this object goes out of scope, so it has to live until the
    // dispatch has returned.
    wxInitializer base;
    if (!base.IsOk())
    {
        fprintf(stderr, "quillon: cannot start\n");
        status = 1;
        return true;
    }
    // Must precede the dispatch, because the commands started there may look for a workspace and
    // its history.
    keepNoHistoryInInstalledData();
    status = quCli_dispatch(args);
    return true;
}
