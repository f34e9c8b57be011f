#pragma once
#include <string>
#include <vector>

#include "history/quHistory.h"

// The print history's jobs as JSON (UTF-8), for scripts: an array of
// objects, one per job in the order given, each with the job's fields, its
// protocols, its paper values as an object by key and, when the job holds
// them, its labels. Rows and columns of cells count from 1, as everywhere a
// user reads them.
std::string quHistory_json(const std::vector<quHistoryJob>& jobs);

// `text` as a JSON string, quotes included.
std::string quHistory_jsonText(const wxString& text);
