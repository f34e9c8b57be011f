/*
 * Wraps system calls for writing, making folders and finding the program's folder, and hands
 * failures back to the caller as values or texts.
 */
#include "core/quFileIo.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/quText.h"

bool quWriteAll(int fd, const std::string& text, int& err)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so EIO is reported instead of looping forever.
        if (wrote <= 0)
        {
            err = wrote < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

wxString quErrnoText(int err)
{
    return wxString(std::strerror(err));
}

bool quMakeFolder(const wxString& path, wxString& why)
{
    const std::string full = quToFileText(path);
    if (full.empty())
    {
        why = "no folder is named";
        return false;
    }
    // Each level in turn, from the top: one that exists (made by us or by
    // another program at the same moment) is fine when it is a folder.
    for (size_t end = full.find('/', 1);; end = full.find('/', end + 1))
    {
        const std::string part = full.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0)
        {
            // Saved at once, because the stat below may overwrite errno.
            const int err = errno;
            struct stat st;
            if (err != EEXIST || ::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            {
                why = "the folder " + quFromFileText(part) + " cannot be created (" +
                      (err == EEXIST ? wxString("a file of that name is in the way") : quErrnoText(err)) + ")";
                return false;
            }
        }
        if (end == std::string::npos)
            return true;
    }
}

std::string quProgramFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for it.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = '\0';
    const std::string file(path);
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}
