/*
 * Chooses the folder the program works in and, when that is a missing default folder, builds it
 * from the bundled example data. quWorkspace_prepare drives the rest: it chooses, looks for the
 * data only if needed, creates, and falls back to the working folder when no usable folder
 * results. Creation copies into a staging folder and renames it into place as the last step, so
 * the final name appears only with its content complete. Failures come back as result values with
 * a reason in words.
 */
#include "core/quWorkspace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const quWorkspaceDefaultName = "Quillon";
const char* const quWorkspaceExampleArea = "Grade B Corridor";
const char* const quWorkspaceExampleProtocol = "Corridor B1";

namespace
{
bool isFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool isThere(const fs::path& path)
{
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link also counts as there and its
    // name is not taken for a new folder. A path that cannot be examined counts as missing.
    return fs::exists(fs::symlink_status(path, ec));
}

void setWhy(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

// A new empty folder beside `dir` to put the workspace together in.
bool makeStaging(const fs::path& dir, fs::path& staging, std::string* why)
{
    const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A sibling of the target lies in the same parent folder, which lets a plain rename move
        // it into place. For "Quillon" and process 1234 the first name is ".Quillon.new-1234-0".
        staging = parent / ("." + dir.filename().string() + ".new-" + std::to_string(getpid()) + "-" +
                            std::to_string(attempt));
        // False without an error means a folder of that name exists already, so the next number is
        // tried; a real error ends the attempts.
        if (fs::create_directory(staging, ec))
            return true;
        if (ec)
            break;
    }
    setWhy(why, "cannot make a folder in " + parent.string() + (ec ? ": " + ec.message() : std::string()));
    return false;
}

bool copyInto(const fs::path& from, const fs::path& to, std::string* why)
{
    std::error_code ec;
    // The area folder does not exist yet in a new staging folder, and copy_file does not make
    // parent folders.
    fs::create_directories(to.parent_path(), ec);
    if (!ec)
        fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec)
    {
        setWhy(why, "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
        return false;
    }
    return true;
}

// Renames `from` to `to` unless `to` exists; false with errno EEXIST when it
// does.
bool renameNoReplace(const fs::path& from, const fs::path& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: check, then rename.
    if (isThere(to))
    {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}
} // namespace

bool quWorkspace_isWorkspace(const std::string& dir)
{
    // An empty name has to be refused first: joined with "Protocols" it would give a relative path
    // and test the current folder instead.
    return !dir.empty() && isFolder(fs::path(dir) / "Protocols");
}

quWorkspaceChoice quWorkspace_choose(const std::string& workingDir, const std::string& remembered,
                                     const std::string& home)
{
    if (quWorkspace_isWorkspace(workingDir))
        return {workingDir, quWorkspaceFrom::WorkingFolder};
    if (quWorkspace_isWorkspace(remembered))
        return {remembered, quWorkspaceFrom::Remembered};
    // Without a home folder there is no place for a default, so the working folder is returned
    // although it is no workspace.
    if (home.empty())
        return {workingDir, quWorkspaceFrom::WorkingFolder};
    return {(fs::path(home) / quWorkspaceDefaultName).string(), quWorkspaceFrom::Default};
}

std::string quWorkspace_findData(const std::string& programDir, const std::string& installedData)
{
    if (programDir.empty())
        return std::string();
    const fs::path program(programDir);
    // Joining paths lets an absolute `installedData` replace the program folder. A relative one is
    // tidied: "/usr/bin" with "../share/quillon" gives "/usr/share/quillon".
    if (!installedData.empty() && quWorkspace_isWorkspace((program / installedData).string()))
        return (program / installedData).lexically_normal().string();
    if (quWorkspace_isWorkspace((program / "share" / "quillon").string()))
        return (program / "share" / "quillon").lexically_normal().string();
    return std::string();
}

quWorkspaceMade quWorkspace_createDefault(const std::string& dir, const std::string& data, std::string* why)
{
    const fs::path target(dir);
    // Tested before the data is looked at, so an existing folder is accepted even when the bundled
    // files are missing.
    if (isThere(target))
        return quWorkspaceMade::Existing;
    if (data.empty())
    {
        setWhy(why, "the example protocol and paper files that come with the program were not found");
        return quWorkspaceMade::Failed;
    }

    const fs::path source(data);
    const std::string example = std::string(quWorkspaceExampleArea) + "/" + quWorkspaceExampleProtocol + ".xml";
    fs::path staging;
    if (!makeStaging(target, staging, why))
        return quWorkspaceMade::Failed;

    bool ok = copyInto(source / "Protocols" / example, staging / "Protocols" / example, why);
    std::error_code ec;
    // Made apart from the copying, so that the workspace has a "Paper" folder even if no paper
    // file is found.
    fs::create_directory(staging / "Paper", ec);
    // `ec` carries errors of walking the folder, which end the loop and are reported below. `kind`
    // is separate, so an entry whose type cannot be read is skipped without ending the walk.
    for (fs::directory_iterator it(source / "Paper", ec), end; ok && !ec && it != end; it.increment(ec))
        if (std::error_code kind; it->is_regular_file(kind) && it->path().extension() == ".xml")
            ok = copyInto(it->path(), staging / "Paper" / it->path().filename(), why);
    if (ok && ec)
    {
        setWhy(why, "cannot read " + (source / "Paper").string() + ": " + ec.message());
        ok = false;
    }

    quWorkspaceMade made = quWorkspaceMade::Failed;
    if (ok)
    {
        if (renameNoReplace(staging, target))
            return quWorkspaceMade::Created;
        // Something took the target name meanwhile. A plain rename may report a folder with
        // content there as ENOTEMPTY instead of EEXIST.
        if (errno == EEXIST || errno == ENOTEMPTY)
            made = quWorkspaceMade::Existing;
        else
            setWhy(why, "cannot make " + dir + ": " + std::strerror(errno));
    }
    // Reached on failure and also when another folder got there first; in both cases the staging
    // copy is of no more use.
    fs::remove_all(staging, ec);
    return made;
}

quWorkspaceStart quWorkspace_prepare(const std::string& workingDir, const std::string& remembered,
                                     const std::string& home, const std::string& programDir,
                                     const std::string& installedData)
{
    quWorkspaceStart start;
    start.choice = quWorkspace_choose(workingDir, remembered, home);
    start.dir = start.choice.dir;
    // Only the default folder is ever created; the other choices are returned as they are.
    if (start.choice.from != quWorkspaceFrom::Default)
        return start;
    const fs::path dir(start.choice.dir);
    // Looking for the bundled data only when the folder has to be made.
    if (isThere(dir))
        start.made = quWorkspaceMade::Existing;
    else
        start.made =
            quWorkspace_createDefault(start.choice.dir, quWorkspace_findData(programDir, installedData), &start.why);
    // Something other than a folder, such as a file of that name, counts as existing until here
    // and is now turned into a failure. A reason already given by the creation is kept.
    if (start.made == quWorkspaceMade::Failed || !isFolder(dir))
    {
        if (start.made != quWorkspaceMade::Failed)
        {
            start.made = quWorkspaceMade::Failed;
            start.why = start.choice.dir + " is not a folder";
        }
        start.dir = workingDir;
    }
    return start;
}
