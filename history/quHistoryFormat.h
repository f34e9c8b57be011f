#pragma once
#include <string>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

#include "history/quHistory.h"

// Texts around the print history: times and protocol paths. The JSON form
// of jobs is in history/quHistoryJson.h.

// The start of the local day `day` as the history writes times (UTC), for
// date bounds of queries.
wxString quHistory_dayStartUtc(const wxDateTime& day);

// A recorded UTC time ("2026-05-01T09:30:12.345Z") as local time,
// "2026-05-01 11:30:12"; the text unchanged when it is not such a time.
wxString quHistory_localTime(const wxString& utc);

// `path` relative to the workspace folder when it lies inside it (with "/"
// between names), otherwise as an absolute path.
wxString quHistory_workspacePath(const wxString& path, const wxString& workspace);

// ---- Sample IDs in words: what the command line and the window say ----

// What the shape of `typed` (typed, or read from a code) tells before the
// history is asked, the one wording of every command and window:
// "mistyped: its check character does not match (...)", "not a sample ID
// (11 characters of ...)"; empty for a well-formed ID.
wxString quHistory_idShapeText(const wxString& typed);
// What is wrong with `typed` as a sample ID to look up: "7KX4M2PQRZ8 is
// mistyped: ..." for an ID whose check character does not match, "\"abc\"
// is not a sample ID (...)" for text that is no ID, "no sample ID was
// given: ..." for nothing but blanks; empty for a valid ID.
wxString quHistory_idProblem(const wxString& typed);
// A valid ID that no label on record carries.
wxString quHistory_unknownIdText(const wxString& id);
// "voided 2026-05-01 11:30:12 by ann on lab-pc: plate dropped".
wxString quHistory_voidedText(const quHistorySample& sample);
// A voided ID that is voided again: when, by whom and why it was voided, and
// that it is not voided again.
wxString quHistory_voidedBeforeText(const quHistorySample& sample);
// " R2" for the second reprint of a label, empty for its first print.
wxString quHistory_reprintMark(const quHistoryLabel& label);
// A label's texts on one line: each line's left and right text, the lines
// with text joined by " / ", the date in brackets.
wxString quHistory_labelTexts(const quHistoryLabel& label);
// One print of sample ID `id` as the command line lists it: a line with
// the job and time, then the protocol, the sampling point, the sampling
// date and the sheet and cell with where it went.
std::vector<wxString> quHistory_printLines(const wxString& id, const quHistorySamplePrint& print);
// What the history knows of `sample` in five short lines: where it was
// printed first (job, time, sheet and cell), its point and sampling date,
// its protocol, its reprints, and whether it was voided (when, by whom,
// why).
std::vector<wxString> quHistory_sampleSummary(const quHistorySample& sample);
