#include "core/quFileIo.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool quWriteAll(int fd, const std::string& text, int& err)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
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
