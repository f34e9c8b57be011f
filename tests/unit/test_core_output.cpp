// The one writer of every file the program makes, on real files: what it
// writes over and what it refuses, links, killed writers and two writers of
// one file at the same moment.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/quOutputFile.h"
#include "core/quText.h"
#include "quTestSupport.h"

namespace
{
// The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, which fit in
// exactly four octal digits: a mode of 0100640 gives "0640". A test relies on that width when it
// cuts the mode off the front of an entry.
std::string modeText(mode_t mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Every entry below `dir` by relative path, as lstat sees it: a file's mode
// and bytes, where a link points, a folder, or the kind of anything else (a
// pipe or a device is never opened).
std::map<std::string, std::string> entries(const std::string& dir, const std::string& rel = std::string())
{
    std::map<std::string, std::string> out;
    DIR* d = ::opendir((rel.empty() ? dir : dir + "/" + rel).c_str());
    if (!d)
        return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names)
    {
        const std::string path = rel.empty() ? name : rel + "/" + name;
        const std::string full = dir + "/" + path;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            // The trailing slash keeps a folder apart from a file of the same name, so a folder
            // replaced by a file shows up as a difference between two snapshots.
            out[path + "/"] = modeText(st.st_mode);
            const auto inner = entries(dir, path);
            out.insert(inner.begin(), inner.end());
        }
        else if (S_ISLNK(st.st_mode))
        {
            char target[4096];
            // readlink() adds no terminating zero, so the string is built from the returned
            // length; a failure (-1) gives an empty target.
            const ssize_t n = ::readlink(full.c_str(), target, sizeof target);
            out[path] = "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
        }
        else if (S_ISREG(st.st_mode))
            out[path] = modeText(st.st_mode) + " " + quTest::readFile(full);
        else
            out[path] = "special " + std::to_string(st.st_mode & S_IFMT);
    }
    return out;
}

// Names in `dir` of temporary files of writes.
std::vector<std::string> temporaries(const std::string& dir)
{
    // The search looks for the marker anywhere in the relative path and so finds temporary files
    // in subfolders too; the results are paths as entries() keys them, which lets a caller erase
    // them from a snapshot.
    std::vector<std::string> found;
    for (const auto& entry : entries(dir))
        if (entry.first.find(".quillon-save.") != std::string::npos)
            found.push_back(entry.first);
    return found;
}

mode_t newFileMode()
{
    // umask() has no way to ask without setting, so a mask is set for a moment and the former one
    // put back at once. With a mask of 022 a new file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string sqliteDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE jobs(id INTEGER PRIMARY KEY, protocol TEXT); INSERT INTO jobs VALUES(1, 'Loop 1')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// What a test writes as `kind`: content each kind may replace.
std::string contentOf(quOutputKind kind, const std::string& tag)
{
    switch (kind)
    {
    case quOutputKind::PDF:
        return "%PDF-1.5\n% " + tag + "\n%%EOF\n";
    case quOutputKind::PROTOCOL:
    case quOutputKind::PAPER:
        return "<quSample><n val=\"" + tag + "\" /></quSample>\n";
    case quOutputKind::JOURNAL:
        break;
    }
    return "job 1\nuid\t" + tag + "\nend\n";
}

// What stands at a target before a test writes: a whole PDF, a protocol and a paper file, each
// acceptable to its own kind of output and refused by another.
const std::string kOldPdf = "%PDF-1.5\n% the old labels\n%%EOF\n";
const std::string kProtocol = "<quSample>\n    <quSurface0><line0 val=\"Door\" /></quSurface0>\n</quSample>\n";
const std::string kPaper = "<quPaper>\n    <rows val=\"20\" />\n</quPaper>\n";
} // namespace

// Each target once as an unnamed and once as a named temporary file is
// used: what is refused leaves the folder exactly as it was; what is written
// changes the one file it names (links followed) and nothing else.
TEST(OutputFile, WhatEachTargetBecomes)
{
    using Setup = std::function<std::string(const quTest::TempDir&)>;
    // In each case either `written` is set and `reason` is empty, or the other way round.
    // `written` is relative to the temporary folder and names the file behind any link, not the
    // link given to open().
    struct Case
    {
        const char* name;
        quOutputKind kind;
        Setup setup;         // makes what is there; the path to write, empty to skip the case
        std::string written; // the file that then holds the new bytes; empty: refused
        std::string reason;  // what the refusal says
    };
    const quOutputKind PDF = quOutputKind::PDF, PROTOCOL = quOutputKind::PROTOCOL, PAPER = quOutputKind::PAPER,
                       JOURNAL = quOutputKind::JOURNAL;
    // The returned function runs later, so it captures by copy: `content` is a reference to a
    // string that may be gone by then. chmod() after the write sets the exact mode whatever the
    // umask is.
    auto file = [](const char* rel, const std::string& content, mode_t mode = 0644) {
        return [=](const quTest::TempDir& dir) {
            const std::string path = quToFileText(dir.write(rel, content));
            ::chmod(path.c_str(), mode);
            return path;
        };
    };
    auto history = [](const quTest::TempDir& dir) {
        dir.write("History/keep", "");
        return sqliteDatabase(quToFileText(dir.file("History/history.sqlite")));
    };
    // `to` is stored in the link as given and resolved from the folder of the link, so
    // "../Shared/labels.pdf" seen from Links means Shared/labels.pdf. `before` makes what the link
    // points to, and may itself be a link setup, which gives a link to a link.
    auto link = [](const char* rel, const char* to, Setup before = nullptr) {
        return [=](const quTest::TempDir& dir) {
            if (before)
                before(dir);
            dir.write("Links/keep", "");
            const std::string path = quToFileText(dir.file(rel));
            return ::symlink(to, path.c_str()) == 0 ? path : std::string();
        };
    };
    // 251 characters and ".pdf" make 255, the longest name common file systems take; one more
    // character must fail with ENAMETOOLONG. At 255 there is also no room to form a temporary name
    // by adding to the target's name.
    const std::string longName(251, 'n');
    const Case cases[] = {
        {"the history database as a PDF", PDF, history, "", "is not a PDF file and is not written over"},
        {"the history database as a protocol", PROTOCOL, history, "", "is not a protocol file"},
        {"a protocol as a PDF", PDF, file("Protocols/A/Room.xml", kProtocol), "", "is not a PDF file"},
        {"a paper file as a PDF", PDF, file("Paper/5167.xml", kPaper), "", "is not a PDF file"},
        {"a PDF as a protocol", PROTOCOL, file("out.xml", kOldPdf), "", "is not a protocol file"},
        {"a PDF as a paper file", PAPER, file("Paper/out.xml", kOldPdf), "", "is not a paper file"},
        {"a text as a protocol", PROTOCOL, file("p.xml", "old content"), "", "is not a protocol file"},
        {"a protocol", PROTOCOL, file("p.xml", kProtocol, 0640), "p.xml", ""},
        {"a paper file", PAPER, file("Paper/5167.xml", kPaper), "Paper/5167.xml", ""},
        {"XML after a byte order mark and blanks", PROTOCOL, file("p.xml", "\xEF\xBB\xBF \n\t<quSample/>"), "p.xml",
         ""},
        {"an empty file as a PDF", PDF, file("print.tmp", "", 0600), "print.tmp", ""},
        {"an existing PDF", PDF, file("out.pdf", kOldPdf), "out.pdf", ""},
        {"a missing file", PDF, [](const quTest::TempDir& dir) { return quToFileText(dir.file("new.pdf")); },
         "new.pdf", ""},
        {"the pending file", JOURNAL, file("History/history.pending", "job 1\nend\n"), "History/history.pending",
         ""},
        {"a folder", PDF,
         [](const quTest::TempDir& dir) {
             dir.write("out.pdf/keep", "");
             return quToFileText(dir.file("out.pdf"));
         },
         "", "is a folder, not a file"},
        {"a folder as the pending file", JOURNAL,
         [](const quTest::TempDir& dir) {
             dir.write("History/history.pending/keep", "");
             return quToFileText(dir.file("History/history.pending"));
         },
         "", "is a folder, not a file"},
        {"a named pipe", PDF,
         [](const quTest::TempDir& dir) {
             const std::string path = quToFileText(dir.file("out.pdf"));
             // Nothing has the other end of this pipe open, so a writer that opened it for reading
             // or for writing in the ordinary blocking way would hang here instead of giving the
             // reason.
             return ::mkfifo(path.c_str(), 0644) == 0 ? path : std::string();
         },
         "", "is a named pipe, not a file"},
        {"a named pipe as the pending file", JOURNAL,
         [](const quTest::TempDir& dir) {
             const std::string path = quToFileText(dir.file("history.pending"));
             return ::mkfifo(path.c_str(), 0644) == 0 ? path : std::string();
         },
         "", "is a named pipe, not a file"},
        {"a socket", PDF,
         [](const quTest::TempDir& dir) {
             const std::string path = quToFileText(dir.file("out.pdf"));
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             // bind() is what creates the socket file, and closing the descriptor does not remove
             // it, so the file is still there when open() is tried.
             const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound ? path : std::string();
         },
         "", "is a socket, not a file"},
        {"a device node made here (root only)", JOURNAL,
         [](const quTest::TempDir& dir) {
             const std::string path = quToFileText(dir.file("null"));
             return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? path : std::string();
         },
         "", "is a device, not a file"},
        {"a read-only PDF", PDF, file("out.pdf", kOldPdf, 0444), "", "is read-only (mode 0444)"},
        {"a link to a PDF", PDF, link("Links/out.pdf", "../Shared/labels.pdf", file("Shared/labels.pdf", kOldPdf)),
         "Shared/labels.pdf", ""},
        {"a link to a link to a PDF", PDF,
         link("Links/again.pdf", "out.pdf",
              link("Links/out.pdf", "../Shared/labels.pdf", file("Shared/labels.pdf", kOldPdf))),
         "Shared/labels.pdf", ""},
        {"a link to a missing file", PDF, link("Links/new.pdf", "../Shared/new.pdf", file("Shared/keep", "")),
         "Shared/new.pdf", ""},
        {"a link to the history database", PDF, link("Links/out.pdf", "../History/history.sqlite", history),
         "", "is not a PDF file"},
        {"a link to an empty file as a paper file", PAPER,
         link("Links/p.xml", "../Paper/Room.xml", file("Paper/Room.xml", "")),
         "Paper/Room.xml", ""},
        {"a loop of links", PDF, link("Links/loop.pdf", "loop.pdf"), "", std::strerror(ELOOP)},
        {"a link planted at the name of a fixed temporary file", PDF,
         [](const quTest::TempDir& dir) {
             // The link is there to catch a writer that would write through a predictable name
             // beside the target: victim.txt would then lose its text, and the comparison of the
             // whole folder would show it.
             dir.write("victim.txt", "precious");
             ::symlink("victim.txt", quToFileText(dir.file("out.pdf.part")).c_str());
             return quToFileText(dir.file("out.pdf"));
         },
         "out.pdf", ""},
        {"a name of 255 bytes", PDF,
         [=](const quTest::TempDir& dir) { return quToFileText(dir.file(longName + ".pdf")); },
         longName + ".pdf", ""},
        {"a name of 256 bytes", PDF,
         [=](const quTest::TempDir& dir) { return quToFileText(dir.file(longName + "x.pdf")); }, "",
         std::strerror(ENAMETOOLONG)},
        {"a missing folder", PDF, [](const quTest::TempDir& dir) { return quToFileText(dir.file("no/such/out.pdf")); },
         "", "its folder does not exist"},
        {"a file where its folder should be", PDF,
         [](const quTest::TempDir& dir) {
             dir.write("plain", "x");
             return quToFileText(dir.file("plain/out.pdf"));
         },
         "", "is not a folder"},
    };
    for (bool named : {false, true})
    {
        // The setting outlives the call and applies to outputs opened later, so it goes back to
        // false after the loops for the tests that follow.
        quOutputFile_forceNamedTemporary(named);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (named ? " (named temporary file)" : " (unnamed temporary file)"));
            quTest::TempDir dir;
            const std::string root = quToFileText(dir.path());
            const std::string path = c.setup(dir);
            if (path.empty())
                continue; // cannot be made here (a device node without root)
            const std::string& written = c.written;
            // Taken after the setup and before open(), so it also holds the links and neighbouring
            // files that the write must not touch.
            auto expected = entries(root);
            const std::string bytes = contentOf(c.kind, c.name);

            wxString why;
            quOutputFile out;
            const bool opened = out.open(wxString::FromUTF8(path.c_str()), c.kind, why);
            if (written.empty())
            {
                EXPECT_FALSE(opened);
                EXPECT_NE(why.Find(wxString::FromUTF8(c.reason.c_str())), wxNOT_FOUND) << why;
                EXPECT_EQ(entries(root), expected) << "a refused target is left as it was, and nothing beside it";
                continue;
            }
            ASSERT_TRUE(opened) << why;
            ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
            ASSERT_TRUE(out.commit(why)) << why;
            const std::string target = root + "/" + written;
            const auto old = expected.find(written);
            // A replaced file keeps its mode, and a new one gets what the umask allows. Entries of
            // regular files begin with the four digits of modeText(), so "0640 <quSample>..."
            // gives "0640", and the protocol made with 0640 must still have it after the write.
            const std::string mode =
                old != expected.end() ? old->second.substr(0, 4) : modeText(newFileMode());
            expected[written] = mode + " " + bytes;
            EXPECT_EQ(entries(root), expected) << "only the target changes, links stay links";
            struct stat a, b;
            // Device and inode number together identify a file, so the check holds even if
            // targetPath() spells the path differently from `target`; stat() follows any links on
            // the way.
            ASSERT_EQ(::stat(quToFileText(out.targetPath()).c_str(), &a), 0);
            ASSERT_EQ(::stat(target.c_str(), &b), 0);
            EXPECT_TRUE(a.st_dev == b.st_dev && a.st_ino == b.st_ino) << "targetPath() names the file written";
        }
    }
    quOutputFile_forceNamedTemporary(false);
}

// /dev/null is refused before anything happens. The writer runs in a child
// that is not root, so that not even a faulty writer could replace it.
TEST(OutputFile, DeviceIsRefusedBeforeAnythingHappens)
{
    quTest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().fn_str(), 0755), 0); // reached by the writer that is not root
    const std::string link = quToFileText(dir.file("out.pdf"));
    ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
    struct stat before;
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    struct Case
    {
        std::string path;
        quOutputKind kind;
    };
    const Case cases[] = {{"/dev/null", quOutputKind::PDF},
                          {"/dev/null", quOutputKind::JOURNAL},
                          {link, quOutputKind::PDF},
                          {link, quOutputKind::PROTOCOL}};
    for (const Case& c : cases)
    {
        // Each attempt has its own process because giving up root cannot be undone. The child
        // leaves through _exit(), which runs no destructors, so the parent's temporary folder
        // object is not destroyed twice.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The group must go first: once the user is no longer root, setgid() to another group
            // would be refused. A process that is not root to begin with skips both.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(100);
            wxString why;
            if (quOutput_writeFile(wxString::FromUTF8(c.path.c_str()), c.kind, "%PDF-1.5\n", why))
                ::_exit(1);
            ::_exit(why.Find("/dev/null is a device, not a file") != wxNOT_FOUND ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.path << ": 1: written, 2: wrong reason, 100: still root";
    }
    struct stat after;
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode) && after.st_rdev == before.st_rdev && after.st_ino == before.st_ino);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// An output given up, or one whose writes failed, leaves the target and its
// folder as they were.
TEST(OutputFile, OutputNotCommittedLeavesNothing)
{
    for (bool named : {false, true})
    {
        quOutputFile_forceNamedTemporary(named);
        quTest::TempDir dir;
        const std::string root = quToFileText(dir.path());
        const wxString path = dir.write("out.pdf", kOldPdf);
        const auto before = entries(root);
        const std::string bytes = contentOf(quOutputKind::PDF, "new");
        wxString why;
        {
            // The inner braces end the output's life without commit() or discard(), so the
            // destructor alone has to clean up.
            quOutputFile out;
            ASSERT_TRUE(out.open(path, quOutputKind::PDF, why)) << why;
            ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
        } // gone without commit
        EXPECT_EQ(entries(root), before);

        quOutputFile out;
        ASSERT_TRUE(out.open(path, quOutputKind::PDF, why)) << why;
        ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
        out.discard();
        // After discard() the output refuses writes and commits until open() is called again,
        // which the next part does on the same object.
        EXPECT_FALSE(out.write(bytes.data(), bytes.size()));
        EXPECT_FALSE(out.commit(why));
        EXPECT_EQ(entries(root), before);

        // A write that fails (the descriptor taken away) fails the commit
        // with the system's reason.
        ASSERT_TRUE(out.open(path, quOutputKind::PDF, why)) << why;
        const int fd = out.fd();
        ASSERT_GE(fd, 0);
        const int readOnly = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(readOnly, 0);
        // dup2() closes what `fd` referred to and puts the read-only file under the same number,
        // so the output goes on using its descriptor without noticing. The error has to be kept:
        // commit() comes later and must still name EBADF.
        ASSERT_EQ(::dup2(readOnly, fd), fd); // writes now fail with EBADF
        ::close(readOnly);
        EXPECT_FALSE(out.write(bytes.data(), bytes.size()));
        EXPECT_FALSE(out.commit(why));
        EXPECT_NE(why.Find(std::strerror(EBADF)), wxNOT_FOUND) << why;
        EXPECT_EQ(entries(root), before);
    }
    quOutputFile_forceNamedTemporary(false);
}

// Whatever another program does to the target between open() and commit(),
// the commit fails and leaves what the other did.
TEST(OutputFile, TargetChangedSinceOpenIsLeftAlone)
{
    struct Case
    {
        const char* name;
        bool existed;                                  // the target is there when opened
        std::function<void(const std::string&)> other; // what another program does meanwhile
        const char* reason;
    };
    const Case cases[] = {
        {"another writer replaces it", true,
         [](const std::string& path) {
             wxString why;
             quOutput_writeFile(wxString::FromUTF8(path.c_str()), quOutputKind::PDF, "%PDF-other", why);
         },
         "wrote"},
        {"another writer creates it", false,
         [](const std::string& path) {
             wxString why;
             quOutput_writeFile(wxString::FromUTF8(path.c_str()), quOutputKind::PDF, "%PDF-other", why);
         },
         "wrote"},
        {"a program adds to it in place", true,
         [](const std::string& path) {
             // Appending keeps the inode and changes the size and times, so comparing inode
             // numbers alone would miss this case.
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
             (void)!::write(fd, "more", 4);
             ::close(fd);
         },
         "wrote"},
        {"a program removes it", true, [](const std::string& path) { ::unlink(path.c_str()); }, "removed"},
    };
    for (bool named : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (named ? " (named temporary file)" : ""));
            quTest::TempDir dir;
            const std::string root = quToFileText(dir.path());
            const std::string path = quToFileText(dir.file("out.pdf"));
            if (c.existed)
                dir.write("out.pdf", kOldPdf);
            quOutputFile_forceNamedTemporary(named);
            quOutputFile out;
            wxString why;
            ASSERT_TRUE(out.open(wxString::FromUTF8(path.c_str()), quOutputKind::PDF, why)) << why;
            const std::string bytes = contentOf(quOutputKind::PDF, "mine");
            ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
            // Turned off before other() runs, so the nested writer is not forced to a named file
            // whichever way the outer output was opened.
            quOutputFile_forceNamedTemporary(false);
            c.other(path);
            // The snapshot is taken while the outer output is still open, so its named temporary
            // file may be in it. The failed commit must remove that file, hence it is erased from
            // what is expected afterwards.
            auto theirs = entries(root);
            for (const std::string& name : temporaries(root))
                theirs.erase(name); // this writer's own
            EXPECT_FALSE(out.commit(why));
            EXPECT_NE(why.Find(wxString("another program ") + c.reason), wxNOT_FOUND) << why;
            EXPECT_NE(why.Find("at the same moment"), wxNOT_FOUND) << why;
            EXPECT_EQ(entries(root), theirs) << "what the other program left stays, and no temporary file";
        }
    }
}

// kill -9 at every step of a write -- held there, or running on from it --
// in writers that use unnamed and named temporary files: the target is
// always the old or a new content in full, and after the next write no
// temporary file is left.
TEST(OutputFile, KilledWritersLeaveNothingAfterTheNextWrite)
{
    const int chunks = 16;
    const size_t chunkSize = 64 * 1024;
    // Each text is cut to exactly 16 * 64 KiB = 1 MiB. Its numbered lines, such as A0, A1, A2,
    // differ from place to place and between versions, so a truncated file or a mix of two matches
    // none of them.
    auto version = [&](char tag) {
        std::string text = "%PDF-1.5\n";
        for (size_t i = 0; text.size() < chunks * chunkSize; ++i)
            text += tag + std::to_string(i) + "\n";
        text.resize(chunks * chunkSize);
        return text;
    };
    const std::string versions[] = {kOldPdf, version('A'), version('B')};
    quTest::TempDir dir;
    const std::string root = quToFileText(dir.path());
    const wxString path = dir.write("out.pdf", kOldPdf);

    // Steps: 0 opened, 1..chunks written so far, chunks + 1 committed.
    for (bool named : {false, true})
        for (bool held : {true, false})
            for (int killAt = 0; killAt <= chunks + 1; killAt += held ? 1 : 3)
            {
                SCOPED_TRACE(::testing::Message() << (named ? "named" : "unnamed") << (held ? ", held at step "
                                                                                            : ", running on from step ")
                                                  << killAt);
                // `steps` carries the number of each step from the writer to the test and `go`
                // carries a permission back. Held writers wait after each step for a byte on `go`;
                // the others never read it and run on.
                int steps[2], go[2];
                ASSERT_EQ(::pipe(steps), 0);
                ASSERT_EQ(::pipe(go), 0);
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0)
                {
                    ::close(steps[0]);
                    ::close(go[1]);
                    quOutputFile_forceNamedTemporary(named);
                    auto step = [&](int n) {
                        const char byte = static_cast<char>(n);
                        if (::write(steps[1], &byte, 1) != 1)
                            ::_exit(3);
                        char reply;
                        if (held && ::read(go[0], &reply, 1) != 1)
                            ::_exit(4);
                    };
                    for (int round = 1;; ++round)
                    {
                        // The rounds alternate between two contents, starting with versions[2] in
                        // round 1 and versions[1] in round 2, so a replaced target can be told
                        // from the one before. The loop has no end of its own; the kill ends it.
                        const std::string& text = versions[1 + round % 2];
                        quOutputFile out;
                        wxString why;
                        if (!out.open(path, quOutputKind::PDF, why))
                            ::_exit(1);
                        step(0);
                        for (int i = 0; i < chunks; ++i)
                        {
                            // The result is not looked at, because a failed write makes commit()
                            // fail and that ends the writer with status 2.
                            out.write(text.data() + i * chunkSize, chunkSize);
                            step(i + 1);
                        }
                        if (!out.commit(why))
                            ::_exit(2);
                        step(chunks + 1);
                    }
                }
                ::close(steps[1]);
                ::close(go[0]);
                ::signal(SIGPIPE, SIG_IGN);
                for (;;)
                {
                    char byte = 0;
                    // The test has closed its copy of the write end, so if the writer dies the
                    // read returns 0 instead of waiting for ever.
                    ASSERT_EQ(::read(steps[0], &byte, 1), 1) << "the writer ended by itself";
                    // A held writer gets no answer to this step, so it is still waiting at exactly
                    // `killAt` when the signal comes. A running one may be anywhere after it, even
                    // in a later round.
                    if (byte >= killAt)
                        break;
                    if (held)
                    {
                        // SIGPIPE is ignored during the kills, so writing to a writer that has
                        // died fails this assertion rather than ending the test program.
                        ASSERT_EQ(::write(go[1], "g", 1), 1);
                    }
                }
                ::kill(child, SIGKILL);
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
                ::close(steps[0]);
                ::close(go[1]);

                const std::string now = quTest::readFile(path);
                EXPECT_TRUE(now == versions[0] || now == versions[1] || now == versions[2])
                    << "the target holds " << now.size() << " bytes of no whole version";
                // A running writer can be caught before or after its commit, so the count is
                // checked for held ones alone. Named: 1 at steps 0 to 16 and 0 at 17, where the
                // commit has already used the file up; unnamed: 0 throughout.
                if (held)
                {
                    // Held between steps, the only temporary file is the
                    // named one of an unfinished write.
                    EXPECT_EQ(temporaries(root).size(), named && killAt <= chunks ? 1u : 0u);
                }
                wxString why;
                const std::string last = contentOf(quOutputKind::PDF, "after the kill");
                // SIGKILL lets no cleanup run, so a named file left behind is for the next writer
                // of the same target to remove; this is that write.
                ASSERT_TRUE(quOutput_writeFile(path, quOutputKind::PDF, last, why)) << why;
                EXPECT_TRUE(temporaries(root).empty());
                EXPECT_EQ(quTest::readFile(path), last);
                // Puts versions[0] back as the starting content of the next kill.
                ASSERT_TRUE(quOutput_writeFile(path, quOutputKind::PDF, kOldPdf, why)) << why;
            }
    ::signal(SIGPIPE, SIG_DFL);
}

namespace
{
// Runs `writers` processes that each open `path`, write their own content
// and tell the parent; they commit together once all of them are ready.
// Their exit statuses: 0 written, 1 refused because another wrote at the same
// moment, 2 any other failure.
std::vector<int> writeTogether(const wxString& path, const std::vector<std::string>& contents, bool named)
{
    // `ready` takes one byte from each writer that has its content written; `gate` carries no byte
    // at all and opens by being closed.
    int ready[2], gate[2];
    if (::pipe(ready) != 0 || ::pipe(gate) != 0)
        return {};
    std::vector<pid_t> children;
    for (const std::string& content : contents)
    {
        const pid_t child = ::fork();
        if (child < 0)
            break;
        if (child == 0)
        {
            ::close(ready[0]);
            ::close(gate[1]);
            quOutputFile_forceNamedTemporary(named);
            quOutputFile out;
            wxString why;
            if (!out.open(path, quOutputKind::PDF, why) || !out.write(content.data(), content.size()))
                ::_exit(2);
            char byte = 'r';
            // The read returns 0 once no process holds the write end of `gate` any more, which
            // releases all waiting writers at the same time. For this each child had to close its
            // own inherited copy; otherwise the read would wait for ever.
            if (::write(ready[1], &byte, 1) != 1 || ::read(gate[0], &byte, 1) != 0)
                ::_exit(2);
            if (out.commit(why))
                ::_exit(0);
            ::_exit(why.Find("at the same moment") != wxNOT_FOUND ? 1 : 2);
        }
        children.push_back(child);
    }
    ::close(ready[1]);
    ::close(gate[0]);
    // Collecting the bytes before the gate opens means that the writers have all opened the target
    // before one of them commits, so the commits truly compete.
    for (size_t i = 0; i < children.size(); ++i)
    {
        char byte;
        if (::read(ready[0], &byte, 1) != 1)
            break;
    }
    ::close(gate[1]); // all go
    ::close(ready[0]);
    std::vector<int> statuses;
    for (pid_t child : children)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A writer killed by a signal gets 100 plus the signal number, for example 111 for signal
        // 11, which cannot be taken for one of the exit statuses 0 to 2.
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
    }
    return statuses;
}
} // namespace

// Two writers that opened the same target before either committed: one
// writes, the other is told that another program wrote the file at the same
// moment, and the target holds exactly the bytes of the one that succeeded.
TEST(OutputFile, TwoWritersOfOneTargetAtOnce)
{
    quTest::TempDir dir;
    const std::string root = quToFileText(dir.path());
    const wxString path = dir.file("out.pdf");
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        // With the named flag from round % 2, four rounds cover the four combinations: 0 existing
        // and unnamed, 1 existing and named, 2 missing and unnamed, 3 missing and named. Twenty
        // rounds run each five times.
        const bool existing = round % 4 < 2; // or both create it
        if (existing)
            dir.write("out.pdf", kOldPdf);
        else
            ::unlink(path.fn_str());
        std::vector<std::string> contents;
        // Both contents of a round have the same length, so the size cannot tell them apart and a
        // mix shows in the letters. The length grows by 1000 bytes a round, so a leftover of the
        // round before would not pass either.
        for (char tag : {'A', 'B'})
            contents.push_back("%PDF-1.5\n" + std::string(256 * 1024 + round * 1000, tag) + "\n%%EOF\n");
        const std::vector<int> statuses = writeTogether(path, contents, round % 2 == 1);
        ASSERT_EQ(statuses.size(), 2u);
        for (int status : statuses)
            ASSERT_TRUE(status == 0 || status == 1) << "status " << status << " (2: a failure of another kind)";
        // Both statuses are 0 or 1 by now, so a sum of 1 means one success and one refusal; 0
        // would mean that one write was silently lost, 2 that neither got through.
        ASSERT_EQ(statuses[0] + statuses[1], 1) << "exactly one of them writes the file";
        const std::string now = quTest::readFile(path);
        EXPECT_TRUE(now == contents[statuses[0] == 0 ? 0 : 1])
            << "the target holds the bytes of the writer that succeeded, not of the one that failed nor a mix";
        EXPECT_TRUE(temporaries(root).empty());
    }
}

// Writers running freely, each writing again and again: whatever they
// report, the target at the end holds the whole content of a write that
// reported success.
TEST(OutputFile, WritersRunningFreelyLeaveOnlyASuccessfulWrite)
{
    quTest::TempDir dir;
    const std::string root = quToFileText(dir.path());
    const wxString path = dir.write("out.pdf", kOldPdf);
    // The content can be rebuilt from two small numbers, so a report need not carry it. Writer 1
    // in write 5 gives 65536 + 500 = 66036 times the letter B, then the number 5.
    auto content = [](int writer, int write) {
        return "%PDF-1.5\n" + std::string(64 * 1024 + write * 100, static_cast<char>('A' + writer)) + "\n" +
               std::to_string(write) + "\n";
    };
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(reports[0]);
            quOutputFile_forceNamedTemporary(writer == 1);
            for (int write = 0; write < 40; ++write)
            {
                wxString why;
                const bool ok = quOutput_writeFile(path, quOutputKind::PDF, content(writer, write), why);
                if (!ok && why.Find("at the same moment") == wxNOT_FOUND)
                {
                    std::fprintf(stderr, "writer %d: %s\n", writer, static_cast<const char*>(why.utf8_str()));
                    ::_exit(2);
                }
                // Three bytes: writer, success, number of the write, each below 256. Writes this
                // short to a pipe are not split, so the reports of the two writers do not run into
                // each other.
                const unsigned char report[3] = {static_cast<unsigned char>(writer), ok,
                                                 static_cast<unsigned char>(write)};
                if (::write(reports[1], report, 3) != 3)
                    ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(reports[1]);
    std::vector<std::string> succeeded;
    unsigned char report[3];
    // The loop ends when both writers have exited, as the test closed its own write end before;
    // with that copy open the last read would never return.
    while (::read(reports[0], report, 3) == 3)
        if (report[1])
            succeeded.push_back(content(report[0], report[2]));
    ::close(reports[0]);
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a failure other than a write of the same moment";
    }
    ASSERT_FALSE(succeeded.empty());
    // A report follows its commit with a gap in which the other writer may commit, so the order of
    // the reports does not tell who was last. Any content reported as written is therefore
    // accepted.
    const std::string now = quTest::readFile(path);
    EXPECT_NE(std::find(succeeded.begin(), succeeded.end(), now), succeeded.end())
        << "the target holds " << now.size() << " bytes that no successful write wrote";
    EXPECT_TRUE(temporaries(root).empty());
}
