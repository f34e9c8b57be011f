#include "quTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace quTest
{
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
    char pattern[] = "/tmp/quillon-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? wxString(made) : wxString();
}

TempDir::~TempDir()
{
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

std::string readFile(const wxString& path)
{
    wxFFile in(path, "rb");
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
