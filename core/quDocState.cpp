/*
 * Holds the open document's file name and modified flag in one shared state and calls a single
 * listener when they are set.
 */
#include "core/quDocState.h"

namespace
{
struct DocState
{
    wxString file;
    bool modified = false;
    std::function<void()> listener;
};

DocState& state()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static DocState s;
    return s;
}

void notify()
{
    if (state().listener)
        state().listener();
}
} // namespace

void quDoc_setFile(const wxString& path)
{
    state().file = path;
    notify();
}

wxString quDoc_getFile()
{
    return state().file;
}

void quDoc_setModified(bool modified)
{
    // Repeated edits stop here, so the listener hears only real changes of the flag.
    if (state().modified == modified)
        return;
    state().modified = modified;
    notify();
}

void quDoc_markModified()
{
    quDoc_setModified(true);
}

bool quDoc_isModified()
{
    return state().modified;
}

void quDoc_setListener(std::function<void()> listener)
{
    state().listener = std::move(listener);
}
