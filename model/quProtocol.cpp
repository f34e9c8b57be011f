/*
 * Forwards the window's calls to the document quDocument_window() returns, and passes changes to
 * one stored listener.
 */
#include "model/quProtocol.h"

namespace
{
std::function<void(quDocChange)>& listener()
{
    static std::function<void(quDocChange)> s_listener;
    return s_listener;
}
} // namespace

quOptions& quProtocol_options()
{
    return quDocument_window().options;
}

quPaperValues& quProtocol_paper()
{
    return quDocument_window().paper;
}

void quProtocol_setListener(std::function<void(quDocChange)> l)
{
    listener() = std::move(l);
}

void quProtocol_changed(quDocChange change)
{
    // Calling an empty std::function would throw, so changes before a listener is set go untold.
    if (listener())
        listener()(change);
}

bool quProtocol_link(const wxString& path, wxString* why)
{
    const bool linked = quDocument_window().link(path, why);
    // Sent after a failed link too.
    quProtocol_changed(quDOC_LINKS);
    return linked;
}

void quProtocol_unlink()
{
    quDocument_window().unlink();
    quProtocol_changed(quDOC_LINKS);
}

// Unlike unlinking, this tells the listener nothing.
void quProtocol_removeLinks()
{
    quDocument_window().removeLinks();
}
