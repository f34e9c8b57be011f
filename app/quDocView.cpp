/*
 * Brings the checklists, the editors and the option pages in line with the window's document. A
 * table with one entry per kind leads from a kind's number to the classes that show it, so
 * selections of all kinds are handled by the same loops. Rebuilding the checklists loses their
 * selections, so quView_showSelections has to run afterwards for the editors to follow. A column
 * or editor that does not exist yet is skipped.
 */
#include "app/quDocView.h"

#include "app/quFrame.h"
#include "panels/plChecklists.h"
#include "panels/plEditors.h"
#include "panels/plEvents.h"
#include "panels/plOptions.h"
#include "panels/plPaper.h"

// The editors are not updated here; the callers in this code go on to quView_showSelections.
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
    // The selections are noted before the rebuild clears them; -1 stands for no selection or no
    // column.
    int selected[quKIND_COUNT];
    for (int kind = 0; kind < quKIND_COUNT; ++kind)
    {
        plChecklistColumn* column = quView_column(kind, quView_activeColumn(kind));
        selected[kind] = column ? column->getSelected() : -1;
    }
    quView_refreshChecklists();
    // Rows are restored by number, which holds only while no record was added, removed or moved.
    for (int kind = 0; kind < quKIND_COUNT; ++kind)
        if (plChecklistColumn* column = quView_column(kind, quView_activeColumn(kind)))
            column->setSelected(selected[kind]);
    quView_showSelections();
}

void quView_showDocument(quDocChange change)
{
    // A reference into the document: what is assigned below changes the document itself.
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
        // Show first, then read back: the other way round, the page's former values would
        // overwrite the document's. The assignment replaces the whole structure, including the
        // page and paper set above.
        page->showValues(options);
        options = page->getValues();
    }
    quView_refreshChecklists();
    quView_showSelections();
}

namespace
{
// How the window reaches the columns and the editor of one kind.
struct KindView
{
    plChecklistColumn* (*column)(int column);
    plRecordEditor* (*editor)();
    int (*activeColumn)();
    void (*setActiveColumn)(int column);
};

template <class Column, class Editor>
constexpr KindView viewOf()
{
    // The lambdas turn each class's own pointer type into the base class pointer the table needs;
    // function pointers would not convert by themselves. The two column functions have the right
    // type already.
    return {[](int column) -> plChecklistColumn* { return Column::instance(column); },
            []() -> plRecordEditor* { return Editor::instance(); }, &Column::getColActive, &Column::setColActive};
}

// In the order of quKind.
const KindView s_aViews[quKIND_COUNT] = {viewOf<plSurface, plSurfaceCtrl>(), viewOf<plGown, plGownCtrl>(),
                                         viewOf<plAir, plAirCtrl>(), viewOf<plWFI, plWFICtrl>(),
                                         viewOf<plSample, plSampleCtrl>()};

// Null for a number outside the kinds; the functions below then give null or 0, or do nothing.
const KindView* viewOf(int kind)
{
    return kind >= 0 && kind < quKIND_COUNT ? &s_aViews[kind] : nullptr;
}
} // namespace

plChecklistColumn* quView_column(int kind, int column)
{
    const KindView* view = viewOf(kind);
    return view ? view->column(column) : nullptr;
}

plRecordEditor* quView_editor(int kind)
{
    const KindView* view = viewOf(kind);
    return view ? view->editor() : nullptr;
}

int quView_activeColumn(int kind)
{
    const KindView* view = viewOf(kind);
    return view ? view->activeColumn() : 0;
}

void quView_setActiveColumn(int kind, int column)
{
    if (const KindView* view = viewOf(kind))
        view->setActiveColumn(column);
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
    for (int kind = 0; kind < quKIND_COUNT; ++kind)
    {
        plRecordEditor* editor = quView_editor(kind);
        const int column = quView_activeColumn(kind);
        plChecklistColumn* list = quView_column(kind, column);
        if (!editor || !list)
            continue;
        // With row 4 of column 1 selected and shown, the editor is skipped. With no selection (-1)
        // it is told again each time, so that it ends up empty.
        const int row = list->getSelected();
        // An editor that shows the record already is left alone: showing it
        // again would move the cursor of the field being typed in.
        if (editor->getColumn() != column || editor->getRow() != row || row < 0)
            editor->showRecord(column, row);
    }
}
