#include "app/quDocView.h"

#include "app/quFrame.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panels/plEvents.h"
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

void quView_refreshTicks()
{
    int selected[plKIND_COUNT];
    for (int kind = 0; kind < plKIND_COUNT; ++kind)
    {
        plChecklistColumn* column = quView_column(kind, quView_activeColumn(kind));
        selected[kind] = column ? column->getSelected() : -1;
    }
    quView_refreshChecklists();
    for (int kind = 0; kind < plKIND_COUNT; ++kind)
        if (plChecklistColumn* column = quView_column(kind, quView_activeColumn(kind)))
            column->setSelected(selected[kind]);
    quView_showSelections();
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
    quView_showSelections();
}

plChecklistColumn* quView_column(int kind, int column)
{
    switch (kind)
    {
    case plKIND_SURFACE: return plSurface::instance(column);
    case plKIND_GOWN: return plGown::instance(column);
    case plKIND_AIR: return plAir::instance(column);
    case plKIND_WFI: return plWFI::instance(column);
    case plKIND_SAMPLE: return plSample::instance(column);
    default: return nullptr;
    }
}

plRecordEditor* quView_editor(int kind)
{
    switch (kind)
    {
    case plKIND_SURFACE: return plSurfaceCtrl::instance();
    case plKIND_GOWN: return plGownCtrl::instance();
    case plKIND_AIR: return plAirCtrl::instance();
    case plKIND_WFI: return plWFICtrl::instance();
    case plKIND_SAMPLE: return plSampleCtrl::instance();
    default: return nullptr;
    }
}

int quView_activeColumn(int kind)
{
    switch (kind)
    {
    case plKIND_SURFACE: return plSurface::getColActive();
    case plKIND_GOWN: return plGown::getColActive();
    case plKIND_AIR: return plAir::getColActive();
    case plKIND_WFI: return plWFI::getColActive();
    case plKIND_SAMPLE: return plSample::getColActive();
    default: return 0;
    }
}

void quView_setActiveColumn(int kind, int column)
{
    switch (kind)
    {
    case plKIND_SURFACE: plSurface::setColActive(column); break;
    case plKIND_GOWN: plGown::setColActive(column); break;
    case plKIND_AIR: plAir::setColActive(column); break;
    case plKIND_WFI: plWFI::setColActive(column); break;
    case plKIND_SAMPLE: plSample::setColActive(column); break;
    default: break;
    }
}

void quView_selectRecord(int kind, int column, int row)
{
    plChecklistColumn* list = quView_column(kind, column);
    if (!list)
        return;
    // A click makes its column active before it is reported; an editor's
    // "Clear" reports the active column.
    if (quView_activeColumn(kind) != column)
        quView_setActiveColumn(kind, column);
    if (list->getSelected() != row)
        list->setSelected(row);
    // The record chosen is shown afresh, whatever the editor showed before.
    if (plRecordEditor* editor = quView_editor(kind))
        editor->showRecord(column, list->getSelected());
    quView_showSelections();
}

void quView_showSelections()
{
    for (int kind = 0; kind < plKIND_COUNT; ++kind)
    {
        plRecordEditor* editor = quView_editor(kind);
        const int column = quView_activeColumn(kind);
        plChecklistColumn* list = quView_column(kind, column);
        if (!editor || !list)
            continue;
        const int row = list->getSelected();
        // An editor that shows the record already is left alone: showing it
        // again would move the cursor of the field being typed in.
        if (editor->getColumn() != column || editor->getRow() != row || row < 0)
            editor->showRecord(column, row);
    }
}
