#pragma once
#include <map>
#include <vector>

#include <wx/string.h>

// The dates printed on the labels of recorded jobs: the sampling dates as the
// labels carry them ("12/17/26"), read from the print history of a workspace
// (quHistory) without writing it. The history window shows and filters jobs
// by them.

// The distinct label dates of each job of `jobs` (ids), the date most labels
// carry first; a job whose labels carry no date has none. Empty when the
// workspace (empty: the working folder) has no history that can be read.
std::map<long long, std::vector<wxString>> quHistory_labelDates(const wxString& workspace,
                                                                const std::vector<long long>& jobs);
