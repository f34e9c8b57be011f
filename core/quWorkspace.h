#pragma once
#include <string>

// The workspace is the folder the program works in: "Protocols/" with the
// area folders and their protocols, "Paper/" with the paper files, and the
// run log. A folder is a workspace when it holds a "Protocols" folder.
//
// At an interactive start the program looks for its workspace in this order:
//   1. the working folder, when it is a workspace (started from a terminal
//      in a workspace, as before);
//   2. the remembered workspace, when there is one and it still is a
//      workspace;
//   3. the default workspace "Quillon" in the home folder, made on first use
//      from the data bundled with the program: the example area with its one
//      protocol, and the paper files. A folder of that name that exists
//      already is used as it is and never written to.
//
// These functions use no window toolkit, so they can be tried on plain folders.

// Name of the default workspace folder in the home folder.
extern const char* const quWorkspaceDefaultName;
// The example copied into a new default workspace: the protocol
// "Protocols/<area>/<protocol>.xml" of the bundled data.
extern const char* const quWorkspaceExampleArea;
extern const char* const quWorkspaceExampleProtocol;

bool quWorkspace_isWorkspace(const std::string& dir);

enum class quWorkspaceFrom
{
    WorkingFolder,
    Remembered,
    Default,
};

struct quWorkspaceChoice
{
    std::string dir;
    quWorkspaceFrom from = quWorkspaceFrom::WorkingFolder;
};

// Picks the workspace in the order above. `remembered` is empty when none is
// remembered; `home` is empty when the home folder is unknown, and then the
// working folder is kept when neither of the first two is a workspace. The
// default folder is returned whether it exists or not.
quWorkspaceChoice quWorkspace_choose(const std::string& workingDir, const std::string& remembered,
                                     const std::string& home);

// The data bundled with the program (a folder with "Protocols/" and "Paper/")
// for a program file in `programDir`: `installedData`, the data folder of an
// installed program relative to its folder (such as "../share/quillon"),
// else "share/quillon" beside a program in its build folder (a link to the
// source's sample workspace). Empty when neither is there.
std::string quWorkspace_findData(const std::string& programDir, const std::string& installedData);

enum class quWorkspaceMade
{
    Existing, // the folder was there already and was left as it is
    Created,
    Failed, // nothing was made; `why` says what went wrong
};

// Makes the default workspace `dir` from the bundled data folder `data`:
// "Protocols/<example area>/<example protocol>.xml" and every "Paper/*.xml".
// The files are put together in a new folder beside `dir` that is renamed to
// `dir` when complete, so a failure leaves nothing half made, and a folder
// that appeared meanwhile is not replaced.
quWorkspaceMade quWorkspace_createDefault(const std::string& dir, const std::string& data, std::string* why);

struct quWorkspaceStart
{
    quWorkspaceChoice choice;
    quWorkspaceMade made = quWorkspaceMade::Existing;
    std::string why;
    // The folder to work in: the choice, or the working folder when the
    // default workspace could not be made.
    std::string dir;
};

// The start-up step: chooses the workspace and makes the default one when it
// is chosen and missing, with the data found for `programDir` and
// `installedData` (as quWorkspace_findData).
quWorkspaceStart quWorkspace_prepare(const std::string& workingDir, const std::string& remembered,
                                     const std::string& home, const std::string& programDir,
                                     const std::string& installedData);
