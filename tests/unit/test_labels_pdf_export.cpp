// The PDF export's file: what it writes over, what it refuses, and what it
// leaves beside the file.
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/quText.h"
#include "labels/quPdfExport.h"
#include "quTestSupport.h"

namespace
{
quPaperValues paper5167()
{
    quPaperValues paper;
    paper.use5167();
    return paper;
}

// The size test comes before the subtraction because && stops early: for a text under 16 bytes,
// bytes.size() - 16 would wrap to a huge offset. The end mark has to begin within the last 16
// bytes, so a file cut off in the middle fails.
bool isWholePdf(const std::string& bytes)
{
    return bytes.compare(0, 5, "%PDF-") == 0 && bytes.size() > 100 &&
           bytes.find("%%EOF", bytes.size() - 16) != std::string::npos;
}
} // namespace

TEST(PdfExport, WhatTheExportWritesOver)
{
    // It has the right start and end but only 36 bytes, under the 100 that isWholePdf() asks for,
    // so a file the export left untouched is not taken for a new PDF.
    const std::string oldPdf = "%PDF-1.5\n% yesterday's labels\n%%EOF\n";
    struct Case
    {
        const char* name;
        std::function<void(const quTest::TempDir&)> setup;
        const char* path;    // what the export is given
        const char* written; // the file that then holds the PDF; null: refused
        const char* reason;
    };
    // The placeholder file comes first so that the History folder exists: sqlite3_open() creates a
    // database file but no folder. The table makes SQLite write real content; an empty file would
    // be one the export does write over.
    auto history = [](const quTest::TempDir& dir) {
        dir.write("History/keep", "");
        sqlite3* db = nullptr;
        sqlite3_open(quToFileText(dir.file("History/history.sqlite")).c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE jobs(id INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"the print history", history, "History/history.sqlite", nullptr, "is not a PDF file and is not written over"},
        {"a protocol", [](const quTest::TempDir& dir) { dir.write("Room.pdf", "<quSample/>\n"); }, "Room.pdf",
         nullptr, "is not a PDF file"},
        {"a read-only PDF",
         [&](const quTest::TempDir& dir) { ::chmod(dir.write("out.pdf", oldPdf).fn_str(), 0444); }, "out.pdf",
         nullptr, "read-only"},
        {"a folder that does not exist", [](const quTest::TempDir&) {}, "no/out.pdf", nullptr,
         "its folder does not exist"},
        {"an earlier PDF", [&](const quTest::TempDir& dir) { dir.write("out.pdf", oldPdf); }, "out.pdf", "out.pdf",
         ""},
        {"an empty file made for it", [](const quTest::TempDir& dir) { dir.write("print.tmp", ""); }, "print.tmp",
         "print.tmp", ""},
        {"a link to a PDF elsewhere",
         [&](const quTest::TempDir& dir) {
             // The link text is relative and resolved from the link's own folder, so it points
             // into this temporary folder whatever the current directory is.
             dir.write("Shared/labels.pdf", oldPdf);
             ::symlink("Shared/labels.pdf", dir.file("out.pdf").fn_str());
         },
         "out.pdf", "Shared/labels.pdf", ""},
        {"a link planted where the export once wrote its partial file",
         [](const quTest::TempDir& dir) {
             // victim.txt is in both snapshots, so a write through this link would show as a
             // difference.
             dir.write("victim.txt", "precious");
             ::symlink("victim.txt", dir.file("out.pdf.part").fn_str());
         },
         "out.pdf", "out.pdf", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quTest::TempDir dir;
        c.setup(dir);
        const std::string root = quToFileText(dir.path());
        // Taken after the setup, so the files the case makes itself count as unchanged.
        auto before = quTest::folderSnapshot(root);
        wxString why;
        const bool written = quPdf_exportTestSheet(paper5167(), dir.file(c.path), &why);
        auto after = quTest::folderSnapshot(root);
        if (!c.written)
        {
            EXPECT_FALSE(written);
            EXPECT_NE(why.Find(c.reason), wxNOT_FOUND) << why;
            EXPECT_EQ(after, before) << "the refused file is left as it was, and nothing is made beside it";
            continue;
        }
        ASSERT_TRUE(written) << why;
        EXPECT_TRUE(isWholePdf(quTest::readFile(dir.file(c.written))));
        // Taken out of both sides because its bytes are meant to differ. Where the export made a
        // new file, before has no such entry and the erase does nothing.
        before.erase(c.written);
        after.erase(c.written);
        EXPECT_EQ(after, before) << "only the file written changes; links stay links";
    }
}

// A name of 255 bytes, the longest a file may have, is written like any
// other, and the export leaves nothing else in the folder.
TEST(PdfExport, LongestNameIsWritten)
{
    quTest::TempDir dir;
    // 251 letters and the 4 characters of .pdf make 255, so a partial file named by adding a
    // suffix to this name could not be created.
    const std::string name = std::string(251, 'L') + ".pdf";
    wxString why;
    ASSERT_TRUE(quPdf_exportTestSheet(paper5167(), dir.file(name), &why)) << why;
    const auto files = quTest::folderFiles(quToFileText(dir.path()));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, name);
    EXPECT_TRUE(isWholePdf(files.begin()->second));
}
