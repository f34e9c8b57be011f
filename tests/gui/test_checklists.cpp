// Checklist columns and the five sample pages, on the running main window.
#include <functional>
#include <vector>

#include <wx/notebook.h>

#include "app/quFrame.h"
#include "panelTestHelpers.h"

namespace
{
// One sample kind as the tests see it: its columns, a way to fill a column
// with records, its records' tick flags, its active column and its page.
struct Kind
{
    // Key for kindNamed() and for failure messages; it is not the word in the box titles, where
    // "water" appears as "WFI".
    const char* name;
    int page;
    std::function<plChecklistColumn*(int)> column;
    std::function<int()> colActive;
    std::function<void(int)> setColActive;
    // Replaces the records of column c by one record per text, ticked where
    // `checks` says.
    std::function<void(int c, const std::vector<wxString>&, const std::vector<bool>&)> fill;
    // Reads the record and not the list box, so a test can tell a stored tick from one that is
    // merely shown.
    std::function<bool(int c, int row)> recordChecked;
    std::function<void()> refreshAll;
};

// Hides the different column and list classes of a kind behind one set of functions, so that a
// test can loop over the kinds. Column and List are named by the caller. Add is deduced, because
// each list takes different arguments for a new record.
template <class Column, class List, class Add>
Kind makeKind(const char* name, int page, Add add)
{
    Kind kind;
    kind.name = name;
    kind.page = page;
    // The return type is spelled out because instance() gives a pointer to the kind's own class,
    // while the tests handle the common base.
    kind.column = [](int c) -> plChecklistColumn* { return Column::instance(c); };
    kind.colActive = [] { return Column::getColActive(); };
    kind.setColActive = [](int c) { Column::setColActive(c); };
    // A `checks` shorter than `texts` leaves the remaining rows unticked, so {} means no ticks.
    // The closing refresh() brings the new records into the list box and drops the selection, so
    // tests select rows after filling.
    kind.fill = [add](int c, const std::vector<wxString>& texts, const std::vector<bool>& checks) {
        List* list = List::instance(c);
        while (list->size() > 0)
            list->free(0);
        for (size_t i = 0; i < texts.size(); ++i)
            add(list, texts[i], i < checks.size() && checks[i]);
        Column::instance(c)->refresh();
    };
    kind.recordChecked = [](int c, int row) { return List::instance(c)->get(row)->isCheck(); };
    kind.refreshAll = [] { Column::refreshAll(); };
    return kind;
}

// Built once, on the first call, so references and addresses of its elements stay valid and can be
// compared. The order is that of the notebook pages: the element at index p belongs to page p.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        makeKind<plSurface, quSurfaceM>("surface", 0, [](quSurfaceM* l, const wxString& t, bool check) {
            l->createSurface(-1, t, "", "", "", "", "", true, false, check);
        }),
        makeKind<plGown, quGownM>("gown", 1, [](quGownM* l, const wxString& t, bool check) {
            l->add(-1, t, false, false, check);
        }),
        makeKind<plAir, quAirM>("air", 2, [](quAirM* l, const wxString& t, bool check) {
            l->createAir(-1, t, false, check);
        }),
        makeKind<plWFI, quWFIM>("water", 3, [](quWFIM* l, const wxString& t, bool check) {
            l->add(-1, t, 0, true, false, check);
        }),
        makeKind<plSample, quSampleM>("sample", 4, [](quSampleM* l, const wxString& t, bool check) {
            l->createSample(-1, t, "", "", 0, 0, 1, false, check);
        }),
    };
    return all;
}

// An unknown name gives the first kind, surface, without a failure, so the names passed here must
// match those in kinds().
const Kind& kindNamed(const std::string& name)
{
    for (const Kind& kind : kinds())
        if (name == kind.name)
            return kind;
    return kinds().front();
}

class Checklists : public quTest::PanelTest
{
};
} // namespace

TEST_F(Checklists, PagesShowFourTitledColumnsLeftToRight)
{
    wxNotebook* notebook = quTest::frame()->getNotebook();
    // Pages, words and kinds() are read with the same index p, so the three must keep one order.
    const wxWindow* pages[] = {plSurfaceM::instance(), plGownM::instance(), plAirM::instance(),
                               plWFIM::instance(), plSampleM::instance()};
    const char* words[] = {"Surface", "Gown", "Air", "WFI", "Sample"};
    for (int p = 0; p < 5; ++p)
    {
        quTest::frame()->setNotebookPage(p);
        // Pending events are handled before positions and widths are read, so that the page just
        // shown can be laid out.
        quTest::yield();
        ASSERT_NE(pages[p], nullptr);
        EXPECT_EQ(notebook->GetPage(static_cast<size_t>(p)), pages[p]);
        const Kind& kind = kinds()[static_cast<size_t>(p)];
        // Starts below zero so that a first column placed at x = 0 passes too.
        int lastX = -1;
        for (int c = 0; c < 4; ++c)
        {
            plChecklistColumn* column = kind.column(c);
            ASSERT_NE(column, nullptr);
            EXPECT_EQ(column->GetParent(), pages[p]);
            EXPECT_EQ(quTest::boxTitle(column), wxString::Format("%s %d", words[p], c));
            EXPECT_EQ(column->getListBox()->GetId(), 300);
            EXPECT_EQ(column->getListBox()->GetName(), "listBox");
            EXPECT_GT(column->GetPosition().x, lastX) << words[p] << " column " << c;
            lastX = column->GetPosition().x;
            // The four columns share the page's width equally.
            EXPECT_NEAR(column->GetSize().GetWidth(), kind.column(0)->GetSize().GetWidth(), 1);
        }
    }
}

TEST_F(Checklists, InstanceOutsideOneToThreeIsColumnZero)
{
    // Pointers are compared: 7 and -1 must give the very object of column 0, neither null nor a
    // new column.
    EXPECT_EQ(plGown::instance(7), plGown::instance0());
    EXPECT_EQ(plGown::instance(-1), plGown::instance0());
    EXPECT_EQ(plGown::instance(3), plGown::instance3());
    EXPECT_EQ(plSample::instance(2)->getIndex(), 2);
}

TEST_F(Checklists, RefreshShowsRecordsTicksAndNoSelection)
{
    const Kind& gown = kindNamed("gown");
    gown.fill(1, {"Left Glove", "Right Glove", "Mask"}, {});
    plGown* column = plGown::instance(1);
    // Selected before the refresh, so that the -1 expected at the end shows that refresh() dropped
    // the selection.
    column->setSelected(0);
    // The tick is set through the list of records and not through the column; row 1 must show it
    // once refresh() has run.
    quGownM::instance(1)->setCheck(1, true);

    column->refresh();

    wxCheckListBox* list = column->getListBox();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "Left Glove");
    EXPECT_EQ(list->GetString(2), "Mask");
    EXPECT_FALSE(column->isChecked(0));
    EXPECT_TRUE(column->isChecked(1));
    EXPECT_FALSE(column->isChecked(2));
    EXPECT_EQ(column->getSelected(), -1);
}

TEST_F(Checklists, RowTextsAreEachKindsFirstText)
{
    // The reset in SetUp leaves a placeholder record in each list, so row 0 exists to be
    // overwritten. Surface and sample get further texts, "Handle" or "L1" for example, which must
    // not appear as the row's text.
    quSurfaceM::instance(0)->setSurface(0, "Door", "Handle", "", "", "", "", true, false);
    quWFIM::instance(2)->set(0, "Port 7", 2, true, false);
    quSampleM::instance(3)->setSample(0, "Buffer", "L1", "I1", 1, 1, 2, false);
    // These functions take no column number; between them they must reach the changed columns 0, 2
    // and 3.
    plSurface_refresh();
    plWFI_refresh();
    plSample_refresh();
    EXPECT_EQ(plSurface::instance(0)->getListBox()->GetString(0), "Door");
    EXPECT_EQ(plWFI::instance(2)->getListBox()->GetString(0), "Port 7");
    EXPECT_EQ(plSample::instance(3)->getListBox()->GetString(0), "Buffer");
}

TEST_F(Checklists, SelectingGownColumnTwoMakesItActive)
{
    // Every column of the five kinds starts with row 1 selected, so a cleared column shows as a
    // change from 1 to -1 and an untouched one still says 1.
    for (const Kind& kind : kinds())
        for (int c = 0; c < 4; ++c)
        {
            kind.fill(c, {"a", "b"}, {});
            kind.column(c)->setSelected(1);
        }
    // Done before the click, because showing a page reapplies its active column and can itself
    // clear selections on that page.
    quTest::frame()->setNotebookPage(1);

    quTest::selectRow(plGown::instance(2), 0);

    EXPECT_EQ(plGown::getColActive(), 2);
    for (int c = 0; c < 4; ++c)
    {
        plGown* column = plGown::instance(c);
        EXPECT_EQ(column->GetBackgroundColour(),
                  c == 2 ? plChecklistColumn::s_vPanelOn : plChecklistColumn::s_vPanelOff) << c;
        // Column 2 must report the clicked row 0 and not the row 1 set up before; the other three
        // gown columns lose theirs.
        EXPECT_EQ(column->getSelected(), c == 2 ? 0 : -1) << c;
        EXPECT_EQ(plAir::instance(c)->getSelected(), -1);
        EXPECT_EQ(plSurface::instance(c)->getSelected(), -1);
        EXPECT_EQ(plWFI::instance(c)->getSelected(), -1);
        EXPECT_EQ(plSample::instance(c)->getSelected(), 1) << "generic samples are never cleared";
    }
    EXPECT_EQ(plChecklistColumn::s_vPanelOn, wxColour(255, 255, 255));
    EXPECT_EQ(plChecklistColumn::s_vPanelOff, wxColour(192, 192, 192));
}

TEST_F(Checklists, ChangeOfActiveColumnClearsTheNamedKinds)
{
    struct Case
    {
        const char* selected;
        std::vector<const char*> cleared;
    };
    // The relation is not symmetric, so each direction has to be listed. Water clears air, but air
    // leaves water alone; surface clears gown, air and water, but sample leaves surface alone. No
    // row names sample as cleared.
    const Case cases[] = {
        {"surface", {"gown", "air", "water"}},
        {"gown", {"air", "surface", "water"}},
        {"air", {"gown", "surface"}},
        {"water", {"gown", "air", "surface"}},
        {"sample", {"gown", "air", "water"}},
    };
    for (const Case& test : cases)
    {
        // Set up again for each case, since the case before has cleared selections. Row 1 is
        // selected everywhere and row 2 is clicked later, so the two cannot be confused.
        for (const Kind& kind : kinds())
            for (int c = 0; c < 4; ++c)
            {
                kind.fill(c, {"a", "b", "c"}, {});
                kind.column(c)->setSelected(1);
            }
        const Kind& selected = kindNamed(test.selected);
        quTest::selectRow(selected.column(3), 2);
        EXPECT_EQ(selected.colActive(), 3) << test.selected;

        for (const Kind& other : kinds())
        {
            // Comparing addresses works because both references come from the one vector in
            // kinds().
            if (&other == &selected)
                continue;
            bool cleared = false;
            // One side is made a std::string so that the characters are compared and not the two
            // pointers.
            for (const char* name : test.cleared)
                cleared = cleared || other.name == std::string(name);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(other.column(c)->getSelected(), cleared ? -1 : 1)
                    << test.selected << " selected, " << other.name << " column " << c;
        }
        // Within the clicked kind, columns 0 to 2 lose their row 1, while column 3 holds the
        // clicked row 2.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(selected.column(c)->getSelected(), -1) << test.selected << " column " << c;
        EXPECT_EQ(selected.column(3)->getSelected(), 2) << test.selected;
    }
}

TEST_F(Checklists, SelectionOfAMissingRowStillChangesTheActiveColumn)
{
    // Starts from another column, so that the 2 expected at the end can only come from the event.
    plAir::setColActive(0);
    wxCheckListBox* list = plAir::instance(2)->getListBox();
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    // The event is built by hand because selectRow() would also read the text of the row, and
    // there is no row 5 in the list.
    event.SetInt(5);
    list->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(plAir::getColActive(), 2);
}

TEST_F(Checklists, TickedRowIsStoredInTheRecordForEveryKind)
{
    for (const Kind& kind : kinds())
    {
        // Row 2 starts ticked and row 1 does not, so the two clicks cover both directions: row 1
        // goes on, row 2 goes off. Row 0 is not clicked and must stay unticked.
        kind.fill(2, {"a", "b", "c"}, {false, false, true});
        quTest::toggleRow(kind.column(2), 1);
        EXPECT_TRUE(kind.recordChecked(2, 1)) << kind.name;
        quTest::toggleRow(kind.column(2), 2);
        EXPECT_FALSE(kind.recordChecked(2, 2)) << kind.name;

        // The tick survives the next refresh of the column.
        kind.refreshAll();
        EXPECT_TRUE(kind.column(2)->isChecked(1)) << kind.name;
        EXPECT_FALSE(kind.column(2)->isChecked(2)) << kind.name;
        EXPECT_FALSE(kind.recordChecked(2, 0)) << kind.name;
    }
    // A tick is saved with the protocol: the title marks it unsaved.
    EXPECT_TRUE(quDoc_isModified());
    EXPECT_TRUE(quTest::frame()->GetTitle().StartsWith("*")) << quTest::frame()->GetTitle();
}

TEST_F(Checklists, CheckAllOfAKindSetsRowsAndRecordsOfAllFourColumns)
{
    // Row 0 is ticked in every column, row 1 only in columns 0 and 2. Clearing and ticking thus
    // both have something to change, and the mixed pattern left in the surface lists shows whether
    // another kind was touched.
    for (const Kind& kind : kinds())
        for (int c = 0; c < 4; ++c)
            kind.fill(c, {"a", "b"}, {true, c % 2 == 0});

    plGown::checkAllColumns(false);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 2; ++row)
        {
            EXPECT_FALSE(plGown::instance(c)->isChecked(row));
            EXPECT_FALSE(quGownM::instance(c)->get(row)->isCheck());
        }

    plSample::checkAllColumns(true);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 2; ++row)
        {
            EXPECT_TRUE(plSample::instance(c)->isChecked(row));
            EXPECT_TRUE(quSampleM::instance(c)->get(row)->isCheck());
            // Other kinds are left alone.
            EXPECT_TRUE(quSurfaceM::instance(c)->get(0)->isCheck());
            EXPECT_EQ(quSurfaceM::instance(c)->get(1)->isCheck(), c % 2 == 0);
        }

    // Row 1 of air columns 1 and 3 starts unticked. After the call on column 1 its row is ticked
    // in the list box and the record, while column 3 stays as it was.
    plAir::instance(1)->checkAll(true);
    EXPECT_TRUE(plAir::instance(1)->isChecked(1));
    EXPECT_TRUE(quAirM::instance(1)->get(1)->isCheck());
    EXPECT_FALSE(quAirM::instance(3)->get(1)->isCheck()) << "one column only";
}

TEST_F(Checklists, SetSelectedAndSetCur)
{
    const Kind& air = kindNamed("air");
    air.fill(0, {"a", "b", "c"}, {false, true, false});
    plAir* column = plAir::instance(0);

    // Filling left no row selected, so setCur() has no row to change and the first text must stay
    // "a".
    column->setCur("nothing selected");
    EXPECT_EQ(column->getListBox()->GetString(0), "a");

    column->setSelected(1);
    EXPECT_EQ(column->getSelected(), 1);
    // Changes the text of the selected row 1 from "b" to "B"; its tick and its selection must
    // outlast the change.
    column->setCur("B");
    EXPECT_EQ(column->getListBox()->GetString(1), "B");
    EXPECT_EQ(column->getListBox()->GetString(0), "a");
    EXPECT_TRUE(column->isChecked(1)) << "the tick stays with the row";
    EXPECT_EQ(column->getSelected(), 1);

    column->deselect();
    EXPECT_EQ(column->getSelected(), -1);
    // Selected again so that the following -1 has something to undo; -1 acts like deselect().
    column->setSelected(1);
    column->setSelected(-1);
    EXPECT_EQ(column->getSelected(), -1);
    // The column has three rows; asking for row 7 answers false.
    EXPECT_FALSE(column->isChecked(7));
}

TEST_F(Checklists, ShowingAPageReappliesItsActiveColumn)
{
    // Set while the gown page is hidden; the choice must still hold when that page is shown
    // further down.
    plGown::setColActive(3);
    quTest::frame()->setNotebookPage(0);
    EXPECT_EQ(plSurface::instance(plSurface::getColActive())->GetBackgroundColour(),
              plChecklistColumn::s_vPanelOn);

    const Kind& gown = kindNamed("gown");
    gown.fill(3, {"x"}, {});
    gown.column(3)->setSelected(0);
    // setSelected() leaves the other columns alone, so columns 3 and 1 both hold a selection until
    // the page is shown. Column 1 was not filled here and uses its placeholder row.
    gown.column(1)->setSelected(0);
    // Showing the page applies active column 3 again: it keeps row 0 and the "on" colour, while
    // column 1 loses its selection.
    quTest::frame()->setNotebookPage(1);
    EXPECT_EQ(plGown::getColActive(), 3);
    EXPECT_EQ(plGown::instance(3)->GetBackgroundColour(), plChecklistColumn::s_vPanelOn);
    EXPECT_EQ(plGown::instance(0)->GetBackgroundColour(), plChecklistColumn::s_vPanelOff);
    EXPECT_EQ(plGown::instance(3)->getSelected(), 0) << "the active column keeps its selection";
    EXPECT_EQ(plGown::instance(1)->getSelected(), -1);
}
