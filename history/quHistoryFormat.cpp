#include "history/quHistoryFormat.h"

#include <ctime>
#include <set>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "core/quText.h"

namespace
{
// A whole non-negative decimal number, at most 9 digits.
bool number(const wxString& text, int& value)
{
    if (text.empty() || text.length() > 9)
        return false;
    value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return true;
}
} // namespace

wxString quHistory_dayStartUtc(const wxDateTime& day)
{
    const wxDateTime start(day.GetDay(), day.GetMonth(), day.GetYear());
    return start.Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}

wxString quHistory_localTime(const wxString& utc)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (utc.length() < 20 || utc[10] != 'T' || !utc.EndsWith("Z") || !number(utc.Left(4), year) ||
        !number(utc.Mid(5, 2), month) || !number(utc.Mid(8, 2), day) || !number(utc.Mid(11, 2), hour) ||
        !number(utc.Mid(14, 2), minute) || !number(utc.Mid(17, 2), second))
        return utc;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59 ||
        day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return utc;
    // The C library's conversion: it follows the time zone in force now
    // (the toolkit keeps the offset it saw first).
    std::tm given{};
    given.tm_year = year - 1900;
    given.tm_mon = month - 1;
    given.tm_mday = day;
    given.tm_hour = hour;
    given.tm_min = minute;
    given.tm_sec = second;
    const std::time_t when = timegm(&given);
    std::tm local{};
    tzset();
    if (!localtime_r(&when, &local))
        return utc;
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return wxString(text);
}

wxString quHistory_workspacePath(const wxString& path, const wxString& workspace)
{
    wxFileName file(path);
    file.MakeAbsolute();
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName folder = wxFileName::DirName(workspace.empty() ? wxGetCwd() : workspace);
    folder.MakeAbsolute();
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName relative = file;
    if (relative.MakeRelativeTo(folder.GetPath()) && !relative.GetFullPath(wxPATH_UNIX).StartsWith("..") &&
        !relative.IsAbsolute())
        return relative.GetFullPath(wxPATH_UNIX);
    return file.GetFullPath(wxPATH_UNIX);
}
