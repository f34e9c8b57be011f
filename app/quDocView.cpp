#include "app/quDocView.h"

#include "app/quFrame.h"
#include "panels/plChecklists.h"
#include "panels/plOptions.h"
#include "print/plPaper.h"

void quView_refreshChecklists()
{
    plGown_refresh();
    plSurface_refresh();
    plAir_refresh();
    plWFI_refresh();
    plSample_refresh();
}

void quView_showDocument(quDocChange change)
{
    quOptions& options = quProtocol_options();
    if (change == quDOC_LOADED)
    {
        // Only what differs changes, so that the window keeps its focus.
        if (quFrame* frame = quFrame::instance())
        {
            if (options.notebookPage != frame->getNotebookPage())
                frame->setNotebookPage(options.notebookPage);
            options.notebookPage = frame->getNotebookPage();
        }
        if (plPaper* paper = plPaper::instance())
        {
            if (options.paperChoice != paper->getPaperChoiceStr())
                paper->setPaperChoiceStr(options.paperChoice);
            options.paperChoice = paper->getPaperChoiceStr();
        }
    }
    if (plOptions* page = plOptions::instance())
    {
        page->showValues(options);
        options = page->getValues();
    }
    quView_refreshChecklists();
}
