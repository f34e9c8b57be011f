/*
 * Reads label dates straight from the history database over a read-only connection of its own,
 * running one prepared query per job and ranking each job's dates by label count.
 */
#include "history/quHistoryDates.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>
#include <wx/filefn.h>

#include "history/quHistory.h"

std::map<long long, std::vector<wxString>> quHistory_labelDates(const wxString& workspace,
                                                                const std::vector<long long>& jobs)
{
    std::map<long long, std::vector<wxString>> dates;
    const wxString path = quHistory(workspace).path();
    if (jobs.empty() || !wxFileExists(path))
        return dates;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // SQLite can hand back a handle even when opening fails, so it is closed on this path too.
        sqlite3_close(db);
        return dates;
    }
    // Waits up to two seconds for a lock held by a writer before a step gives up.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* stmt = nullptr;
    // The labels of a job lie together (its key starts with the job).
    if (sqlite3_prepare_v2(db, "SELECT date, COUNT(*) FROM labels WHERE job_id = ?1 AND date <> '' GROUP BY date",
                           -1, &stmt, nullptr) == SQLITE_OK)
    {
        for (long long job : jobs)
        {
            // A statement that has been stepped takes no new binding until it is reset.
            sqlite3_reset(stmt);
            sqlite3_bind_int64(stmt, 1, job);
            std::vector<std::pair<long long, wxString>> counted;
            while (sqlite3_step(stmt) == SQLITE_ROW)
            {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                counted.emplace_back(sqlite3_column_int64(stmt, 1),
                                     wxString::FromUTF8(text ? reinterpret_cast<const char*>(text) : ""));
            }
            // Stable, so dates with equal counts keep the query's row order.
            std::stable_sort(counted.begin(), counted.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            // Creates the entry even for a job without dates, which then maps to an empty list.
            std::vector<wxString>& out = dates[job];
            for (const auto& entry : counted)
                out.push_back(entry.second);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return dates;
}
