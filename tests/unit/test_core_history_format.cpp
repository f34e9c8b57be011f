/*
 * Checks the helpers that turn history values into text for people and other programs: local day
 * bounds and times, protocol paths relative to a workspace, and the JSON export. The tests share
 * no fixture and open no history database; inputs are built in place and compared with literal
 * results. The time test depends on the process-wide time zone, so it sets one and puts the old
 * one back before it ends.
 */
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/quHistoryFormat.h"
#include "history/quHistoryJson.h"
#include "quTestSupport.h"

// Day bounds are local days, written in UTC as the history's times are.
TEST(HistoryFormat, DayStartInUtc)
{
    const char* old = getenv("TZ");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards `old` serves
    // only to tell an unset TZ from an empty one.
    const std::string saved = old ? old : "";
    // Berlin is two hours ahead of UTC in July and one in January, so local midnight falls on the
    // previous UTC day: 2026-07-01 00:00 is 2026-06-30T22:00Z.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Case { int year, month, day; const char* utc; };
    const Case cases[] = {
        {2026, 7, 1, "2026-06-30T22:00:00.000Z"},
        {2026, 1, 15, "2026-01-14T23:00:00.000Z"},
        {2024, 2, 29, "2024-02-28T23:00:00.000Z"},
    };
    EXPECT_EQ(quHistory_localTime("2026-06-30T22:00:00.000Z"), "2026-07-01 00:00:00");
    EXPECT_EQ(quHistory_localTime("2026-01-14T23:30:05.120Z"), "2026-01-15 00:30:05");
    // Text that is not in the stored form, here without the T, the seconds and the Z, comes back
    // unchanged instead of being shifted.
    EXPECT_EQ(quHistory_localTime("2026-01-14 23:30"), "2026-01-14 23:30");
    for (const Case& c : cases)
    {
        // Any time of the day gives the start of the day.
        const wxDateTime noon(static_cast<wxDateTime::wxDateTime_t>(c.day),
                              static_cast<wxDateTime::Month>(c.month - 1), c.year, 12, 30);
        // 12:30 local must still give midnight; wxDateTime counts months from 0, hence the month -
        // 1 above.
        EXPECT_EQ(quHistory_dayStartUtc(noon), c.utc) << c.year << "-" << c.month << "-" << c.day;
    }
    // The checks above are EXPECT, which carry on after a failure, so a failed case still reaches
    // this restore.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(HistoryFormat, WorkspacePaths)
{
    quTest::TempDir dir;
    const wxString ws = dir.path();
    struct Case { wxString path; wxString workspace; wxString expected; };
    // Dot-dot parts and a trailing slash on the workspace make no difference. A path outside stays
    // absolute, and so does one in a sibling folder whose name merely begins with the workspace's.
    const Case cases[] = {
        {ws + "/Protocols/Water System/Loop 1.xml", ws, "Protocols/Water System/Loop 1.xml"},
        {ws + "/Protocols/../Protocols/A/B.xml", ws + "/", "Protocols/A/B.xml"},
        {"/elsewhere/Room.xml", ws, "/elsewhere/Room.xml"},
        {ws + "-other/Room.xml", ws, ws + "-other/Room.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quHistory_workspacePath(c.path, c.workspace), c.expected) << c.path;
    // Relative paths are resolved from the current folder, so the last two checks must run inside
    // the workspace.
    quTest::ChangeDir in(ws);
    EXPECT_EQ(quHistory_workspacePath("Protocols/A/Room.xml", ""), "Protocols/A/Room.xml");
    EXPECT_EQ(quHistory_workspacePath("Protocols/A/Room.xml", ws), "Protocols/A/Room.xml");
}

TEST(HistoryFormat, JsonOfJobs)
{
    EXPECT_EQ(quHistory_json({}), "[]\n");
    quHistoryJob job;
    job.id = 12;
    job.uid = "u1";
    job.timeUtc = "2026-05-01T09:30:12.345Z";
    job.user = "qc";
    job.host = "lab";
    job.command = "quillon --export-pdf \"a b.pdf\"";
    job.protocol = wxString::FromUTF8("Protocols/A/R\xC3\xA4um.xml");
    job.options = "<options>\n\t<x val=\"1\"/>\x01</options>";
    job.paperName = "5167";
    job.paper = {{"rows", 20}, {"calibration_offset_x", -3}};
    job.pdfPath = "a\\b.pdf";
    job.pages = 1;
    job.labelCount = 1;
    job.reprintOf = 3;
    quHistoryLabel label;
    label.seq = 1;
    label.page = 1;
    // Rows and columns count from 0 in a label but from 1 in the JSON: row 2, col 3 is written as
    // 3 and 4.
    label.row = 2;
    label.col = 3;
    label.left[0] = "S1";
    label.right[2] = "(MF)";
    label.date = "12/17/26";
    job.labels.push_back(label);
    // Left almost empty to show what is dropped: without paper values or labels those keys are
    // absent, protocols is an empty list and reprint_of is null.
    quHistoryJob second;
    second.id = 11;
    const std::string json = quHistory_json({job, second});
    // Compared as exact text, so key order, the order of paper values and one job per line are all
    // fixed. The single protocols entry repeats the job's own protocol and options.
    EXPECT_EQ(json,
              "[\n"
              "{\"id\":12,\"uid\":\"u1\",\"time_utc\":\"2026-05-01T09:30:12.345Z\",\"user\":\"qc\",\"host\":\"lab\","
              "\"command\":\"quillon --export-pdf \\\"a b.pdf\\\"\",\"protocol\":\"Protocols/A/R\xC3\xA4um.xml\","
              "\"protocol_sha256\":\"\",\"options\":\"<options>\\n\\t<x val=\\\"1\\\"/>\\u0001</options>\","
              "\"protocols\":[{\"protocol\":\"Protocols/A/R\xC3\xA4um.xml\",\"protocol_sha256\":\"\","
              "\"options\":\"<options>\\n\\t<x val=\\\"1\\\"/>\\u0001</options>\",\"first_label\":1,\"labels\":1,"
              "\"sampling_date\":\"\"}],"
              "\"paper_name\":\"5167\",\"paper\":{\"rows\":20,\"calibration_offset_x\":-3},\"date_orient\":0,"
              "\"printer\":\"\",\"pdf_path\":\"a\\\\b.pdf\",\"first_row\":1,\"first_col\":1,\"copies\":1,"
              "\"pages\":1,\"label_count\":1,\"reprint_of\":3,\"confirmed\":true,\"labels\":[{\"seq\":1,"
              "\"sample_id\":\"\",\"reprint\":0,\"reprint_mark\":\"\",\"point\":\"\",\"protocol\":0,"
              "\"sheet\":1,\"page\":1,"
              "\"row\":3,\"col\":4,\"left\":[\"S1\",\"\",\"\",\"\",\"\",\"\"],\"right\":[\"\",\"\",\"(MF)\",\"\",\"\",\"\"],"
              "\"date\":\"12/17/26\"}]},\n"
              "{\"id\":11,\"uid\":\"\",\"time_utc\":\"\",\"user\":\"\",\"host\":\"\",\"command\":\"\","
              "\"protocol\":\"\",\"protocol_sha256\":\"\",\"options\":\"\",\"protocols\":[],\"paper_name\":\"\","
              "\"date_orient\":0,\"printer\":\"\",\"pdf_path\":\"\",\"first_row\":1,\"first_col\":1,\"copies\":1,\"pages\":0,"
              "\"label_count\":0,\"reprint_of\":null,\"confirmed\":true}\n"
              "]\n");
}
