/*
 * Turns print history records into the wording shown to users and converts between recorded UTC
 * times and local ones. Small helpers give the parts (reprint mark, cell, protocol, output), and
 * the line builders at the end join them into a listing of one print or a summary of one sample.
 * The functions keep no state and read no history themselves: they work on the records passed in.
 * Missing values get a fixed text such as "(not saved)" where a line would otherwise have a gap.
 */
#include "history/quHistoryFormat.h"

#include <ctime>
#include <set>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "core/quSampleId.h"
#include "core/quText.h"
#include "core/quUserInput.h"

namespace
{
// A whole non-negative decimal number, at most 9 digits.
bool number(const wxString& text, int& value)
{
    // Nine digits at most keep the sum below within a 32-bit int: 999999999 fits, while ten digits
    // could overflow.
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
    // Midnight in local time, which Format then writes in UTC: at two hours ahead of UTC,
    // 2026-05-01 becomes "2026-04-30T22:00:00.000Z". The fixed width lets such texts be compared
    // in order as strings.
    const wxDateTime start(day.GetDay(), day.GetMonth(), day.GetYear());
    return start.Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}

wxString quHistory_localTime(const wxString& utc)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, so that reading character 10 stays inside the text. The fields
    // are taken by position, and the fraction of a second is dropped.
    if (utc.length() < 20 || utc[10] != 'T' || !utc.EndsWith("Z") || !number(utc.Left(4), year) ||
        !number(utc.Mid(5, 2), month) || !number(utc.Mid(8, 2), day) || !number(utc.Mid(11, 2), hour) ||
        !number(utc.Mid(14, 2), minute) || !number(utc.Mid(17, 2), second))
        return utc;
    // The month is checked before it is cast and used to look up the days of that month, so
    // 2026-02-29 comes back unchanged while 2028-02-29 is converted.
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
    // timegm reads the fields as UTC, where mktime would take them as local time and shift the
    // result by the zone's offset.
    const std::time_t when = timegm(&given);
    std::tm local{};
    // localtime_r need not look at the time zone setting itself, so it is read again here.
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
    // Works on a copy, because MakeRelativeTo changes the name and the absolute one is still
    // needed for the fallback. With the workspace "/w", "/w/p/a.xml" gives "p/a.xml"; "/x/a.xml"
    // would become "../x/a.xml" and is therefore returned as an absolute path.
    wxFileName relative = file;
    if (relative.MakeRelativeTo(folder.GetPath()) && !relative.GetFullPath(wxPATH_UNIX).StartsWith("..") &&
        !relative.IsAbsolute())
        return relative.GetFullPath(wxPATH_UNIX);
    return file.GetFullPath(wxPATH_UNIX);
}

// ---- Sample IDs in words ----

wxString quHistory_idShapeText(const wxString& typed)
{
    switch (quSampleId::shapeOf(typed))
    {
    case quSampleId::Shape::VALID:
        return wxString();
    case quSampleId::Shape::WRONG_CHECK:
        return "mistyped: its check character does not match (a character is wrong or two are swapped)";
    case quSampleId::Shape::NOT_AN_ID:
        break;
    }
    return wxString::Format("not a sample ID (%d characters of %s)", quSampleId::LENGTH, quSampleId::ALPHABET);
}

wxString quHistory_idProblem(const wxString& typed)
{
    const wxString shape = quHistory_idShapeText(typed);
    if (shape.empty())
        return wxString();
    // Blanks get their own wording; the general text would only show them between quotes.
    if (typed.Strip(wxString::both).empty())
        return "no sample ID was given: a sample ID is " +
               wxString::Format("%d characters of %s", quSampleId::LENGTH, quSampleId::ALPHABET);
    // A mistyped ID is shown bare, since it still has the form of an ID; other text is quoted so
    // that its ends can be seen.
    return (quSampleId::shapeOf(typed) == quSampleId::Shape::WRONG_CHECK ? typed : "\"" + typed + "\"") + " is " +
           shape;
}

wxString quHistory_unknownIdText(const wxString& id)
{
    return "no label on record carries " + id +
           " (its check character is right: it was perhaps printed in another workspace)";
}

wxString quHistory_voidedText(const quHistorySample& sample)
{
    return "voided " + quHistory_localTime(sample.voidedUtc) + " by " + sample.voidedBy + " on " + sample.voidedOn +
           ": " + sample.voidReason;
}

wxString quHistory_voidedBeforeText(const quHistorySample& sample)
{
    return sample.id + " was voided before, " + quHistory_localTime(sample.voidedUtc) + " by " + sample.voidedBy +
           ": " + sample.voidReason + " (it is not voided again)";
}

wxString quHistory_reprintMark(const quHistoryLabel& label)
{
    return label.reprint > 0 ? wxString::Format(" R%d", label.reprint) : wxString();
}

wxString quHistory_labelTexts(const quHistoryLabel& label)
{
    wxString text;
    for (int line = 0; line < quHistoryLabel::LINES; ++line)
    {
        // Left "A" and right "B", then a line with only "C", and the date "12/17/26" give "A B / C
        // [12/17/26]". Empty lines leave no separator behind.
        wxString one = label.left[line];
        if (!label.right[line].empty())
            one += (one.empty() ? "" : " ") + label.right[line];
        if (!one.empty())
            text += (text.empty() ? "" : " / ") + one;
    }
    if (!label.date.empty())
        text += (text.empty() ? "[" : " [") + label.date + "]";
    return text;
}

namespace
{
// The protocol of the job that made the label printed, if the job names it.
const quHistoryProtocol* protocolOf(const quHistorySamplePrint& print)
{
    // The label holds an index into its own job's protocols. A negative index or one past the list
    // gives null, which both callers test. The pointer refers into `print` and is valid only as
    // long as that is.
    const int index = print.label.protocol;
    return index >= 0 && index < static_cast<int>(print.job.protocols.size()) ? &print.job.protocols[index] : nullptr;
}

wxString protocolText(const quHistorySamplePrint& print)
{
    const quHistoryProtocol* protocol = protocolOf(print);
    return protocol && !protocol->path.empty() ? protocol->path : wxString("(not saved)");
}

wxString samplingDateText(const quHistorySamplePrint& print)
{
    const quHistoryProtocol* protocol = protocolOf(print);
    return protocol && !protocol->samplingDate.empty() ? protocol->samplingDate : wxString("(not known)");
}

wxString cellText(const quHistoryLabel& label)
{
    return wxString::Format("sheet %d, cell %s", label.page, quInput_cellText(label.row, label.col));
}

wxString outputText(const quHistoryJob& job)
{
    // A recorded PDF path wins over the printer's name.
    return job.pdfPath.empty() ? "the printer " + job.printer : job.pdfPath;
}
} // namespace

std::vector<wxString> quHistory_printLines(const wxString& id, const quHistorySamplePrint& print)
{
    const quHistoryLabel& l = print.label;
    return {id + quHistory_reprintMark(l) + (l.reprint > 0 ? "  reprint" : "  printed") +
                wxString::Format(" in job %lld", print.job.id) + (print.job.confirmed ? "" : " (not confirmed)") +
                ", " + quHistory_localTime(print.job.timeUtc),
            "  protocol:      " + protocolText(print),
            "  point:         " + l.point,
            "  sampling date: " + samplingDateText(print),
            "  " + cellText(l) + " on " + outputText(print.job)};
}

std::vector<wxString> quHistory_sampleSummary(const quHistorySample& sample)
{
    std::vector<wxString> lines;
    if (sample.prints.empty())
        return lines;
    // The front entry is taken as the first print, so the summary depends on the order of
    // `prints`.
    const quHistorySamplePrint& first = sample.prints.front();
    const quHistoryLabel& l = first.label;
    lines.push_back(sample.id + quHistory_reprintMark(l) + (l.reprint > 0 ? ": reprint" : ": printed") +
                    wxString::Format(" in job %lld", first.job.id) + (first.job.confirmed ? "" : " (not confirmed)") +
                    ", " + quHistory_localTime(first.job.timeUtc) + ", " + cellText(l));
    lines.push_back("Point " + (l.point.empty() ? wxString("(none)") : l.point) + ", sampling date " +
                    samplingDateText(first));
    lines.push_back("Protocol " + protocolText(first));
    wxString reprints;
    int count = 0;
    // Compares addresses, not contents, so a later print with the same values as the first is
    // still listed.
    for (const quHistorySamplePrint& print : sample.prints)
        if (&print != &first)
        {
            // The mark begins with a blank, made to follow an ID; it is stripped because the mark
            // starts the entry here.
            reprints += (reprints.empty() ? "" : ", ") + quHistory_reprintMark(print.label).Strip(wxString::leading) +
                        wxString::Format(" in job %lld", print.job.id) +
                        (print.job.confirmed ? "" : " (not confirmed)") + " (" + cellText(print.label) + ")";
            ++count;
        }
    // The plus binds tighter than the conditional, so the list is added only to the two
    // "Reprinted" texts.
    lines.push_back(count == 0 ? wxString("Not reprinted")
                               : wxString::Format(count == 1 ? "Reprinted once: " : "Reprinted %d times: ", count) +
                                     reprints);
    if (sample.voided)
    {
        wxString voided = quHistory_voidedText(sample);
        // Index 0 exists, as the text begins with the fixed word "voided".
        voided[0] = 'V';
        lines.push_back(voided);
    }
    else
        lines.push_back("Not voided");
    return lines;
}
