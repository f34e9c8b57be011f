#pragma once
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

// What a user types or reads, wherever it is typed or shown (the command
// line, the reprint dialog, the print history window and its JSON form):
// one way to write a date, a cell of a sheet and a set of label numbers.
// Each reader gives false with the reason in words when the text is not
// understood.

// A date as YYYY-MM-DD, "today" or "tomorrow", from the year 1900 to 9999.
// A date that does not exist (2026-02-30) is refused.
bool quInput_date(const wxString& text, wxDateTime& date, wxString& error);

// A cell of a sheet as "ROW,COL", counted from 1 (1,1 is the top left cell),
// blanks allowed around the numbers. `row` and `col` receive the cell
// counted from 0, as the program keeps it. With `rows` and `cols` above 0,
// a cell outside that grid is refused.
bool quInput_cell(const wxString& text, int rows, int cols, int& row, int& col, wxString& error);
// Why the cell (`row`, `col`), counted from 0, is not on a sheet of `rows` x
// `cols` cells, in words that count from 1; empty when it is.
wxString quInput_cellProblem(int row, int col, int rows, int cols);
// The cell (`row`, `col`), counted from 0, as the user writes it: "2,3".
wxString quInput_cellText(int row, int col);

// Label numbers as a user writes them, "3-5,9": numbers from 1 to `count`,
// ranges upwards, separated by commas, blanks allowed around them. The
// numbers in the order written; refused when a number is out of range, named
// twice or the text is not understood.
bool quInput_labelNumbers(const wxString& text, int count, std::vector<int>& numbers, wxString& error);
// Label numbers written back as a user would, runs as ranges: 3-5,9.
wxString quInput_labelNumbersText(const std::vector<int>& numbers);
