/*
 * Tests a run log that writes log.txt into the current folder, each test working in a temporary
 * folder of its own so that the relative name lands there. The log writes nothing until create()
 * is called; end() or destruction then adds the closing banner, and just once. Lines sent before
 * create() or after end() are dropped.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "core/CXLog.h"
#include "quTestSupport.h"

TEST(RunLog, ClosedLogWritesNoFile)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    {
        CXLog log;
        for (int i = 0; i < 100; ++i)
            log.line("FileSaveAs %d", i);
        log.end();
    }
    EXPECT_FALSE(wxFileName::Exists("log.txt"));
}

TEST(RunLog, OpenedLogHasBannersAndLines)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    {
        // There is no end() here, so the closing banner must come from the destructor, which the
        // inner braces run before the file is read.
        CXLog log;
        EXPECT_TRUE(log.create());
        EXPECT_TRUE(log.getEnabled());
        log.line("FileSaveAs");
        log.log("a%d", 1);
        log.line("b");
    }
    EXPECT_EQ(quTest::readFile("log.txt"),
              "//////////////// Log Start ////////////////\nFileSaveAs\na1b\n"
              "//////////////// Log Close ////////////////\n");
}

TEST(RunLog, EndThenDestructionClosesOnce)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    {
        CXLog log;
        log.create();
        log.end();
        log.line("after end");
    }
    EXPECT_EQ(quTest::readFile("log.txt"),
              "//////////////// Log Start ////////////////\n//////////////// Log Close ////////////////\n");
}

TEST(RunLog, UnopenableFileLeavesLogEnabledAndHarmless)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    wxFileName::Mkdir("log.txt"); // a folder where the file should go
    CXLog log;
    EXPECT_TRUE(log.create());
    EXPECT_TRUE(log.getEnabled());
    log.line("nothing happens %s", "here");
    log.end();
    EXPECT_TRUE(wxFileName::DirExists("log.txt"));
}
