/*
 * Passes the window's questions and changes about file and modified state on to the document
 * quDocument_window() returns. The only state kept here is one listener, run after the document
 * has taken the change.
 */
#include "model/quDocState.h"

#include "model/quDocument.h"

namespace
{
std::function<void()>& listener()
{
    static std::function<void()> s_listener;
    return s_listener;
}

void notify()
{
    // Calling an empty std::function throws, so nothing runs until a listener is set.
    if (listener())
        listener()();
}
} // namespace

void quDoc_setFile(const wxString& path)
{
    quDoc_setFile(path, quFileStamp());
}

void quDoc_setFile(const wxString& path, const quFileStamp& stamp)
{
    quDocument_window().setFile(path, stamp);
    notify();
}

wxString quDoc_getFile()
{
    return quDocument_window().file();
}

quFileStamp quDoc_getFileStamp()
{
    return quDocument_window().fileStamp();
}

quFileChange quDoc_fileChange()
{
    return quDocument_window().fileChange();
}

void quDoc_setModified(bool modified)
{
    quDocument& document = quDocument_window();
    // Marking an already modified document again does not run the listener.
    if (document.isModified() == modified)
        return;
    document.setModified(modified);
    notify();
}

void quDoc_markModified()
{
    quDoc_setModified(true);
}

bool quDoc_isModified()
{
    return quDocument_window().isModified();
}

void quDoc_setListener(std::function<void()> l)
{
    // Replaces the previous listener.
    listener() = std::move(l);
}
