// Saving protocol and paper files into real files: links, owners and modes,
// read-only files, changes made by others, killed saves and full disks.
// Some cases need root (other owners, another user, a small file system of
// their own); they say so and are skipped without it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "model/quDocState.h"
#include "core/quXml.h"
#include "core/quXmlFile.h"
#include "quTestSupport.h"

namespace
{
const uid_t OTHER_UID = 4242;
const gid_t OTHER_GID = 4343;
const uid_t NOBODY = 65534;

// A protocol-like document of `records` records whose texts carry `tag`.
void makeDoc(TiXmlDocument& doc, int records, const std::string& tag)
{
    doc.Clear();
    TiXmlElement* root = new TiXmlElement("quSample");
    doc.LinkEndChild(root);
    for (int i = 0; i < records; ++i)
    {
        TiXmlElement record("quSurface0");
        quXmlSetFirst("line0", record, wxString::FromUTF8((tag + " " + std::to_string(i)).c_str()));
        quXmlSetFirst("check", record, i % 2 == 0);
        root->InsertEndChild(record);
    }
}

std::string docText(int records, const std::string& tag)
{
    TiXmlDocument doc;
    makeDoc(doc, records, tag);
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return printer.Str();
}

bool save(int records, const std::string& tag, const wxString& path, wxString* why = nullptr,
          quFileStamp* stamp = nullptr)
{
    TiXmlDocument doc;
    makeDoc(doc, records, tag);
    return quXmlSaveFile(doc, path, why, stamp);
}

// Temporary files of saves in `folder`.
std::vector<std::string> temporaries(const wxString& folder)
{
    std::vector<std::string> found;
    DIR* dir = ::opendir(folder.fn_str());
    if (!dir)
        return found;
    while (const dirent* entry = ::readdir(dir))
        if (std::strstr(entry->d_name, ".quillon-save."))
            found.push_back(entry->d_name);
    ::closedir(dir);
    return found;
}

struct stat statOf(const wxString& path)
{
    struct stat st;
    std::memset(&st, 0, sizeof st);
    ::stat(path.fn_str(), &st);
    return st;
}

// Runs `body` in a child process that has become user `uid` (in group
// `gid`, with the further groups `groups`); its exit status, or -1 when it
// crashed. Status 100 means the child could not change its user.
template <class Body>
int asOtherUser(uid_t uid, gid_t gid, std::vector<gid_t> groups, Body body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string hostLabel()
{
    char buffer[256] = {0};
    ::gethostname(buffer, sizeof buffer - 1);
    std::string host;
    for (const char* p = buffer; *p && *p != '.' && host.size() < 32; ++p)
        host += std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' ? *p : '_';
    return host.empty() ? "host" : host;
}
} // namespace

TEST(XmlSave, SymbolicLinkIsFollowedAndItsTargetReplacedInItsOwnFolder)
{
    quTest::TempDir dir;
    const wxString master = dir.write("Master/Line 1.xml", docText(1, "old"));
    dir.write("Area/keep.txt", "");
    const wxString link = dir.file("Area/Line 1.xml");
    ASSERT_EQ(::symlink("../Master/Line 1.xml", link.fn_str()), 0);
    const wxString link2 = dir.file("Area/Again.xml");
    ASSERT_EQ(::symlink("Line 1.xml", link2.fn_str()), 0); // a link to the link

    wxString why;
    ASSERT_TRUE(save(3, "new", link, &why)) << why;
    struct stat st;
    ASSERT_EQ(::lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(quTest::readFile(master), docText(3, "new")) << "the shared file is updated";

    ASSERT_TRUE(save(2, "newer", link2, &why)) << why;
    ASSERT_EQ(::lstat(link2.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(quTest::readFile(master), docText(2, "newer"));

    // A link whose target does not exist yet creates it.
    const wxString dangling = dir.file("Area/New.xml");
    ASSERT_EQ(::symlink("../Master/New.xml", dangling.fn_str()), 0);
    ASSERT_TRUE(save(1, "created", dangling, &why)) << why;
    EXPECT_EQ(quTest::readFile(dir.file("Master/New.xml")), docText(1, "created"));

    EXPECT_TRUE(temporaries(dir.file("Area")).empty());
    EXPECT_TRUE(temporaries(dir.file("Master")).empty());

    // A loop of links is refused with the system's reason.
    const wxString loop = dir.file("Area/Loop.xml");
    ASSERT_EQ(::symlink("Loop.xml", loop.fn_str()), 0);
    EXPECT_FALSE(save(1, "x", loop, &why));
    EXPECT_NE(why.Find(std::strerror(ELOOP)), wxNOT_FOUND) << why;
}

TEST(XmlSave, ModeOwnerAndGroupAreKept)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", docText(1, "old"));
    ASSERT_EQ(::chmod(path.fn_str(), 0640), 0);
    wxString why;
    ASSERT_TRUE(save(2, "new", path, &why)) << why;
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);

    // A new file gets the usual mode of new files.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(save(1, "fresh", dir.file("fresh.xml"), &why)) << why;
    EXPECT_EQ(statOf(dir.file("fresh.xml")).st_mode & 07777, 0666u & ~mask);

    if (::geteuid() != 0)
        GTEST_SKIP() << "keeping another user's owner and group needs root; run the tests as root to see it";
    ASSERT_EQ(::chown(path.fn_str(), OTHER_UID, OTHER_GID), 0);
    ASSERT_EQ(::chmod(path.fn_str(), 0664), 0);
    ASSERT_TRUE(save(3, "newer", path, &why)) << why;
    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, OTHER_UID);
    EXPECT_EQ(st.st_gid, OTHER_GID);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(quTest::readFile(path), docText(3, "newer"));
}

// A colleague saves the lab's shared protocol: another user, a member of the
// file's group. The owner cannot be kept by that user, the group and the mode
// are, so the lab can still write the file.
TEST(XmlSave, AnotherUserKeepsTheGroupAndModeOfASharedFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user and to save as another user";
    quTest::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().fn_str(), 0777), 0);
    const wxString shared = dir.write("Shared/Line 1.xml", docText(1, "old"));
    ASSERT_EQ(::chmod(dir.file("Shared").fn_str(), 0777), 0);
    ASSERT_EQ(::chown(shared.fn_str(), OTHER_UID, OTHER_GID), 0);
    ASSERT_EQ(::chmod(shared.fn_str(), 0664), 0);

    const int status = asOtherUser(NOBODY, NOBODY, {OTHER_GID}, [&] {
        wxString why;
        return save(2, "colleague", shared, &why) ? 0 : 1;
    });
    ASSERT_EQ(status, 0) << "1: the save failed, 100: could not become another user";
    const struct stat st = statOf(shared);
    EXPECT_EQ(st.st_gid, OTHER_GID) << "the group is kept";
    EXPECT_EQ(st.st_mode & 07777, 0664u) << "the mode is kept";
    EXPECT_EQ(st.st_uid, NOBODY) << "only root may give a file away";
    EXPECT_EQ(quTest::readFile(shared), docText(2, "colleague"));
    EXPECT_TRUE(temporaries(dir.file("Shared")).empty());
}

TEST(XmlSave, ReadOnlyFileIsNotOverwritten)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", docText(1, "old"));
    ASSERT_EQ(::chmod(path.fn_str(), 0444), 0);
    wxString why;
    EXPECT_FALSE(save(2, "new", path, &why));
    EXPECT_NE(why.Find("read-only"), wxNOT_FOUND) << why;
    EXPECT_NE(why.Find("0444"), wxNOT_FOUND) << why;
    EXPECT_EQ(quTest::readFile(path), docText(1, "old"));
    EXPECT_TRUE(temporaries(dir.path()).empty());

    if (::geteuid() != 0)
        return;
    // Another user may write the folder but not the file: the file stays.
    ASSERT_EQ(::chmod(dir.path().fn_str(), 0777), 0);
    const wxString theirs = dir.write("theirs.xml", docText(1, "theirs"));
    ASSERT_EQ(::chmod(theirs.fn_str(), 0644), 0);
    const int status = asOtherUser(NOBODY, NOBODY, {}, [&] {
        wxString reason;
        if (save(2, "mine", theirs, &reason))
            return 1;
        return reason.Find("cannot be written") != wxNOT_FOUND && reason.Find(std::strerror(EACCES)) != wxNOT_FOUND
                   ? 0
                   : 2;
    });
    EXPECT_EQ(status, 0) << "1: overwritten, 2: wrong reason, 100: could not become another user";
    EXPECT_EQ(quTest::readFile(theirs), docText(1, "theirs"));
}

TEST(XmlSave, ChangeByAnotherWriterIsDetected)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", docText(2, "first"));
    TiXmlDocument doc;
    quFileStamp loaded;
    ASSERT_TRUE(quXmlLoadFile(path, doc, nullptr, &loaded));
    EXPECT_TRUE(loaded.known);
    EXPECT_EQ(loaded.size, static_cast<long long>(docText(2, "first").size()));
    EXPECT_EQ(quXmlFileChanged(path, loaded), quFileChange::Unchanged);

    // The same bytes written again (a new time): nothing would be lost.
    ::unlink(path.fn_str());
    dir.write("p.xml", docText(2, "first"));
    EXPECT_EQ(quXmlFileChanged(path, loaded), quFileChange::Unchanged);

    // A second writer between load and save, with a text of the same size.
    quFileStamp theirs;
    ASSERT_TRUE(save(2, "other", path, nullptr, &theirs));
    ASSERT_EQ(docText(2, "other").size(), docText(2, "first").size());
    EXPECT_EQ(quXmlFileChanged(path, loaded), quFileChange::Changed);
    EXPECT_EQ(quXmlFileChanged(path, theirs), quFileChange::Unchanged) << "a save records what it wrote";

    ASSERT_TRUE(save(5, "longer", path));
    EXPECT_EQ(quXmlFileChanged(path, theirs), quFileChange::Changed);

    ::unlink(path.fn_str());
    EXPECT_EQ(quXmlFileChanged(path, theirs), quFileChange::Removed);
    ASSERT_TRUE(wxFileName::Mkdir(path));
    EXPECT_EQ(quXmlFileChanged(path, theirs), quFileChange::Unreadable);
}

// kill -9 during saves, again and again: the file is always the old or a new
// version in full, at most the killed save's temporary file is left, and the
// next save removes it. Each round waits for the child to have completed a
// chosen number of saves (0 to 2) before the kill, so that rounds kill the
// first save and later ones alike on any machine; where in a save the kill
// lands is left to chance, and nothing asserted depends on it (writers held
// at each step of a write: OutputFile.KilledWritersLeaveNothingAfterTheNextWrite).
TEST(XmlSave, KilledSavesLeaveNoTemporaryFile)
{
    quTest::TempDir dir;
    const int records = 2000;
    const wxString path = dir.write("p.xml", docText(1, "original"));
    TiXmlDocument docs[2];
    makeDoc(docs[0], records, "A");
    makeDoc(docs[1], records, "B");
    std::mt19937 random(12345);
    for (bool named : {false, true})
    {
        SCOPED_TRACE(named ? "named temporary files" : "unnamed temporary files");
        const std::string versions[] = {quTest::readFile(path), docText(records, "A"), docText(records, "B")};
        int replaced = 0;
        for (int round = 0; round < 30; ++round)
        {
            const int completeSaves = round % 3;
            int saved[2];
            ASSERT_EQ(::pipe(saved), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                quXmlFile_forceNamedTemporary(named);
                ::close(saved[0]);
                if (::write(saved[1], "r", 1) != 1)
                    ::_exit(1);
                for (int i = 0;; ++i)
                {
                    quXmlSaveFile(docs[i % 2], path);
                    // Told after each save; the parent stops reading once it
                    // has heard enough, so a full pipe may hold the child
                    // here, which is fine: the kill comes anyway.
                    if (::write(saved[1], "s", 1) != 1)
                        ::_exit(1);
                }
            }
            ::close(saved[1]);
            char byte = 0;
            ASSERT_EQ(::read(saved[0], &byte, 1), 1);
            for (int done = 0; done < completeSaves; ++done)
            {
                ASSERT_EQ(::read(saved[0], &byte, 1), 1);
            }
            // Somewhere in the save running now, or between two.
            ::usleep(static_cast<useconds_t>(random() % 3000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ::close(saved[0]);
            const std::string now = quTest::readFile(path);
            EXPECT_TRUE(now == versions[0] || now == versions[1] || now == versions[2])
                << "round " << round << ": a killed save left " << now.size() << " bytes";
            if (completeSaves > 0)
            {
                EXPECT_NE(now, versions[0]) << "round " << round << ": a completed save was undone";
            }
            replaced += now != versions[0];
            EXPECT_LE(temporaries(dir.path()).size(), 1u) << "round " << round << ": only the save that was killed may leave one";
        }
        EXPECT_GE(replaced, 20) << "rounds with completed saves keep a new version";
        // The next save removes what a killed one left.
        quXmlFile_forceNamedTemporary(named);
        wxString why;
        EXPECT_TRUE(save(3, "final", path, &why)) << why;
        quXmlFile_forceNamedTemporary(false);
        EXPECT_TRUE(temporaries(dir.path()).empty());
        EXPECT_EQ(quTest::readFile(path), docText(3, "final"));
    }
}

// Temporary files that are not stale (a save running in another process) or
// not ours stay where they are.
TEST(XmlSave, OnlyStaleTemporaryFilesOfThisFileAreRemoved)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", docText(1, "old"));
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string prefix = ".p.xml.quillon-save." + hostLabel() + ".";
    const std::string stale = prefix + std::to_string(gone) + ".abcdefgh";
    const std::string running = prefix + "1.abcdefgh"; // process 1 always runs
    const std::string otherFile = ".q.xml.quillon-save." + hostLabel() + "." + std::to_string(gone) + ".abcdefgh";
    for (const std::string& name : {stale, running, otherFile, std::string(".p.xml.backup")})
        dir.write(name, "partial");
    ASSERT_TRUE(save(1, "new", path));
    EXPECT_FALSE(wxFileExists(dir.file(stale)));
    EXPECT_TRUE(wxFileExists(dir.file(running)));
    EXPECT_TRUE(wxFileExists(dir.file(otherFile)));
    EXPECT_TRUE(wxFileExists(dir.file(".p.xml.backup")));
}

// A full disk: a file system of 256 KiB of its own, mounted in a mount
// namespace of a child process so that nothing outlives the test.
TEST(XmlSave, FullDiskShowsTheTrueReasonAndKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small file system (tmpfs) that can fill up";
    quTest::TempDir dir;
    const wxString mountPoint = dir.file("small");
    ASSERT_TRUE(wxFileName::Mkdir(mountPoint));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(100);
        if (::mount("tmpfs", mountPoint.fn_str(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(100);
        const wxString path = mountPoint + "/p.xml";
        if (!save(2, "old", path))
            ::_exit(10);
        // Fill the disk, then free a little: less than the new file needs.
        const wxString filler = mountPoint + "/filler";
        const int fd = ::open(filler.fn_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0)
        {
        }
        if (::ftruncate(fd, ::lseek(fd, 0, SEEK_CUR) - 16 * 1024) != 0)
            ::_exit(11);
        ::close(fd);
        for (bool named : {false, true})
        {
            quXmlFile_forceNamedTemporary(named);
            wxString why;
            if (save(20000, "new", path, &why))
                ::_exit(12);
            if (why.Find(std::strerror(ENOSPC)) == wxNOT_FOUND)
            {
                fprintf(stderr, "reason given: %s\n", static_cast<const char*>(why.utf8_str()));
                ::_exit(13);
            }
            if (quTest::readFile(path) != docText(2, "old"))
                ::_exit(14);
            if (!temporaries(mountPoint).empty())
                ::_exit(15);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no tmpfs could be mounted here (no mount namespace)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "12: saved anyway, 13: wrong reason, 14: old file changed, "
                                         "15: temporary file left";
}

// The open protocol's file and stamp: what the document commands ask before
// a save.
TEST(XmlSave, DocumentStateTellsWhetherItsFileChanged)
{
    quTest::TempDir dir;
    const wxString path = dir.write("p.xml", docText(2, "mine"));
    TiXmlDocument doc;
    quFileStamp loaded;
    ASSERT_TRUE(quXmlLoadFile(path, doc, nullptr, &loaded));
    quDoc_setFile(path, loaded);
    EXPECT_EQ(quDoc_fileChange(), quFileChange::Unchanged);
    ASSERT_TRUE(save(4, "another instance", path));
    EXPECT_EQ(quDoc_fileChange(), quFileChange::Changed);
    quFileStamp saved;
    ASSERT_TRUE(save(4, "mine", path, nullptr, &saved));
    quDoc_setFile(path, saved);
    EXPECT_EQ(quDoc_fileChange(), quFileChange::Unchanged);
    ::unlink(path.fn_str());
    EXPECT_EQ(quDoc_fileChange(), quFileChange::Removed);
    // Without a stamp (a new document, or a file set alone) nothing is known.
    quDoc_setFile(path);
    EXPECT_FALSE(quDoc_getFileStamp().known);
    EXPECT_EQ(quDoc_fileChange(), quFileChange::Unchanged);
    quDoc_setFile(wxString(), saved);
    EXPECT_FALSE(quDoc_getFileStamp().known);
    quDoc_setFile(wxString());
}
