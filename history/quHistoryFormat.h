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
