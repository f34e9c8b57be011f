/*
 * Puts the global document into the same cleared, unedited state when a test's own folder is
 * entered and when it is left.
 */
#include "labels/quPrintM.h"
#include "quDocTestSupport.h"

#include "panels/plArea.h"
#include "panels/plOptions.h"

namespace quTest
{
namespace
{
void clearDocument()
{
    if (plOptions::instance())
        plOptions::instance()->setLink0(wxString());
    quPrint_resetAll();
}
} // namespace

Workspace::Workspace() : m_cd(m_dir.path())
{
    clearDocument();
    // The members are built before this body runs, so the tree is read from the test's folder.
    plArea_rebuildTree();
    quDoc_setFile(wxString());
    quDoc_setModified(false);
    quDoc_markClean();
}

Workspace::~Workspace()
{
    clearDocument();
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
