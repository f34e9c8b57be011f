#include "core/quOutputFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/quFileIo.h"
#include "core/quText.h"

namespace
{
bool s_forceNamedTemporary = false;

// The named temporary files of this process's outputs now open: another
// output of this process, which removes the stale ones, leaves them alone.
std::mutex s_liveMutex;
std::set<std::string> s_live;

// By the name in its folder (the random part tells them apart).
std::string liveKey(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setLive(const std::string& path, bool live)
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    if (live)
        s_live.insert(liveKey(path));
    else
        s_live.erase(liveKey(path));
}

bool isLive(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_liveMutex);
    return s_live.count(liveKey(path)) > 0;
}

std::string fsName(const wxString& path)
{
    const wxScopedCharBuffer name = path.fn_str();
    if (name.data() && name.length() > 0)
        return std::string(name.data(), name.length());
    return quToFileText(path); // a name the locale cannot spell: its UTF-8 bytes
}

wxString shown(const std::string& path)
{
    return quFromFileText(path);
}

// An open file descriptor, closed when it goes.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    int release()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hostName()
{
    char buffer[256] = {0};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return "host";
    std::string host;
    for (const char* p = buffer; *p && *p != '.' && host.size() < 32; ++p)
    {
        const char c = *p;
        host += ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') ? c : '_';
    }
    return host.empty() ? "host" : host;
}

// Temporary files of a write of `base` into `folder` start with this; what
// follows names the computer (up to 32 bytes), the process (up to 10) and a
// random part (8). The file's name is cut so that the whole fits the
// folder's longest name.
std::string temporaryPrefix(const std::string& folder, const std::string& base)
{
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0 || nameMax > 255)
        nameMax = 255;
    const std::string mark = ".quillon-save.";
    const long rest = 1 + static_cast<long>(mark.size()) + 32 + 1 + 10 + 1 + 8;
    const size_t keep = static_cast<size_t>(std::max(1L, std::min(160L, nameMax - rest)));
    return "." + base.substr(0, keep) + mark;
}

std::string randomPart()
{
    static std::mt19937 s_random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)) ^
                                 std::random_device{}());
    static const char s_chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    for (int i = 0; i < 8; ++i)
        part += s_chars[s_random() % (sizeof s_chars - 1)];
    return part;
}

// Follows symbolic links to the path they finally name (which need not
// exist yet). False with `err` when a link cannot be read.
bool followLinks(const std::string& path, std::string& target, int& err)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0)
        {
            if (errno == ENOENT || errno == ENOTDIR)
                return true; // a new file; its folder is checked later
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        std::vector<char> buffer(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : PATH_MAX);
        ssize_t n;
        for (;;)
        {
            n = ::readlink(target.c_str(), buffer.data(), buffer.size());
            if (n < 0)
            {
                err = errno;
                return false;
            }
            if (static_cast<size_t>(n) < buffer.size())
                break;
            buffer.resize(buffer.size() * 2);
        }
        const std::string link(buffer.data(), static_cast<size_t>(n));
        target = (!link.empty() && link[0] == '/') ? link : folderOf(target) + "/" + link;
    }
    err = ELOOP;
    return false;
}

// Removes temporary files that earlier writes of `base` left in `folder`:
// those of processes of this computer that no longer run, those of this
// process that none of its outputs is writing, and any older than a day.
void removeStaleTemporaries(const std::string& folder, const std::string& base, const std::string& host)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = temporaryPrefix(folder, base);
    const time_t now = ::time(nullptr);
    std::vector<std::string> stale;
    while (const struct dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // host.pid.random
        const std::string rest = name.substr(prefix.size());
        const size_t dot1 = rest.find('.');
        const size_t dot2 = dot1 == std::string::npos ? std::string::npos : rest.find('.', dot1 + 1);
        if (dot2 == std::string::npos)
            continue;
        const std::string theirHost = rest.substr(0, dot1);
        const std::string pidText = rest.substr(dot1 + 1, dot2 - dot1 - 1);
        if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(pidText));
        const std::string full = folder + "/" + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        bool gone = false;
        if (theirHost == host)
            gone = pid == ::getpid() ? !isLive(full) : ::kill(pid, 0) != 0 && errno == ESRCH;
        if (gone || now - st.st_mtime > 24 * 60 * 60)
            stale.push_back(full);
    }
    ::closedir(dir);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}

const char* kindName(quOutputKind kind)
{
    switch (kind)
    {
    case quOutputKind::PDF:
        return "a PDF file";
    case quOutputKind::PROTOCOL:
        return "a protocol file";
    case quOutputKind::PAPER:
        return "a paper file";
    case quOutputKind::JOURNAL:
        break;
    }
    return "a file of the program";
}

// What a file that is not a regular one is, for the user.
wxString notAFile(const std::string& path, mode_t mode)
{
    const wxString name = shown(path);
    if (S_ISDIR(mode))
        return name + " is a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return name + " is a device, not a file";
    if (S_ISFIFO(mode))
        return name + " is a named pipe, not a file";
    if (S_ISSOCK(mode))
        return name + " is a socket, not a file";
    return name + " is not a regular file";
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads up to `size` bytes of `fd` from `offset`; -1 with errno on failure.
ssize_t readAt(int fd, char* buffer, size_t size, off_t offset)
{
    for (;;)
    {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Whether the regular file open as `fd` may be written over as `kind`: an
// empty file always, a PDF only over a PDF, XML only over a file whose first
// byte after blanks (and a byte order mark) is '<'. False with the reason
// when not.
bool holdsKind(int fd, const std::string& path, quOutputKind kind, wxString& why)
{
    if (kind == quOutputKind::JOURNAL)
        return true;
    auto unreadable = [&](int err) {
        why = shown(path) + " cannot be read to see what it holds (" + quErrnoText(err) + ")";
        return false;
    };
    auto refused = [&]() {
        why = shown(path) + " is not " + kindName(kind) + " and is not written over";
        return false;
    };
    char buffer[4096];
    if (kind == quOutputKind::PDF)
    {
        size_t got = 0;
        while (got < 5)
        {
            const ssize_t n = readAt(fd, buffer + got, 5 - got, static_cast<off_t>(got));
            if (n < 0)
                return unreadable(errno);
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        return got == 0 || (got == 5 && std::memcmp(buffer, "%PDF-", 5) == 0) ? true : refused();
    }
    const off_t limit = 1024 * 1024; // blanks looked through before the first '<'
    off_t offset = 0;
    while (offset < limit)
    {
        const ssize_t n = readAt(fd, buffer, sizeof buffer, offset);
        if (n < 0)
            return unreadable(errno);
        if (n == 0)
            return true; // nothing but blanks: nothing to lose
        size_t i = 0;
        if (offset == 0 && n >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0)
            i = 3;
        for (; i < static_cast<size_t>(n); ++i)
            if (!isBlank(static_cast<unsigned char>(buffer[i])))
                return buffer[i] == '<' ? true : refused();
        offset += n;
    }
    return refused();
}

struct Target
{
    std::string path;   // the file itself, links followed
    std::string folder; // its folder
    bool exists = false;
    struct stat st = {}; // what it was when opened
};

// Finds the target of `given` and checks that it may be written as `kind`.
// `anchor` holds the existing target open (without reading it), so that its
// inode cannot stand for another file until the write is done.
bool inspect(const std::string& given, quOutputKind kind, Target& target, Fd& anchor, wxString& why)
{
    if (given.empty())
    {
        why = "no file is named";
        return false;
    }
    int err = 0;
    if (!followLinks(given, target.path, err))
    {
        why = shown(given) + " cannot be reached (" + quErrnoText(err) + ")";
        return false;
    }
    target.folder = folderOf(target.path);
    struct stat folder;
    if (::stat(target.folder.c_str(), &folder) != 0)
    {
        err = errno;
        why = err == ENOENT ? "its folder does not exist (" + shown(target.folder) + ")"
                            : "its folder " + shown(target.folder) + " cannot be reached (" + quErrnoText(err) + ")";
        return false;
    }
    if (!S_ISDIR(folder.st_mode))
    {
        why = shown(target.folder) + " is not a folder";
        return false;
    }
    // What is there now; looked at again when another program replaces it
    // while it is being looked at.
    for (int attempt = 0;; ++attempt)
    {
        if (attempt == 20)
        {
            why = "another program replaces " + shown(target.path) + " again and again; it is not written";
            return false;
        }
        struct stat st;
        if (::lstat(target.path.c_str(), &st) != 0)
        {
            err = errno;
            if (err == ENOENT)
            {
                target.exists = false;
                return true;
            }
            why = shown(target.path) + " cannot be reached (" + quErrnoText(err) + ")";
            return false;
        }
        if (!S_ISREG(st.st_mode))
        {
            why = notAFile(target.path, st.st_mode);
            return false;
        }
        // A path only: opens nothing of the file, needs no permission on it.
        anchor.reset(::open(target.path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (anchor.fd < 0 && errno == ENOENT)
            continue; // removed meanwhile
        if (anchor.fd < 0 || ::fstat(anchor.fd, &target.st) != 0)
        {
            why = shown(target.path) + " cannot be reached (" + quErrnoText(errno) + ")";
            return false;
        }
        if (!S_ISREG(target.st.st_mode))
        {
            why = notAFile(target.path, target.st.st_mode);
            return false;
        }
        target.exists = true;
        if (kind == quOutputKind::JOURNAL || target.st.st_size == 0)
            break;
        Fd file(::open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat opened;
        if (file.fd < 0 && (errno == ENOENT || errno == ELOOP))
            continue;
        if (file.fd < 0 || ::fstat(file.fd, &opened) != 0)
        {
            why = shown(target.path) + " cannot be read to see what it holds (" + quErrnoText(errno) + ")";
            return false;
        }
        if (opened.st_dev != target.st.st_dev || opened.st_ino != target.st.st_ino)
            continue;
        if (!holdsKind(file.fd, target.path, kind, why))
            return false;
        break;
    }
    if ((target.st.st_mode & 0222) == 0)
    {
        why = wxString::Format("%s is read-only (mode %04o) and is not written over", shown(target.path),
                               static_cast<unsigned>(target.st.st_mode & 07777));
        return false;
    }
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
    {
        why = shown(target.path) + " cannot be written (" + quErrnoText(errno) + ")";
        return false;
    }
    return true;
}

// Makes a new temporary file of a random name beside the target. -1 with
// the reason when none can be made.
int createNamed(const std::string& prefix, const std::string& folder, std::string& named, wxString& why)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string candidate = prefix + randomPart();
        setLive(candidate, true);
        // O_EXCL: a file or a link of that name (even one planted there) is
        // never opened.
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            named = candidate;
            return fd;
        }
        const int err = errno;
        setLive(candidate, false);
        if (err != EEXIST)
        {
            why = "the folder " + shown(folder) + " cannot be written to (" + quErrnoText(err) + ")";
            return -1;
        }
    }
    why = "no temporary file could be made in the folder " + shown(folder);
    return -1;
}

// Copies the whole file `from` into `to`.
bool copyFile(int from, int to, int& err)
{
    std::vector<char> buffer(1 << 16);
    off_t offset = 0;
    for (;;)
    {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            err = errno;
            return false;
        }
        if (n == 0)
            return true;
        if (!quWriteAll(to, std::string(buffer.data(), static_cast<size_t>(n)), err))
            return false;
        offset += n;
    }
}

// Gives the file open as `fd` the owner, group and mode the target had.
// Owner and group first: changing them may clear set-id bits of the mode.
bool keepOwnerAndMode(int fd, const Target& target, wxString& why)
{
    if (!target.exists)
        return true;
    if (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid())
    {
        // Only root may give a file away; the group alone where allowed.
        if (::fchown(fd, target.st.st_uid, target.st.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), target.st.st_gid);
    }
    if (::fchmod(fd, target.st.st_mode & 07777) != 0)
    {
        why = "the permissions of " + shown(target.path) + " could not be kept (" + quErrnoText(errno) + ")";
        return false;
    }
    return true;
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
} // namespace

struct quOutputFile::State
{
    Target target;
    Fd anchor;
    Fd file;
    std::string prefix; // of this process's temporary names
    std::string named;  // the temporary file's name, once it has one
    int writeError = 0;
    bool open = false;
};

quOutputFile::quOutputFile() : m(new State)
{
}

quOutputFile::~quOutputFile()
{
    discard();
}

int quOutputFile::fd() const
{
    return m->file.fd;
}

wxString quOutputFile::targetPath() const
{
    return m->target.path.empty() ? wxString() : shown(m->target.path);
}

void quOutputFile::discard()
{
    m->file.reset();
    if (!m->named.empty())
    {
        ::unlink(m->named.c_str());
        setLive(m->named, false);
    }
    m->named.clear();
    m->anchor.reset();
    m->writeError = 0;
    m->open = false;
}

bool quOutputFile::open(const wxString& path, quOutputKind kind, wxString& why)
{
    discard();
    m->target = Target();
    if (!inspect(fsName(path), kind, m->target, m->anchor, why))
    {
        m->anchor.reset();
        return false;
    }
    const Target& target = m->target;
    const std::string host = hostName();
    const std::string base = baseOf(target.path);
    removeStaleTemporaries(target.folder, base, host);
    m->prefix = target.folder + "/" + temporaryPrefix(target.folder, base) + host + "." +
                std::to_string(::getpid()) + ".";

    if (!s_forceNamedTemporary)
    {
        // An unnamed file: nothing of it can be seen, or left, before it is
        // complete.
        m->file.reset(::open(target.folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
        if (m->file.fd < 0)
        {
            const int err = errno;
            if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL)
            {
                why = "the folder " + shown(target.folder) + " cannot be written to (" + quErrnoText(err) + ")";
                m->anchor.reset();
                return false;
            }
        }
    }
    if (m->file.fd < 0)
    {
        m->file.reset(createNamed(m->prefix, target.folder, m->named, why));
        if (m->file.fd < 0)
        {
            m->anchor.reset();
            return false;
        }
    }
    m->open = true;
    return true;
}

bool quOutputFile::write(const void* data, size_t size)
{
    if (!m->open || m->file.fd < 0)
        return false;
    if (m->writeError)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t n = ::write(m->file.fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m->writeError = n < 0 ? errno : EIO;
            errno = m->writeError;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool quOutputFile::commit(wxString& why)
{
    if (!m->open)
    {
        why = "no file is open for writing";
        return false;
    }
    const Target& target = m->target;
    const wxString name = shown(target.path);
    auto fail = [&](const wxString& text) {
        why = text;
        discard();
        return false;
    };
    if (m->writeError)
        return fail(name + " could not be written (" + quErrnoText(m->writeError) + ")");
    const int fd = m->file.fd;
    wxString reason;
    if (!keepOwnerAndMode(fd, target, reason))
        return fail(reason);
    if (::fsync(fd) != 0)
        return fail(name + " could not be written (" + quErrnoText(errno) + ")");

    if (m->named.empty())
    {
        // The complete unnamed file gets a name beside the target, for the
        // rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && m->named.empty(); ++attempt)
        {
            const std::string candidate = m->prefix + randomPart();
            setLive(candidate, true);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0)
            {
                m->named = candidate;
                break;
            }
            const int err = errno;
            setLive(candidate, false);
            if (err != EEXIST)
                break;
        }
        if (m->named.empty())
        {
            // No /proc, or links not allowed here: a named copy.
            Fd copy(createNamed(m->prefix, target.folder, m->named, reason));
            if (copy.fd < 0)
                return fail(reason);
            int err = 0;
            if (!copyFile(fd, copy.fd, err))
                return fail(name + " could not be written (" + quErrnoText(err) + ")");
            if (!keepOwnerAndMode(copy.fd, target, reason))
                return fail(reason);
            if (::fsync(copy.fd) != 0)
                return fail(name + " could not be written (" + quErrnoText(errno) + ")");
            m->file.reset(copy.release());
        }
    }
    if (::close(m->file.release()) != 0)
        return fail(name + " could not be written (" + quErrnoText(errno) + ")");

    // Writers of this folder take turns from here to the end: what the target
    // is now is checked against what it was when opened, and only then is it
    // replaced. Where the folder cannot be locked (some network file
    // systems), the check is still made.
    Fd folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd >= 0)
    {
        while (::flock(folder.fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    struct stat now;
    if (::lstat(target.path.c_str(), &now) != 0)
    {
        const int err = errno;
        if (err != ENOENT)
            return fail(name + " cannot be reached (" + quErrnoText(err) + ")");
        if (target.exists)
            return fail("another program removed " + name + " at the same moment; it is not written again");
    }
    else if (!target.exists)
        return fail("another program wrote " + name + " at the same moment; that file is left as it is");
    else if (now.st_dev != target.st.st_dev || now.st_ino != target.st.st_ino || now.st_size != target.st.st_size ||
             !sameTime(now.st_mtim, target.st.st_mtim))
        return fail("another program wrote " + name + " at the same moment; that file is left as it is");

    if (::rename(m->named.c_str(), target.path.c_str()) != 0)
        return fail(name + " could not be replaced (" + quErrnoText(errno) + ")");
    setLive(m->named, false);
    m->named.clear();
    // The rename itself reaches the disk with the folder.
    if (folder.fd >= 0)
        (void)::fsync(folder.fd);
    folder.reset(); // lets the next writer go on
    m->anchor.reset();
    m->open = false;
    return true;
}

bool quOutput_check(const wxString& path, quOutputKind kind, wxString& why)
{
    Target target;
    Fd anchor;
    return inspect(fsName(path), kind, target, anchor, why);
}

bool quOutput_writeFile(const wxString& path, quOutputKind kind, const std::string& bytes, wxString& why)
{
    quOutputFile out;
    if (!out.open(path, kind, why))
        return false;
    out.write(bytes.data(), bytes.size());
    return out.commit(why);
}

void quOutputFile_forceNamedTemporary(bool force)
{
    s_forceNamedTemporary = force;
}
