#pragma once
#include <map>
#include <string>
#include <wx/string.h>

namespace quTest
{
// Makes toolkit asserts fail the current test instead of opening a dialog.
void installAssertHandler();

// A fresh empty folder, removed with everything in it when the object dies.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const wxString& path() const { return m_path; }
    // Path of a file or folder inside, created folders included.
    wxString file(const wxString& relative) const;
    // Writes `content` to the relative path, creating its folders.
    wxString write(const wxString& relative, const std::string& content) const;

private:
    wxString m_path;
};

// Makes `dir` the working folder for the object's lifetime.
class ChangeDir
{
public:
    explicit ChangeDir(const wxString& dir);
    ~ChangeDir();

private:
    wxString m_old;
};

std::string readFile(const wxString& path);
// Every file, folder and link below `dir` by relative path: for a file its
// bytes and modification time, for a link where it points; a folder's path
// ends in "/". Empty when `dir` does not exist.
std::map<std::string, std::string> folderSnapshot(const std::string& dir);
// The regular files below `dir` by relative path, with their bytes.
std::map<std::string, std::string> folderFiles(const std::string& dir);
// Source folder of the project (fixtures, sample workspace).
wxString sourceDir();
} // namespace quTest
