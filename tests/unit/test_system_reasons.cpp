// What the command line says when the system refuses a file: the system's
// own reason for the call that failed (a full disk, a folder the user may not
// write to, a name too long), never a library's stand-in text nor "Success".
// A full disk is a file system of 64 KiB of its own, mounted in a mount
// namespace of a child process so that nothing outlives the test; a folder
// the user may not write to is tried by a child that gives up root.
#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "cli/quCliArgs.h"
#include "cli/quCliJob.h"
#include "quCliOutput.h"
#include "quTestSupport.h"

namespace
{
const std::string s_protocol = "<quSample><quSurface0><line0 val=\"Door\"/><check val=\"1\"/></quSurface0>"
                               "<options><no_day val=\"0\"/><no_month val=\"0\"/><no_date val=\"0\"/>"
                               "<extra val=\"0\"/></options></quSample>";

// `quillon export ARGS` in the working folder: status and error output.
quTest::CliOutput exportCall(const std::vector<wxString>& args)
{
    quCliJobArgs parsed;
    wxString error;
    if (!quCli_parseJob(quCliAction::EXPORT, args, parsed, error))
    {
        quTest::CliOutput refused;
        refused.status = quCLI_USAGE;
        refused.err = std::string(error.utf8_str());
        return refused;
    }
    return quTest::cliOutput([&](const quCliIo& io) {
        quCliJobReport report;
        return quCli_runJob(parsed, report, io);
    });
}

bool says(const quTest::CliOutput& o, int err)
{
    return o.err.find(std::strerror(err)) != std::string::npos && o.err.find("Success") == std::string::npos &&
           o.err.find("error while writing") == std::string::npos;
}

// Runs `body` in a child process; its exit status (100: cannot be tried here).
template <class Body>
int inChild(Body body)
{
    fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

TEST(SystemReasons, ANameTooLongIsSaidSo)
{
    quTest::TempDir dir;
    quTest::ChangeDir cd(dir.path());
    dir.write("p.xml", s_protocol);
    const quTest::CliOutput o = exportCall({wxString('a', 300) + ".pdf", "p.xml"});
    EXPECT_EQ(o.status, quCLI_USAGE);
    EXPECT_TRUE(says(o, ENAMETOOLONG)) << o.err;
}

TEST(SystemReasons, AFullDiskIsSaidSoForThePdfAndThePrintHistory)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system (tmpfs) that can fill up";
    quTest::TempDir dir;
    const wxString small = dir.file("small");
    ASSERT_TRUE(wxFileName::Mkdir(small));
    const int result = inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.fn_str(), "tmpfs", 0, "size=64k") != 0)
            return 100;
        // The workspace and the PDF on the small disk, filled up.
        quTest::ChangeDir cd(small);
        dir.write("small/p.xml", s_protocol);
        const int fd = ::open("filler", O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0)
        {
        }
        ::close(fd);
        const quTest::CliOutput o = exportCall({"out.pdf", "p.xml"});
        if (o.status != quCLI_USAGE || !says(o, ENOSPC))
        {
            fprintf(stderr, "PDF on a full disk: %d: %s\n", o.status, o.err.c_str());
            return 1;
        }
        // The PDF elsewhere: written, but the job cannot be kept on record,
        // which the exit status says.
        const quTest::CliOutput h = exportCall({dir.file("out.pdf"), "p.xml"});
        if (h.status != quCLI_UNRECORDED || !says(h, ENOSPC))
        {
            fprintf(stderr, "history on a full disk: %d: %s\n", h.status, h.err.c_str());
            return 2;
        }
        return 0;
    });
    if (result == 100)
        GTEST_SKIP() << "no tmpfs could be mounted here (no mount namespace)";
    EXPECT_EQ(result, 0) << "1: the PDF's reason, 2: the history's reason";
}

TEST(SystemReasons, AFolderTheUserMayNotWriteToIsSaidSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to try as another user (root may write anywhere)";
    quTest::TempDir dir;
    dir.write("ws/p.xml", s_protocol);
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("ws/locked")));
    // Everyone may read, no one but root may write.
    for (const char* path : {"", "ws", "ws/locked"})
        ASSERT_EQ(::chmod(dir.file(path).fn_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("ws/p.xml").fn_str(), 0644), 0);
    const int result = inChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 100;
        quTest::ChangeDir cd(dir.file("ws"));
        // The PDF in the locked folder: refused before anything is drawn.
        const quTest::CliOutput o = exportCall({"locked/out.pdf", "p.xml"});
        if (o.status != quCLI_USAGE || !says(o, EACCES))
        {
            fprintf(stderr, "PDF in a locked folder: %d: %s\n", o.status, o.err.c_str());
            return 1;
        }
        return 0;
    });
    if (result == 100)
        GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(result, 0) << "1: the PDF's reason";
}
