/*
 * Helpers that keep tests apart from each other and from the user's files: temporary folders, a
 * scoped working folder, and folder contents read into maps that can be compared before and after
 * a step. Toolkit asserts are turned into test failures. The folder helpers are tied to object
 * lifetime, so a ChangeDir into a TempDir should end before that TempDir does.
 */
#include "quTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace quTest
{
// ADD_FAILURE is not fatal: the test is marked failed but runs on after the assert.
static void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg)
{
    ADD_FAILURE() << "toolkit assert: " << cond.ToStdString() << " " << msg.ToStdString() << " in "
                  << func.ToStdString() << " at " << file.ToStdString() << ":" << line;
}

void installAssertHandler()
{
    wxSetAssertHandler(failOnAssert);
}

TempDir::TempDir()
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/quillon-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? wxString(made) : wxString();
}

TempDir::~TempDir()
{
    // The path is empty when mkdtemp failed; then there is nothing to remove.
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::file(const wxString& relative) const
{
    return m_path + "/" + relative;
}

wxString TempDir::write(const wxString& relative, const std::string& content) const
{
    const wxString full = file(relative);
    wxFileName::Mkdir(wxFileName(full).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile out(full, "wb");
    out.Write(content.data(), content.size());
    return full;
}

ChangeDir::ChangeDir(const wxString& dir) : m_old(wxGetCwd())
{
    wxSetWorkingDirectory(dir);
}

ChangeDir::~ChangeDir()
{
    wxSetWorkingDirectory(m_old);
}

std::map<std::string, std::string> folderSnapshot(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    // The iterator below would throw for a folder that does not exist.
    if (!fs::exists(dir))
        return entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
    {
        const std::string rel = fs::relative(e.path(), dir).string();
        // Links are tested first because is_directory follows them and would list a link to a
        // folder as a folder.
        if (e.is_symlink())
            entries[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            entries[rel + "/"] = "";
        else
            entries[rel] = readFile(e.path().string()) + "@" +
                           std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
    }
    return entries;
}

std::map<std::string, std::string> folderFiles(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = readFile(e.path().string());
    return out;
}

std::string readFile(const wxString& path)
{
    wxFFile in(path, "rb");
    // A file that cannot be opened reads the same as an empty one.
    if (!in.IsOpened())
        return std::string();
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = in.Read(buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    return text;
}

wxString sourceDir()
{
    return QU_SOURCE_DIR;
}
} // namespace quTest
