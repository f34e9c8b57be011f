/*
 * Writes recorded jobs as JSON text for scripts. Each job is copied, has its protocols settled and
 * becomes one object, which is dumped on a line of its own inside an array. Text goes through one
 * UTF-8 helper, and the ordered JSON type keeps the keys in the order they are set here.
 */
#include "history/quHistoryJson.h"

#include <nlohmann/json.hpp>

#include "core/quText.h"

namespace
{
using json = nlohmann::ordered_json;

std::string utf8(const wxString& text)
{
    return quToFileText(text);
}

json jobObject(const quHistoryJob& given)
{
    // A job built in memory may name its one protocol by its own fields.
    quHistoryJob job = given;
    // Settles the copy, so the caller's job stays as it was given.
    quHistory_settleProtocols(job);
    json out;
    out["id"] = job.id;
    out["uid"] = utf8(job.uid);
    out["time_utc"] = utf8(job.timeUtc);
    out["user"] = utf8(job.user);
    out["host"] = utf8(job.host);
    out["command"] = utf8(job.command);
    out["protocol"] = utf8(job.protocol);
    out["protocol_sha256"] = utf8(job.protocolSha256);
    out["options"] = utf8(job.options);
    json protocols = json::array();
    for (const quHistoryProtocol& p : job.protocols)
        protocols.push_back({{"protocol", utf8(p.path)},
                             {"protocol_sha256", utf8(p.sha256)},
                             {"options", utf8(p.options)},
                             {"first_label", p.firstLabel},
                             {"labels", p.labels},
                             {"sampling_date", utf8(p.samplingDate)}});
    out["protocols"] = protocols;
    out["paper_name"] = utf8(job.paperName);
    // The key is left out when there are no paper values, so a reader must test for it; "labels"
    // below is handled the same way.
    if (!job.paper.empty())
    {
        json paper = json::object();
        for (const quHistoryPaperValue& v : job.paper)
            paper[utf8(v.key)] = v.value;
        out["paper"] = paper;
    }
    out["date_orient"] = job.dateOrient;
    out["printer"] = utf8(job.printer);
    out["pdf_path"] = utf8(job.pdfPath);
    // The record counts rows and columns from 0 and the output from 1, so first row 0 is written
    // as 1.
    out["first_row"] = job.firstRow + 1;
    out["first_col"] = job.firstCol + 1;
    out["copies"] = job.copies;
    out["pages"] = job.pages;
    out["label_count"] = job.labelCount;
    // Null, not 0, marks a job that is no reprint.
    out["reprint_of"] = job.reprintOf > 0 ? json(job.reprintOf) : json(nullptr);
    out["confirmed"] = job.confirmed;
    if (!job.labels.empty())
    {
        json labels = json::array();
        for (const quHistoryLabel& l : job.labels)
        {
            json left = json::array(), right = json::array();
            // Both arrays have LINES entries, empty texts included, so an index means the same
            // line in `left` and `right`.
            for (int line = 0; line < quHistoryLabel::LINES; ++line)
            {
                left.push_back(utf8(l.left[line]));
                right.push_back(utf8(l.right[line]));
            }
            // "sheet" and "page" carry the same number. `page` is written as recorded, while row
            // and column are raised by one.
            labels.push_back({{"seq", l.seq},
                              {"sample_id", utf8(l.sampleId)},
                              {"reprint", l.reprint},
                              {"reprint_mark", l.reprint > 0 ? "R" + std::to_string(l.reprint) : std::string()},
                              {"point", utf8(l.point)},
                              {"protocol", l.protocol},
                              {"sheet", l.page},
                              {"page", l.page},
                              {"row", l.row + 1},
                              {"col", l.col + 1},
                              {"left", left},
                              {"right", right},
                              {"date", utf8(l.date)}});
        }
        out["labels"] = labels;
    }
    return out;
}
} // namespace

std::string quHistory_json(const std::vector<quHistoryJob>& jobs)
{
    // One job a line: scripts read it line by line or as one array.
    std::string out = "[";
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        // Two jobs give "[", a line for each with a comma after the first, and "]"; no jobs give
        // "[]" on one line.
        out += i ? ",\n" : "\n";
        // The indent of -1 keeps an object on one line. The replace handler puts a replacement
        // character in place of invalid UTF-8, where the default would throw.
        out += jobObject(jobs[i]).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    out += jobs.empty() ? "]\n" : "\n]\n";
    return out;
}

std::string quHistory_jsonText(const wxString& text)
{
    return json(utf8(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}
