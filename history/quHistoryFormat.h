#pragma once
#include <string>
#include <vector>
#include <wx/string.h>

#include "history/quHistory.h"

// Texts around the print history: jobs as JSON, the label numbers and
// dates a user types, and protocol paths relative to the workspace.

// The jobs as a JSON array of objects (UTF-8), one per job, newest first as
// given: the job's fields, its paper values as an object by key and, when
// the job holds them, its labels.
std::string quHistory_json(const std::vector<quHistoryJob>& jobs);

// Label numbers as a user writes them, "3-5,9": numbers from 1 to `count`,
// ranges upwards, separated by commas, blanks allowed around them. The
// numbers in the order written; false with the reason when a number is out
// of range, named twice or the text is not understood.
bool quHistory_parseLabels(const wxString& text, int count, std::vector<int>& numbers, wxString& error);

// Label numbers written back as a user would, runs as ranges: 3-5,9.
wxString quHistory_labelsText(const std::vector<int>& numbers);

// A cell as "ROW,COL", both from 0; false with the reason when it is not
// two numbers or lies outside `rows` x `cols`.
bool quHistory_parseCell(const wxString& text, int rows, int cols, int& row, int& col, wxString& error);
// Why cell (`row`, `col`) is not on a sheet of `rows` x `cols` cells; empty
// when it is.
wxString quHistory_cellProblem(int row, int col, int rows, int cols);

// The start of the local day `date` ("YYYY-MM-DD") as the history writes
// times (UTC), for date bounds of queries; false when it is no real date.
bool quHistory_dayStartUtc(const wxString& date, wxString& utc);

// A recorded UTC time ("2026-05-01T09:30:12.345Z") as local time,
// "2026-05-01 11:30:12"; the text unchanged when it is not such a time.
wxString quHistory_localTime(const wxString& utc);

// `path` relative to the workspace folder when it lies inside it (with "/"
// between names), otherwise as an absolute path.
wxString quHistory_workspacePath(const wxString& path, const wxString& workspace);
