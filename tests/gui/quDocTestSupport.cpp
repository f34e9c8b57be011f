#include "quDocTestSupport.h"

#include "panels/plArea.h"

namespace quTest
{
Workspace::Workspace() : m_cd(m_dir.path())
{
    quPrint_resetAll();
    plArea_rebuildTree();
    quDoc_setFile(wxString());
    quDoc_setModified(false);
    quDoc_markClean();
}

Workspace::~Workspace()
{
    quPrint_resetAll();
    quDoc_setFile(wxString());
    quDoc_setModified(false);
    quDoc_markClean();
}

wxString Workspace::protocol(const wxString& relative, const std::string& content) const
{
    m_dir.write("Protocols/" + relative, content);
    return "Protocols/" + relative;
}
} // namespace quTest
