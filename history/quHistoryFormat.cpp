#include "history/quHistoryFormat.h"

#include <ctime>
#include <set>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "core/quText.h"

namespace
{
void jsonString(std::string& out, const wxString& value)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (char c : quToFileText(value))
    {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20)
            {
                out += "\\u00";
                out += digits[u >> 4];
                out += digits[u & 15];
            }
            else
                out += c;
        }
    }
    out += '"';
}

void jsonKey(std::string& out, const char* key, bool& first)
{
    out += first ? "" : ",";
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

void field(std::string& out, const char* key, const wxString& value, bool& first)
{
    jsonKey(out, key, first);
    jsonString(out, value);
}

void field(std::string& out, const char* key, long long value, bool& first)
{
    jsonKey(out, key, first);
    out += std::to_string(value);
}

void jsonJob(std::string& out, const quHistoryJob& job)
{
    bool first = true;
    out += '{';
    field(out, "id", job.id, first);
    field(out, "uid", job.uid, first);
    field(out, "time_utc", job.timeUtc, first);
    field(out, "user", job.user, first);
    field(out, "host", job.host, first);
    field(out, "command", job.command, first);
    field(out, "protocol", job.protocol, first);
    field(out, "protocol_sha256", job.protocolSha256, first);
    field(out, "options", job.options, first);
    field(out, "paper_name", job.paperName, first);
    if (!job.paper.empty())
    {
        jsonKey(out, "paper", first);
        bool firstValue = true;
        out += '{';
        for (const quHistoryPaperValue& v : job.paper)
        {
            out += firstValue ? "" : ",";
            firstValue = false;
            jsonString(out, v.key);
            out += ':' + std::to_string(v.value);
        }
        out += '}';
    }
    field(out, "date_orient", job.dateOrient, first);
    field(out, "printer", job.printer, first);
    field(out, "pdf_path", job.pdfPath, first);
    field(out, "first_row", job.firstRow, first);
    field(out, "first_col", job.firstCol, first);
    field(out, "copies", job.copies, first);
    field(out, "pages", job.pages, first);
    field(out, "label_count", job.labelCount, first);
    jsonKey(out, "reprint_of", first);
    out += job.reprintOf > 0 ? std::to_string(job.reprintOf) : std::string("null");
    if (!job.labels.empty())
    {
        jsonKey(out, "labels", first);
        out += '[';
        for (size_t i = 0; i < job.labels.size(); ++i)
        {
            const quHistoryLabel& l = job.labels[i];
            bool firstField = true;
            out += i ? ",{" : "{";
            field(out, "seq", l.seq, firstField);
            field(out, "page", l.page, firstField);
            field(out, "row", l.row, firstField);
            field(out, "col", l.col, firstField);
            for (const char* side : {"left", "right"})
            {
                const auto& lines = side[0] == 'l' ? l.left : l.right;
                jsonKey(out, side, firstField);
                out += '[';
                for (int line = 0; line < quHistoryLabel::LINES; ++line)
                {
                    out += line ? "," : "";
                    jsonString(out, lines[line]);
                }
                out += ']';
            }
            field(out, "date", l.date, firstField);
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

// A whole non-negative decimal number, at most 9 digits.
bool number(const wxString& text, int& value)
{
    const wxString t = text.Strip(wxString::both);
    if (t.empty() || t.length() > 9)
        return false;
    value = 0;
    for (wxUniChar c : t)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return true;
}
} // namespace

std::string quHistory_json(const std::vector<quHistoryJob>& jobs)
{
    std::string out = "[";
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        out += i ? ",\n" : "\n";
        jsonJob(out, jobs[i]);
    }
    out += jobs.empty() ? "]\n" : "\n]\n";
    return out;
}

bool quHistory_parseLabels(const wxString& text, int count, std::vector<int>& numbers, wxString& error)
{
    numbers.clear();
    std::set<int> seen;
    const wxArrayString parts = wxSplit(text, ',', '\0');
    if (text.Strip(wxString::both).empty())
    {
        error = "no label numbers given";
        return false;
    }
    for (const wxString& part : parts)
    {
        int from = 0, to = 0;
        const int dash = part.Find('-');
        const bool ok = dash == wxNOT_FOUND ? number(part, from) && number(part, to)
                                            : number(part.Left(dash), from) && number(part.Mid(dash + 1), to);
        if (!ok)
        {
            error = "\"" + part.Strip(wxString::both) + "\" is not a label number or a range like 3-5";
            return false;
        }
        if (from > to)
        {
            error = wxString::Format("the range %d-%d runs backwards", from, to);
            return false;
        }
        for (int n = from; n <= to; ++n)
        {
            if (n < 1 || n > count)
            {
                error = wxString::Format("there is no label %d: the job has labels 1 to %d", n, count);
                return false;
            }
            if (!seen.insert(n).second)
            {
                error = wxString::Format("label %d is named twice", n);
                return false;
            }
            numbers.push_back(n);
        }
    }
    return true;
}

wxString quHistory_labelsText(const std::vector<int>& numbers)
{
    wxString text;
    for (size_t i = 0; i < numbers.size();)
    {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        text += (text.empty() ? "" : ",") + wxString::Format("%d", numbers[i]);
        if (j > i)
            text += wxString::Format("-%d", numbers[j]);
        i = j + 1;
    }
    return text;
}

bool quHistory_parseCell(const wxString& text, int rows, int cols, int& row, int& col, wxString& error)
{
    const int comma = text.Find(',');
    if (comma == wxNOT_FOUND || !number(text.Left(comma), row) || !number(text.Mid(comma + 1), col))
    {
        error = "\"" + text + "\" is not a cell: write ROW,COL, counted from 0 (0,0 is the top left)";
        return false;
    }
    error = quHistory_cellProblem(row, col, rows, cols);
    return error.empty();
}

wxString quHistory_cellProblem(int row, int col, int rows, int cols)
{
    if (row >= 0 && col >= 0 && row < rows && col < cols)
        return wxString();
    return wxString::Format("the sheet has no cell %d,%d: its rows are 0 to %d and its columns 0 to %d", row, col,
                            rows - 1, cols - 1);
}

bool quHistory_dayStartUtc(const wxString& date, wxString& utc)
{
    int year = 0, month = 0, day = 0;
    if (date.length() != 10 || date[4] != '-' || date[7] != '-' || !number(date.Left(4), year) ||
        !number(date.Mid(5, 2), month) || !number(date.Mid(8, 2), day))
        return false;
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return false;
    const wxDateTime start(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1),
                           year);
    if (!start.IsValid())
        return false;
    utc = start.Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
    return true;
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
