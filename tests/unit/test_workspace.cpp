/*
 * Tests how the program settles on a workspace folder at start. A folder that holds a Protocols
 * folder counts as one; the choice runs from the working folder over the remembered one to a
 * default under home, which is filled from bundled data. Choosing, finding the data and creating
 * are tested alone first, then together through quWorkspace_prepare. The tests build small trees
 * in temporary folders and compare snapshots or file contents. Two rules recur: what the user
 * already has stays as it is, and a failed creation leaves nothing behind.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/quWorkspace.h"
#include "quTestSupport.h"

namespace fs = std::filesystem;

namespace
{
std::string str(const wxString& s)
{
    // fn_str gives the name in the file system's encoding, possibly as a temporary buffer, so it
    // is copied within this expression.
    return std::string(s.fn_str());
}

void makeDirs(const std::string& dir)
{
    fs::create_directories(dir);
}

void writeText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode writes the bytes as given on every platform. The temporary stream closes at the
    // end of the statement, so a later read sees the full text.
    std::ofstream(path, std::ios::binary) << text;
}

std::string sampleDir()
{
    return str(quTest::sourceDir()) + "/sample";
}

// These paths are relative and hold for the bundled data as well as for a finished workspace, so
// one string serves as source path and as key in the expected map.
const char* const s_example = "Protocols/Grade B Corridor/Corridor B1.xml";
const char* const s_papers[] = {"Paper/5160 Air.xml", "Paper/5167 Zudiz.xml", "Paper/6570 Novatek.xml"};

// What a new default workspace holds: the example and the three stocks, each
// a copy of the bundled file.
std::map<std::string, std::string> expectedDefault()
{
    // Maps relative path to whole file content, the form that quTest::folderFiles is compared
    // with. An extra file in the workspace fails that comparison just as a missing one does.
    std::map<std::string, std::string> out;
    out[s_example] = quTest::readFile(sampleDir() + "/" + s_example);
    for (const char* paper : s_papers)
        out[paper] = quTest::readFile(sampleDir() + "/" + paper);
    return out;
}
} // namespace

TEST(Workspace, AFolderWithAProtocolsFolderIsAWorkspace)
{
    quTest::TempDir dir;
    const std::string root = str(dir.path());
    makeDirs(root + "/ws/Protocols");
    makeDirs(root + "/plain/Paper");
    // The name alone is not enough: a plain file called Protocols does not make its parent a
    // workspace.
    writeText(root + "/file/Protocols", "a file, not a folder");
    EXPECT_TRUE(quWorkspace_isWorkspace(root + "/ws"));
    EXPECT_TRUE(quWorkspace_isWorkspace(root + "/ws/"));
    EXPECT_FALSE(quWorkspace_isWorkspace(root + "/plain"));
    EXPECT_FALSE(quWorkspace_isWorkspace(root + "/file"));
    EXPECT_FALSE(quWorkspace_isWorkspace(root + "/missing"));
    EXPECT_FALSE(quWorkspace_isWorkspace(""));
}

TEST(Workspace, LookupOrderIsWorkingFolderThenRememberedThenHome)
{
    quTest::TempDir dir;
    const std::string root = str(dir.path());
    makeDirs(root + "/ws/Protocols");
    makeDirs(root + "/other-ws/Protocols");
    makeDirs(root + "/plain");
    makeDirs(root + "/home");
    const std::string homeDefault = root + "/home/Quillon";

    struct Case
    {
        const char* name;
        std::string working, remembered, home;
        std::string dir;
        quWorkspaceFrom from;
    };
    // A row gives the three inputs, then the expected folder and where it came from. A remembered
    // folder counts only while it is a workspace; a missing or plain one falls through to home
    // plus "/Quillon". With home empty and nothing remembered, the working folder is the answer
    // even though it is no workspace.
    const Case cases[] = {
        {"working folder is a workspace", root + "/ws", "", root + "/home", root + "/ws",
         quWorkspaceFrom::WorkingFolder},
        {"working folder wins over the remembered one", root + "/ws", root + "/other-ws", root + "/home",
         root + "/ws", quWorkspaceFrom::WorkingFolder},
        {"remembered workspace", root + "/plain", root + "/other-ws", root + "/home", root + "/other-ws",
         quWorkspaceFrom::Remembered},
        {"nothing remembered", root + "/plain", "", root + "/home", homeDefault, quWorkspaceFrom::Default},
        {"remembered folder is gone", root + "/plain", root + "/gone", root + "/home", homeDefault,
         quWorkspaceFrom::Default},
        {"remembered folder is no workspace", root + "/plain", root + "/plain", root + "/home", homeDefault,
         quWorkspaceFrom::Default},
        {"home folder unknown", root + "/plain", "", "", root + "/plain", quWorkspaceFrom::WorkingFolder},
        {"home folder unknown, remembered one used", root + "/plain", root + "/other-ws", "", root + "/other-ws",
         quWorkspaceFrom::Remembered},
        {"started in the home folder", root + "/home", "", root + "/home", homeDefault,
         quWorkspaceFrom::Default},
    };
    for (const Case& c : cases)
    {
        const quWorkspaceChoice choice = quWorkspace_choose(c.working, c.remembered, c.home);
        EXPECT_EQ(choice.dir, c.dir) << c.name;
        // The casts let a mismatch print as plain numbers.
        EXPECT_EQ(int(choice.from), int(c.from)) << c.name;
    }
    EXPECT_FALSE(fs::exists(homeDefault)) << "choosing makes nothing";
}

TEST(Workspace, BundledDataIsFoundBesideAnInstalledOrABuiltProgram)
{
    quTest::TempDir dir;
    const std::string root = str(dir.path());
    makeDirs(root + "/usr/bin");
    makeDirs(root + "/usr/libexec/quillon");
    makeDirs(root + "/usr/share/quillon/Protocols");
    makeDirs(root + "/build/share");
    // The data sits behind a link here, and the expected answer is the path of the link, not that
    // of its target.
    fs::create_directory_symlink(sampleDir(), root + "/build/share/quillon");
    // Both candidate places exist in this tree, which fixes their order: the one reached by the
    // installed path wins over the one below the program folder.
    makeDirs(root + "/both/bin/share/quillon/Protocols");
    makeDirs(root + "/both/share/quillon/Protocols");
    makeDirs(root + "/bare/bin");
    makeDirs(root + "/empty/bin");
    // This share/quillon has a Paper folder but no Protocols folder, so it must not be taken for
    // the data.
    makeDirs(root + "/empty/share/quillon/Paper");
    makeDirs(root + "/looks-like-a-workspace/Protocols");

    // Two places are tried: the program folder plus the installed path, then share/quillon
    // directly below the program folder. From /build, "../../share/quillon" leads out of the test
    // tree, so the second place answers. The result comes back with the dots resolved: /usr/bin
    // plus ../share/quillon is /usr/share/quillon.
    const struct
    {
        std::string program, installed, data;
    } cases[] = {
        {root + "/usr/bin", "../share/quillon", root + "/usr/share/quillon"},
        {root + "/usr/bin/", "../share/quillon", root + "/usr/share/quillon"},
        {root + "/usr/libexec/quillon", "../../share/quillon", root + "/usr/share/quillon"},
        {root + "/build", "../../share/quillon", root + "/build/share/quillon"},
        {root + "/both/bin", "../share/quillon", root + "/both/share/quillon"},
        {root + "/bare/bin", "../share/quillon", ""},
        {root + "/empty/bin", "../share/quillon", ""},
        {root + "/looks-like-a-workspace", "", ""},
        {"", "../share/quillon", ""},
    };
    // An empty answer means that nothing was found. With an empty installed path, the program
    // folder itself is not taken as data although it holds a Protocols folder.
    for (const auto& c : cases)
        EXPECT_EQ(quWorkspace_findData(c.program, c.installed), c.data) << c.program << " + " << c.installed;
}

TEST(Workspace, DefaultWorkspaceHoldsTheExampleAndThePaperFiles)
{
    // The home folder starts empty, so its snapshot at the end must be that of the workspace plus
    // one entry for Quillon itself. A leftover temporary file or folder would raise the count.
    quTest::TempDir home;
    const std::string dir = str(home.path()) + "/Quillon";
    std::string why;
    ASSERT_EQ(int(quWorkspace_createDefault(dir, sampleDir(), &why)), int(quWorkspaceMade::Created)) << why;
    EXPECT_EQ(quTest::folderFiles(dir), expectedDefault());
    EXPECT_TRUE(quWorkspace_isWorkspace(dir));
    // Nothing else is left in the home folder.
    EXPECT_EQ(quTest::folderSnapshot(str(home.path())).size(), quTest::folderSnapshot(dir).size() + 1);
}

TEST(Workspace, AnExistingFolderIsNeverWrittenTo)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. The argument is the
        // path where the default workspace would go, and the function puts something in its place.
        void (*make)(const std::string& dir);
    };
    // The dangling link is the subtle row: fs::exists follows links and reports false for it, so
    // creation has to look at the link itself or it would take the name as free.
    const Case cases[] = {
        {"empty folder", [](const std::string& dir) { makeDirs(dir); }},
        {"folder with the user's work",
         [](const std::string& dir) {
             writeText(dir + "/Protocols/Grade B Corridor/Corridor B1.xml", "<quSample>mine</quSample>");
             writeText(dir + "/Paper/My stock.xml", "<quPaper/>");
         }},
        {"folder without its Protocols folder", [](const std::string& dir) { writeText(dir + "/notes.txt", "x"); }},
        {"a file of that name", [](const std::string& dir) { writeText(dir, "not a folder"); }},
        {"a link to a folder elsewhere",
         [](const std::string& dir) {
             makeDirs(dir + "-elsewhere");
             // The link's target lies in the same home folder, so the snapshot would also show a
             // write that went through the link.
             fs::create_directory_symlink(dir + "-elsewhere", dir);
         }},
        {"a dangling link", [](const std::string& dir) { fs::create_symlink(dir + "-nowhere", dir); }},
    };
    for (const Case& c : cases)
    {
        quTest::TempDir home;
        const std::string dir = str(home.path()) + "/Quillon";
        c.make(dir);
        // Taken after make has run, so it records the prepared state, which has to survive
        // unchanged.
        const auto before = quTest::folderSnapshot(str(home.path()));
        std::string why;
        // Existing comes back for a file or a dangling link too. It says that the name is taken,
        // not that a usable workspace is there.
        EXPECT_EQ(int(quWorkspace_createDefault(dir, sampleDir(), &why)), int(quWorkspaceMade::Existing)) << c.name;
        EXPECT_EQ(quTest::folderSnapshot(str(home.path())), before) << c.name;
    }
}

TEST(Workspace, NothingHalfMadeWhenTheDataIsMissingOrBroken)
{
    quTest::TempDir root;
    const std::string r = str(root.path());
    // Data with the paper files but without the example protocol.
    writeText(r + "/broken/Protocols/Other Area/Other.xml", "<quSample/>");
    // This data is half usable: a creation that copied what it found before noticing the gap would
    // leave a partial workspace behind.
    writeText(r + "/broken/Paper/5160 Air.xml", "<quPaper/>");
    // Data without a Paper folder.
    writeText(r + "/nopaper/" + s_example, "<quSample/>");

    // reason is a piece of text that the message must contain, so that it names the missing file
    // or folder.
    const struct
    {
        const char* name;
        std::string data, home, reason;
    } cases[] = {
        {"no data found", "", r + "/home1", "not found"},
        {"example protocol missing", r + "/broken", r + "/home2", "Corridor B1.xml"},
        {"paper folder missing", r + "/nopaper", r + "/home3", "Paper"},
        {"home folder missing", sampleDir(), r + "/no-such-home", "no-such-home"},
    };
    for (const auto& c : cases)
    {
        // The last row needs its home folder absent: creation has to fail there and not make the
        // parent folder itself.
        if (c.home != r + "/no-such-home")
            makeDirs(c.home);
        std::string why;
        EXPECT_EQ(int(quWorkspace_createDefault(c.home + "/Quillon", c.data, &why)), int(quWorkspaceMade::Failed))
            << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(quTest::folderSnapshot(c.home).empty()) << c.name << ": something was left in the home folder";
    }
}

TEST(Workspace, FirstStartMakesTheDefaultWorkspaceAndTheSecondChangesNothing)
{
    quTest::TempDir root;
    const std::string r = str(root.path());
    makeDirs(r + "/home");
    makeDirs(r + "/desktop-start");
    // An installed program: <prefix>/libexec/quillon/quillon-gui and
    // <prefix>/share/quillon.
    makeDirs(r + "/usr/libexec/quillon");
    makeDirs(r + "/usr/share");
    fs::create_directory_symlink(sampleDir(), r + "/usr/share/quillon");

    // From usr/libexec/quillon, "../../share/quillon" gives usr/share/quillon, the link to the
    // sample data made above.
    const std::string program = r + "/usr/libexec/quillon";
    const quWorkspaceStart first =
        quWorkspace_prepare(r + "/desktop-start", "", r + "/home", program, "../../share/quillon");
    EXPECT_EQ(first.dir, r + "/home/Quillon");
    EXPECT_EQ(int(first.choice.from), int(quWorkspaceFrom::Default));
    EXPECT_EQ(int(first.made), int(quWorkspaceMade::Created)) << first.why;
    EXPECT_EQ(quTest::folderFiles(first.dir), expectedDefault());

    // The user works in it: edits the example, removes a paper file.
    writeText(first.dir + "/" + s_example, "<quSample>edited</quSample>");
    // A removed file tells an untouched workspace from a topped up one: if the second start copied
    // missing files back, the snapshots would differ.
    fs::remove(first.dir + "/" + s_papers[0]);
    const auto before = quTest::folderSnapshot(r + "/home");

    // The arguments are those of the first start; the outcome changes from Created to Existing
    // because the folder is there now.
    const quWorkspaceStart second =
        quWorkspace_prepare(r + "/desktop-start", "", r + "/home", program, "../../share/quillon");
    EXPECT_EQ(second.dir, r + "/home/Quillon");
    EXPECT_EQ(int(second.made), int(quWorkspaceMade::Existing));
    EXPECT_EQ(quTest::folderSnapshot(r + "/home"), before);
    EXPECT_TRUE(quTest::folderSnapshot(r + "/desktop-start").empty());
}

TEST(Workspace, StartInAWorkspaceOrWithoutAUsableHomeKeepsTheWorkingFolder)
{
    quTest::TempDir root;
    const std::string r = str(root.path());
    makeDirs(r + "/ws/Protocols");
    makeDirs(r + "/home");
    makeDirs(r + "/plain");
    writeText(r + "/filehome/Quillon", "a file where the workspace should be");

    // Bundled data is within reach here, as the source folder plus "sample". The empty home folder
    // therefore shows that no default was wanted, not that it could not be made.
    const quWorkspaceStart inWorkspace =
        quWorkspace_prepare(r + "/ws", "", r + "/home", str(quTest::sourceDir()), "sample");
    EXPECT_EQ(inWorkspace.dir, r + "/ws");
    EXPECT_TRUE(quTest::folderSnapshot(r + "/home").empty());

    // Neither share/quillon beside the plain folder nor the one inside it exists, so there is
    // nothing to copy. The start still yields a folder to work in: dir falls back to the working
    // folder, and why carries the reason.
    const quWorkspaceStart noData =
        quWorkspace_prepare(r + "/plain", "", r + "/home", r + "/plain", "../share/quillon");
    EXPECT_EQ(int(noData.made), int(quWorkspaceMade::Failed));
    EXPECT_EQ(noData.dir, r + "/plain");
    EXPECT_FALSE(noData.why.empty());
    EXPECT_TRUE(quTest::folderSnapshot(r + "/home").empty());

    // quWorkspace_createDefault answers Existing for a file of that name, while prepare answers
    // Failed, since a file cannot serve as a workspace. The bundled data is out of reach here as
    // well, yet why speaks of the file, so that finding takes precedence.
    const quWorkspaceStart fileInTheWay =
        quWorkspace_prepare(r + "/plain", "", r + "/filehome", r + "/plain", "../share/quillon");
    EXPECT_EQ(int(fileInTheWay.made), int(quWorkspaceMade::Failed));
    EXPECT_EQ(fileInTheWay.dir, r + "/plain");
    EXPECT_NE(fileInTheWay.why.find("not a folder"), std::string::npos) << fileInTheWay.why;
    EXPECT_EQ(quTest::readFile(r + "/filehome/Quillon"), "a file where the workspace should be");
}
