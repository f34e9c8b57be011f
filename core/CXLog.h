#pragma once
#include <cstdarg>
#include <cstdio>

// Diagnostic run log: a plain text file of printf-formatted lines. Closed and
// disabled until create() is called, so in normal running every call costs one
// flag test and writes nothing.
class CXLog
{
public:
    CXLog();
    virtual ~CXLog();

    // Opens "log.txt" in the working directory (truncating it), enables the
    // log and writes the start banner. Always returns true; a file that cannot
    // be opened is reported once on stderr and leaves the log without a file.
    bool create();
    void log(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    bool getEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    // Writes the close banner and closes the file.
    void end();

    CXLog(const CXLog&) = delete;
    CXLog& operator=(const CXLog&) = delete;

private:
    void write(const char* text);
    // One formatted write, flushed at once.
    void vlog(const char* fmt, va_list args);

    FILE* m_pFile;
    bool m_bEnabled;
};

extern CXLog g_cLog;
