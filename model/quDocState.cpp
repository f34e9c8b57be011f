#include "model/quDocState.h"

namespace
{
struct DocState
{
    wxString file;
    quFileStamp stamp;
    bool modified = false;
    std::function<void()> listener;
};

DocState& state()
{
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
    quDoc_setFile(path, quFileStamp());
}

void quDoc_setFile(const wxString& path, const quFileStamp& stamp)
{
    state().file = path;
    state().stamp = path.empty() ? quFileStamp() : stamp;
    notify();
}

wxString quDoc_getFile()
{
    return state().file;
}

quFileStamp quDoc_getFileStamp()
{
    return state().stamp;
}

quFileChange quDoc_fileChange()
{
    if (state().file.empty() || !state().stamp.known)
        return quFileChange::Unchanged;
    return quXmlFileChanged(state().file, state().stamp);
}

void quDoc_setModified(bool modified)
{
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
