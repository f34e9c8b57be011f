#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/quHistoryFormat.h"
#include "quTestSupport.h"

TEST(HistoryFormat, LabelNumbers)
{
    struct Case { const char* text; int count; std::vector<int> numbers; const char* error; };
    const Case cases[] = {
        {"3-5,9", 10, {3, 4, 5, 9}, nullptr},
        {" 2 , 3 ", 10, {2, 3}, nullptr},
        {"7,1-2", 10, {7, 1, 2}, nullptr},
        {"1-10", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, nullptr},
        {"4-4", 10, {4}, nullptr},
        {"0", 10, {}, "there is no label 0"},
        {"9-11", 10, {}, "there is no label 11: the job has labels 1 to 10"},
        {"5-3", 10, {}, "runs backwards"},
        {"3-5,4", 10, {}, "label 4 is named twice"},
        {"a", 10, {}, "\"a\" is not a label number"},
        {"", 10, {}, "no label numbers"},
        {"3-", 10, {}, "\"3-\" is not"},
        {"1,,2", 10, {}, "\"\" is not"},
        {"-2", 10, {}, "\"-2\" is not"},
        {"99999999999", 10, {}, "is not"},
    };
    for (const Case& c : cases)
    {
        std::vector<int> numbers;
        wxString error;
        const bool ok = quHistory_parseLabels(c.text, c.count, numbers, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
        if (c.error)
        {
            EXPECT_NE(error.Find(c.error), wxNOT_FOUND) << c.text << ": " << error;
        }
        else
        {
            EXPECT_EQ(numbers, c.numbers) << c.text;
        }
    }
}

// Numbers written back as text read back as the same numbers.
TEST(HistoryFormat, LabelNumbersAsText)
{
    struct Case { std::vector<int> numbers; const char* text; };
    const Case cases[] = {
        {{3, 4, 5, 9}, "3-5,9"}, {{1}, "1"}, {{7, 1, 2}, "7,1-2"}, {{2, 4, 6}, "2,4,6"}, {{}, ""},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1-10"}, {{5, 6, 3, 4}, "5-6,3-4"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(quHistory_labelsText(c.numbers), c.text);
        std::vector<int> back;
        wxString error;
        if (!c.numbers.empty())
        {
            ASSERT_TRUE(quHistory_parseLabels(c.text, 10, back, error)) << error;
            EXPECT_EQ(back, c.numbers) << c.text;
        }
    }
}

TEST(HistoryFormat, Cells)
{
    struct Case { const char* text; int row; int col; const char* error; };
    const Case cases[] = {
        {"0,1", 0, 1, nullptr},
        {" 19 , 3 ", 19, 3, nullptr},
        {"20,0", 0, 0, "no cell 20,0: its rows are 0 to 19 and its columns 0 to 3"},
        {"0,4", 0, 0, "no cell 0,4"},
        {"1", 0, 0, "is not a cell"},
        {"-1,0", 0, 0, "is not a cell"},
        {"a,b", 0, 0, "is not a cell"},
        {"1,2,3", 0, 0, "is not a cell"},
    };
    for (const Case& c : cases)
    {
        int row = -1, col = -1;
        wxString error;
        const bool ok = quHistory_parseCell(c.text, 20, 4, row, col, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
        if (c.error)
        {
            EXPECT_NE(error.Find(c.error), wxNOT_FOUND) << c.text << ": " << error;
        }
        else
        {
            EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.row, c.col)) << c.text;
        }
    }
}

// Day bounds are local days, written in UTC as the history's times are.
TEST(HistoryFormat, DayStartInUtc)
{
    const char* old = getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Case { const char* date; const char* utc; };
    const Case cases[] = {
        {"2026-07-01", "2026-06-30T22:00:00.000Z"},
        {"2026-01-15", "2026-01-14T23:00:00.000Z"},
        {"2024-02-29", "2024-02-28T23:00:00.000Z"},
        {"2026-02-30", nullptr},
        {"2026-13-01", nullptr},
        {"2026-2-3", nullptr},
        {"26-02-03", nullptr},
        {"2026-02-03x", nullptr},
        {"1969-12-31", nullptr},
        {"", nullptr},
    };
    EXPECT_EQ(quHistory_localTime("2026-06-30T22:00:00.000Z"), "2026-07-01 00:00:00");
    EXPECT_EQ(quHistory_localTime("2026-01-14T23:30:05.120Z"), "2026-01-15 00:30:05");
    EXPECT_EQ(quHistory_localTime("2026-01-14 23:30"), "2026-01-14 23:30");
    for (const Case& c : cases)
    {
        wxString utc;
        const bool ok = quHistory_dayStartUtc(c.date, utc);
        EXPECT_EQ(ok, c.utc != nullptr) << c.date;
        if (c.utc)
        {
            EXPECT_EQ(utc, c.utc) << c.date;
        }
    }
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
    const Case cases[] = {
        {ws + "/Protocols/Water System/Loop 1.xml", ws, "Protocols/Water System/Loop 1.xml"},
        {ws + "/Protocols/../Protocols/A/B.xml", ws + "/", "Protocols/A/B.xml"},
        {"/elsewhere/Room.xml", ws, "/elsewhere/Room.xml"},
        {ws + "-other/Room.xml", ws, ws + "-other/Room.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quHistory_workspacePath(c.path, c.workspace), c.expected) << c.path;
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
    label.row = 2;
    label.col = 3;
    label.left[0] = "S1";
    label.right[2] = "(MF)";
    label.date = "12/17/26";
    job.labels.push_back(label);
    quHistoryJob second;
    second.id = 11;
    const std::string json = quHistory_json({job, second});
    EXPECT_EQ(json,
              "[\n"
              "{\"id\":12,\"uid\":\"u1\",\"time_utc\":\"2026-05-01T09:30:12.345Z\",\"user\":\"qc\",\"host\":\"lab\","
              "\"command\":\"quillon --export-pdf \\\"a b.pdf\\\"\",\"protocol\":\"Protocols/A/R\xC3\xA4um.xml\","
              "\"protocol_sha256\":\"\",\"options\":\"<options>\\n\\t<x val=\\\"1\\\"/>\\u0001</options>\","
              "\"paper_name\":\"5167\",\"paper\":{\"rows\":20,\"calibration_offset_x\":-3},\"date_orient\":0,"
              "\"printer\":\"\",\"pdf_path\":\"a\\\\b.pdf\",\"first_row\":0,\"first_col\":0,\"copies\":1,"
              "\"pages\":1,\"label_count\":1,\"reprint_of\":3,\"labels\":[{\"seq\":1,\"page\":1,\"row\":2,"
              "\"col\":3,\"left\":[\"S1\",\"\",\"\",\"\",\"\",\"\"],\"right\":[\"\",\"\",\"(MF)\",\"\",\"\",\"\"],"
              "\"date\":\"12/17/26\"}]},\n"
              "{\"id\":11,\"uid\":\"\",\"time_utc\":\"\",\"user\":\"\",\"host\":\"\",\"command\":\"\","
              "\"protocol\":\"\",\"protocol_sha256\":\"\",\"options\":\"\",\"paper_name\":\"\",\"date_orient\":0,"
              "\"printer\":\"\",\"pdf_path\":\"\",\"first_row\":0,\"first_col\":0,\"copies\":1,\"pages\":0,"
              "\"label_count\":0,\"reprint_of\":null}\n"
              "]\n");
}
