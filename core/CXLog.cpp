/*
 * Keeps a run log in one file that is flushed after every write, so the lines written so far
 * survive a crash of the program. Each public write checks the enabled flag and the file first, so
 * calls before create() or after end() do nothing.
 */
#include "core/CXLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

CXLog g_cLog;

static const char* const s_startBanner = "//////////////// Log Start ////////////////\n";
static const char* const s_closeBanner = "//////////////// Log Close ////////////////\n";

CXLog::CXLog() : m_pFile(nullptr), m_bEnabled(false) {}

CXLog::~CXLog()
{
    write(s_closeBanner);
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
}

bool CXLog::create()
{
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = fopen("log.txt", "w");
    if (!m_pFile)
        fprintf(stderr, "quillon: warning: the run log log.txt cannot be written (%s)\n", strerror(errno));
    m_bEnabled = true;
    write(s_startBanner);
    return true;
}

void CXLog::write(const char* text)
{
    if (!m_bEnabled || !m_pFile)
        return;
    fputs(text, m_pFile);
    fflush(m_pFile);
}

// Does not check the file itself: callers must have found m_pFile open.
void CXLog::vlog(const char* fmt, va_list args)
{
    vfprintf(m_pFile, fmt, args);
    fflush(m_pFile);
}

void CXLog::log(const char* fmt, ...)
{
    if (!m_bEnabled || !m_pFile)
        return;
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
}

void CXLog::line(const char* fmt, ...)
{
    if (!m_bEnabled || !m_pFile)
        return;
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
    write("\n");
}

// Clearing the pointer keeps the destructor from writing a second close banner or closing the file
// twice.
void CXLog::end()
{
    write(s_closeBanner);
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
}
