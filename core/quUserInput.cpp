/*
 * Reads and writes the short texts in which a user names a date, a cell or a set of labels. Each
 * reader checks the form of the text first and its range afterwards, and puts a message fit for
 * the user in `error` when it refuses. Cells are converted here between the user's count from 1
 * and the program's count from 0, while label numbers stay counted from 1.
 */
#include "core/quUserInput.h"

#include <set>

namespace
{
// A whole non-negative decimal number of at most `digits` digits, blanks
// around it allowed.
bool number(const wxString& text, int& value, size_t digits = 9)
{
    const wxString t = text.Strip(wxString::both);
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow at
    // the default limit.
    if (t.empty() || t.length() > digits)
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

bool digitsAt(const wxString& text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (i >= text.length() || text[i] < '0' || text[i] > '9')
            return false;
    return true;
}
} // namespace

bool quInput_date(const wxString& text, wxDateTime& date, wxString& error)
{
    if (text == "today" || text == "tomorrow")
    {
        date = wxDateTime::Today();
        if (text == "tomorrow")
            date += wxDateSpan::Day();
        return true;
    }
    // The strict form is settled here, so the three number() calls below cannot fail and their
    // results are not looked at. number() alone would let blanks through, as in "2026- 2-03".
    if (text.length() != 10 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2))
    {
        error = "takes a date as YYYY-MM-DD (or today, tomorrow), not \"" + text + "\"";
        return false;
    }
    int year = 0, month = 0, day = 0;
    number(text.Mid(0, 4), year);
    number(text.Mid(5, 2), month);
    number(text.Mid(8, 2), day);
    if (year < 1900)
    {
        error = "takes a date from the year 1900 on, not \"" + text + "\"";
        return false;
    }
    if (month < 1 || month > 12)
    {
        error = text + wxString::Format(" is not a date: there is no month %d", month);
        return false;
    }
    // wxDateTime counts months from 0, so month 2 becomes the value 1, February.
    const wxDateTime::Month m = static_cast<wxDateTime::Month>(month - 1);
    // The year matters for February: 2026-02-30 is refused because that month has 28 days, while
    // 2028-02-29 passes.
    const int days = wxDateTime::GetNumberOfDays(m, year);
    if (day < 1 || day > days)
    {
        error = wxString::Format("%s is not a date: %s %d has %d days", text,
                                 wxDateTime::GetMonthName(m, wxDateTime::Name_Full), year, days);
        return false;
    }
    date = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), m, year);
    return true;
}

bool quInput_cell(const wxString& text, int rows, int cols, int& row, int& col, wxString& error)
{
    const int comma = text.Find(',');
    int r = 0, c = 0;
    // Only the first comma splits the text. In "1,2,3" the second part is "2,3", which number()
    // refuses because of its comma.
    if (comma == wxNOT_FOUND || !number(text.Left(comma), r) || !number(text.Mid(comma + 1), c) || r < 1 || c < 1)
    {
        error = "\"" + text + "\" is not a cell: write ROW,COL, counted from 1 (1,1 is the top left cell)";
        return false;
    }
    // Without a known grid any cell from 1,1 on is accepted. `row` and `col` are written only
    // after all checks have passed.
    if (rows > 0 && cols > 0)
    {
        error = quInput_cellProblem(r - 1, c - 1, rows, cols);
        if (!error.empty())
            return false;
    }
    row = r - 1;
    col = c - 1;
    return true;
}

wxString quInput_cellProblem(int row, int col, int rows, int cols)
{
    if (row >= 0 && col >= 0 && row < rows && col < cols)
        return wxString();
    return wxString::Format("the sheet has no cell %d,%d: its rows are 1 to %d and its columns 1 to %d",
                            row + 1, col + 1, rows, cols);
}

wxString quInput_cellText(int row, int col)
{
    return wxString::Format("%d,%d", row + 1, col + 1);
}

bool quInput_labelNumbers(const wxString& text, int count, std::vector<int>& numbers, wxString& error)
{
    numbers.clear();
    std::set<int> seen;
    if (text.Strip(wxString::both).empty())
    {
        error = "no label numbers given";
        return false;
    }
    // The zero as escape character turns escaping off in wxSplit, so a backslash stays ordinary
    // text and is refused below.
    for (const wxString& part : wxSplit(text, ',', '\0'))
    {
        int from = 0, to = 0;
        const int dash = part.Find('-');
        // A single number is read into both ends and becomes a range of one. "-3" has nothing
        // before its dash and is refused.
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
        // Each number is checked as it is reached, so a huge range stops just past `count`. With
        // 10 labels, "8-12" adds 8, 9 and 10 and fails at 11; after a failure `numbers` may
        // therefore hold a part of the list.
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

wxString quInput_labelNumbersText(const std::vector<int>& numbers)
{
    wxString text;
    for (size_t i = 0; i < numbers.size();)
    {
        size_t j = i;
        // Extends the run while the next number is one higher. 3,4,5,9 gives "3-5" and then ",9";
        // the order is kept, so 5,4 stays "5,4".
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        text += (text.empty() ? "" : ",") + wxString::Format("%d", numbers[i]);
        if (j > i)
            text += wxString::Format("-%d", numbers[j]);
        i = j + 1;
    }
    return text;
}
