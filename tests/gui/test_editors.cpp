// The five record editors, on the running main window.
#include <functional>
#include <vector>

#include "app/quEdits.h"
#include "app/quFrame.h"
#include "panelTestHelpers.h"
#include "panels/plEditors.h"

namespace
{
// Drives the record editors with simulated clicks, typing and row selections, and checks the
// result in the record list, the column's list box and the editor's own fields. The fill helpers
// rebuild one column and then take the result as the opened state, so the modified flag afterwards
// speaks only of what the test did. Lists, columns and editors are shared objects reached through
// instance(), so a test fills a column before it relies on named records there. Selecting a row
// also makes its column the active one, which decides where Add, All, None and typing into an
// empty editor take effect.
wxCheckBox* checkBox(wxWindow* editor, int id)
{
    // The result is null when the id belongs to no window or to one that is not a check box.
    return dynamic_cast<wxCheckBox*>(editor->FindWindow(id));
}

// Replaces the records of a column by one record per text (through the
// kind's list insert), then refreshes the column.
template <class List, class Column, class Insert>
void fill(int column, const std::vector<wxString>& texts, Insert insert)
{
    List* list = List::instance(column);
    // The loop ends only because each free(0) shortens the list by one: three old records take
    // three calls.
    while (list->size() > 0)
        list->free(0);
    for (const wxString& text : texts)
        insert(list, text);
    // The list box must be rebuilt from the new records before the state is taken as opened; the
    // tests read rows as well as records and expect an unmodified document to start from.
    Column::instance(column)->refresh();
    quTest::asOpened();
}

void fillSurfaces(int column, const std::vector<wxString>& line0s)
{
    fill<quSurfaceM, plSurface>(column, line0s, [](quSurfaceM* list, const wxString& text) {
        list->createSurface(-1, text, text + " 1", text + " 2", "", "", "", false, false, false);
    });
}

void fillGowns(int column, const std::vector<wxString>& names)
{
    fill<quGownM, plGown>(column, names, [](quGownM* list, const wxString& text) {
        // All three flags are off. A new record made through the editor has MF and its tick on, so
        // filled and new records can be told apart.
        list->add(-1, text, false, false, false);
    });
}

void fillAir(int column, const std::vector<wxString>& line0s)
{
    fill<quAirM, plAir>(column, line0s, [](quAirM* list, const wxString& text) {
        list->createAir(-1, text, false, false);
    });
}

void fillPorts(int column, const std::vector<wxString>& ports)
{
    fill<quWFIM, plWFI>(column, ports, [](quWFIM* list, const wxString& text) {
        // Type 1 with a work order is the opposite of what Add gives a port (type 0, no work
        // order), so values carried over from a filled record would be noticed.
        list->add(-1, text, 1, true, false, false);
    });
}

void fillSamples(int column, const std::vector<wxString>& names)
{
    fill<quSampleM, plSample>(column, names, [](quSampleM* list, const wxString& text) {
        // Number 4 and department 1 differ from a new sample's 1 and 0, so the checks can tell a
        // loaded record from fresh values.
        list->createSample(-1, text, "lot " + text, "item " + text, 1, 1, 4, false, false);
    });
}

template <class Column>
wxArrayString rowsOf(int column)
{
    // Reads the rows the user sees and not the records behind them, so a column that was not
    // brought up to date shows up as a difference.
    wxCheckListBox* list = Column::instance(column)->getListBox();
    return list->GetStrings();
}

std::vector<wxString> names(const wxArrayString& rows)
{
    // A std::vector can be compared with a braced list in EXPECT_EQ, and both sides are printed
    // when they differ.
    return std::vector<wxString>(rows.begin(), rows.end());
}

class Editors : public quTest::PanelTest
{
};
} // namespace

TEST_F(Editors, EditorColumnHoldsTheFiveEditorsInOrder)
{
    wxSizer* column = quTest::frame()->getEditorColumn();
    ASSERT_NE(column, nullptr);
    const wxWindow* editors[] = {plSurfaceCtrl::instance(), plGownCtrl::instance(), plAirCtrl::instance(),
                                 plWFICtrl::instance(), plSampleCtrl::instance()};
    const char* captions[] = {"Surface", "Gown", "Air", "WFI", "Sample"};
    for (size_t i = 0; i < 5; ++i)
    {
        ASSERT_NE(editors[i], nullptr);
        // Item 0 of the sizer is not one of the editors, so editor i sits at item i + 1: the air
        // editor, i = 2, is item 3. CreateInstanceReplacesTheEditorInItsPlace depends on the same
        // position.
        EXPECT_EQ(column->GetItem(i + 1)->GetWindow(), editors[i]);
        EXPECT_EQ(quTest::boxTitle(const_cast<wxWindow*>(editors[i])), captions[i]);
        EXPECT_EQ(editors[i]->GetParent(), quTest::frame()->getLeftColumn());
    }
    EXPECT_TRUE(plSampleCtrl::s_bCreated);
}

TEST_F(Editors, ButtonsCarryTheirIdsAndLabels)
{
    struct Case
    {
        wxWindow* editor;
        std::vector<int> ids; // Add, Copy, Clear, Del, Up, Down, All, None
    };
    // Ids are unique only within one editor: 2 is Clear for gowns, Copy for air and Add for water.
    // Each lookup therefore has to start from the editor itself and not from the frame.
    const Case cases[] = {{plSurfaceCtrl::instance(), {6, 15, 7, 8, 9, 10, 11, 12}},
                          {plGownCtrl::instance(), {1, 9, 2, 3, 5, 6, 7, 8}},
                          {plAirCtrl::instance(), {1, 2, 3, 4, 6, 7, 8, 9}},
                          {plWFICtrl::instance(), {2, 3, 4, 5, 7, 8, 9, 10}},
                          {plSampleCtrl::instance(), {4, 5, 6, 7, 8, 9, 10, 11}}};
    // Each with its letter for Alt, none twice in an editor.
    const char* labels[] = {"&Add", "&Copy", "Clea&r", "&Del", "&Up", "D&own", "A&ll", "&None"};
    for (const Case& c : cases)
        for (size_t i = 0; i < 8; ++i)
        {
            wxWindow* button = c.editor->FindWindow(c.ids[i]);
            // A missing button or another kind of control gives null here, and the ASSERT ends the
            // test before the next line uses the pointer.
            ASSERT_NE(dynamic_cast<wxButton*>(button), nullptr) << c.editor->GetName() << " " << labels[i];
            // GetLabel() keeps the ampersand, so this checks the Alt letter along with the
            // caption.
            EXPECT_EQ(button->GetLabel(), labels[i]);
            EXPECT_FALSE(button->GetToolTipText().empty()) << labels[i];
        }
    // S is not among the letters A, C, R, D, U, O, L and N that the other eight buttons take.
    EXPECT_EQ(plGownCtrl::instance()->FindWindow(10)->GetLabel(), "&Sort");
    EXPECT_EQ(checkBox(plSurfaceCtrl::instance(), 13)->GetLabel(), "MF");
    EXPECT_EQ(checkBox(plAirCtrl::instance(), 11)->GetLabel(), "Link");
    EXPECT_EQ(checkBox(plWFICtrl::instance(), 11)->GetLabel(), "Work Order");
    EXPECT_EQ(checkBox(plSampleCtrl::instance(), 15)->GetLabel(), "Link");
    auto* type = dynamic_cast<wxChoice*>(plWFICtrl::instance()->FindWindow(1));
    ASSERT_NE(type, nullptr);
    // The order matters beyond the display: the position in this list is the number stored in the
    // port. Choosing item 2, "Clean Steam", stores type 2, so a reordered list would give saved
    // ports another type.
    EXPECT_EQ(names(type->GetStrings()),
              (std::vector<wxString>{"WFI MQC", "WFI Full EP", "Clean Steam", "Drinking Water", "RO Sample"}));
    auto* number = dynamic_cast<wxSpinCtrl*>(plSampleCtrl::instance()->FindWindow(3));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetMax(), 100);
}

TEST_F(Editors, TypingWritesTheSelectedRecordAtOnce)
{
    fillSurfaces(1, {"first", "second", "third"});
    quTest::selectRow(plSurface::instance(1), 2);
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    EXPECT_EQ(editor->getValues().line[1], "third 1") << "the selection shows the record";
    EXPECT_FALSE(quDoc_isModified()) << "showing a record writes nothing";

    quTest::typeText(editor->FindWindow(3), "Line three");

    const quSurface* record = quSurfaceM::instance(1)->get(2);
    EXPECT_EQ(record->getLine3(), "Line three");
    EXPECT_EQ(record->getLine0(), "third");
    EXPECT_EQ(record->getLine1(), "third 1");
    EXPECT_EQ(plSurface::instance(1)->getListBox()->GetString(2), "third");
    EXPECT_EQ(plSurface::instance(1)->getSelected(), 2);
    EXPECT_TRUE(quDoc_isModified());

    // Line 0 is the row's text.
    quTest::typeText(editor->FindWindow(0), "renamed");
    EXPECT_EQ(plSurface::instance(1)->getListBox()->GetString(2), "renamed");

    // Selecting another row shows it and writes nothing into either record.
    quDoc_setModified(false);
    // The typing above set the flag, so it was cleared first. Loading row 0 changes the fields
    // from "renamed" to "first" and from "Line three" to nothing; if those changes counted as
    // edits, they would be written into one of the two records and set the flag again.
    quTest::selectRow(plSurface::instance(1), 0);
    EXPECT_EQ(editor->getValues().line[0], "first");
    EXPECT_EQ(editor->getValues().line[3], "");
    EXPECT_EQ(quSurfaceM::instance(1)->get(2)->getLine3(), "Line three");
    EXPECT_EQ(quSurfaceM::instance(1)->get(0)->getLine3(), "");
    EXPECT_EQ(quSurfaceM::instance(1)->get(0)->getLine1(), "first 1");
    EXPECT_FALSE(quDoc_isModified());
}

// With nothing selected the editor's fields are a new record: the first
// change there puts it where Add would (the top of the active column, or in
// place of an empty column's blank row), ticked and selected, and what
// follows goes into it.
TEST_F(Editors, EditsWithNothingSelectedStartANewRecordWhereAddPutsIt)
{
    fillGowns(0, {"a", "b"});
    plGownCtrl* editor = plGownCtrl::instance();
    // The row is selected only to make column 0 active. Clear then drops the selection but leaves
    // the column active, which is why the typed record lands there.
    quTest::selectRow(plGown::instance(0), 1);
    quTest::click(editor, 2); // "Clear": nothing selected
    EXPECT_TRUE(editor->FindWindow(0)->IsEnabled());
    EXPECT_TRUE(editor->getValues().mf) << "a new record's MF";
    quTest::typeText(editor->FindWindow(0), "typed");
    // With nothing selected the new record goes to row 0 and pushes "a" and "b" down by one.
    EXPECT_EQ(names(rowsOf<plGown>(0)), (std::vector<wxString>{"typed", "a", "b"}));
    EXPECT_TRUE(quGownM::instance(0)->get(0)->isCheck());
    EXPECT_TRUE(quGownM::instance(0)->get(0)->getMF());
    EXPECT_EQ(plGown::instance(0)->getSelected(), 0);
    EXPECT_EQ(editor->getRow(), 0);
    // A new record starts with MF ticked, so one click unticks it. The click goes to the record
    // just created, as the editor now holds row 0.
    quTest::clickCheckBox(checkBox(editor, 11));
    EXPECT_FALSE(quGownM::instance(0)->get(0)->getMF()) << "the box changes the new record";
    EXPECT_TRUE(quGownM::instance(0)->get(1)->getName() == "a" && !quGownM::instance(0)->get(1)->getMF());
    EXPECT_TRUE(quDoc_isModified());

    // An empty column: its blank row becomes the record. The box alone
    // starts none: it sets what the record typed next gets.
    quTest::selectRow(plGown::instance(1), 0);
    quTest::click(editor, 2);
    // This test has not filled column 1. An empty column still holds one blank record, which its
    // row shows as "(blank label)", so the size is 1 and not 0.
    ASSERT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_EQ(rowsOf<plGown>(1)[0], "(blank label)");
    quTest::clickCheckBox(checkBox(editor, 11));
    EXPECT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_TRUE(quGownM::instance(1)->get(0)->isBlank());
    EXPECT_EQ(rowsOf<plGown>(1)[0], "(blank label)");
    // Row -1 means that the editor still holds no record, although its MF box has been changed.
    EXPECT_EQ(editor->getRow(), -1);
    quTest::typeText(editor->FindWindow(0), "second");
    // The typed record takes the blank one's place, so the size stays 1, where in a filled column
    // it would grow.
    EXPECT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_EQ(quGownM::instance(1)->getName(0), "second");
    // Clear ticked the MF box, the click before typing unticked it, and the record takes the box
    // as it stood when the first letter came.
    EXPECT_FALSE(quGownM::instance(1)->get(0)->getMF());
    EXPECT_TRUE(quGownM::instance(1)->get(0)->isCheck());
    EXPECT_EQ(plGown::instance(1)->getSelected(), 0);
}

TEST_F(Editors, AddInsertsAfterTheSelectionOrAtTheTop)
{
    // The kinds name their accessors differently (isLink or getLink, getName or getLine0), and the
    // functions here even that out so one loop can test them. The functions mf, link and check
    // read the record in the list; editorMF and editorLink read the fields on screen.
    struct Case
    {
        const char* kind;
        std::function<void(const std::vector<wxString>&)> fillColumn2;
        plChecklistColumn* column;
        wxWindow* editor;
        int addId;
        int clearId;
        std::function<wxString(int)> text;
        std::function<bool(int)> mf, link, check;
        std::function<bool()> editorMF, editorLink;
    };
    const Case cases[] = {
        {"surface", [](const std::vector<wxString>& t) { fillSurfaces(2, t); }, plSurface::instance(2),
         plSurfaceCtrl::instance(), 6, 7, [](int r) { return quSurfaceM::instance(2)->getLine0(r); },
         [](int r) { return quSurfaceM::instance(2)->get(r)->getMF(); },
         [](int r) { return quSurfaceM::instance(2)->get(r)->isLink(); },
         [](int r) { return quSurfaceM::instance(2)->get(r)->isCheck(); },
         [] { return plSurfaceCtrl::instance()->getMF(); },
         [] { return plSurfaceCtrl::instance()->getValues().link; }},
        {"gown", [](const std::vector<wxString>& t) { fillGowns(2, t); }, plGown::instance(2),
         plGownCtrl::instance(), 1, 2, [](int r) { return quGownM::instance(2)->getName(r); },
         [](int r) { return quGownM::instance(2)->get(r)->getMF(); },
         [](int r) { return quGownM::instance(2)->get(r)->isLink(); },
         [](int r) { return quGownM::instance(2)->get(r)->isCheck(); },
         [] { return plGownCtrl::instance()->getValues().mf; },
         [] { return plGownCtrl::instance()->getValues().link; }},
        {"air", [](const std::vector<wxString>& t) { fillAir(2, t); }, plAir::instance(2), plAirCtrl::instance(),
         1, 3, [](int r) { return quAirM::instance(2)->getLine0(r); },
         [](int r) { return quAirM::instance(2)->get(r)->getMF(); },
         [](int r) { return quAirM::instance(2)->get(r)->getLink(); },
         [](int r) { return quAirM::instance(2)->get(r)->isCheck(); },
         [] { return plAirCtrl::instance()->getMF(); }, [] { return plAirCtrl::instance()->getLink(); }},
    };
    for (const Case& c : cases)
    {
        // Nothing selected: the new record goes to the top.
        c.fillColumn2({"r0", "r1", "r2", "r3", "r4", "r5"});
        // This makes column 2 active before Clear removes the selection; Add needs to know the
        // column even when no row is selected.
        quTest::selectRow(c.column, 1);
        quTest::click(c.editor, c.clearId);
        EXPECT_EQ(c.column->getSelected(), -1) << c.kind;
        // Cleared right before the click, so that the modified flag checked below can only come
        // from Add.
        quDoc_setModified(false);
        quTest::click(c.editor, c.addId);
        EXPECT_EQ(c.text(0), "") << c.kind;
        EXPECT_EQ(c.text(1), "r0") << c.kind;
        EXPECT_EQ(c.column->getSelected(), 0) << c.kind;
        EXPECT_TRUE(c.mf(0)) << c.kind;
        EXPECT_FALSE(c.link(0)) << c.kind;
        // The tick exists twice, in the record and in the list box, and the two must agree; hence
        // this check and the next.
        EXPECT_TRUE(c.check(0)) << c.kind;
        EXPECT_TRUE(c.column->isChecked(0)) << c.kind;
        EXPECT_TRUE(c.editorMF()) << c.kind;
        EXPECT_FALSE(c.editorLink()) << c.kind;
        EXPECT_TRUE(quDoc_isModified()) << c.kind;

        // Row 4 selected: the new record becomes row 5.
        c.fillColumn2({"r0", "r1", "r2", "r3", "r4", "r5"});
        quTest::selectRow(c.column, 4);
        quTest::click(c.editor, c.addId);
        // Add inserts directly after row 4: "r4" stays where it is, the empty record becomes row 5
        // and "r5" moves to row 6.
        EXPECT_EQ(c.text(5), "") << c.kind;
        EXPECT_EQ(c.text(4), "r4") << c.kind;
        EXPECT_EQ(c.text(6), "r5") << c.kind;
        EXPECT_EQ(c.column->getSelected(), 5) << c.kind;
    }
}

TEST_F(Editors, CopyInsertsTheEditorsValuesTicked)
{
    fillSurfaces(0, {"a", "b"});
    quTest::selectRow(plSurface::instance(0), 0);
    plSurfaceCtrl* editor = plSurfaceCtrl::instance();
    // Puts values into the fields without writing them to the selected record. Fields and record
    // now differ, which shows which of them Copy reads.
    editor->setVals("c0", "c1", "c2", "c3", "c4", "c5", true, false);
    quTest::click(editor, 15);
    ASSERT_EQ(quSurfaceM::instance(0)->size(), 3);
    // The copy stands after the selected row 0, at row 1, and holds the fields' "c5", while record
    // 0 keeps "a". It is ticked although record 0 was filled without a tick.
    const quSurface* copy = quSurfaceM::instance(0)->get(1);
    EXPECT_EQ(copy->getLine5(), "c5");
    EXPECT_TRUE(copy->getMF());
    EXPECT_TRUE(copy->isCheck());
    EXPECT_EQ(quSurfaceM::instance(0)->getLine0(0), "a") << "the shown values were not written back";
    EXPECT_EQ(plSurface::instance(0)->getSelected(), 1);

    // An air copy is never linked, whatever the box shows.
    fillAir(0, {"x"});
    quTest::selectRow(plAir::instance(0), 0);
    // Both boxes are ticked here, the link included, so a copy that took over the link would be
    // caught below.
    plAirCtrl::instance()->setVals("position", true, true);
    quTest::click(plAirCtrl::instance(), 2);
    EXPECT_EQ(quAirM::instance(0)->getLine0(1), "position");
    EXPECT_FALSE(quAirM::instance(0)->get(1)->getLink());
}

TEST_F(Editors, DeleteShowsTheFollowingRecordOrEmptiesTheEditor)
{
    fillGowns(3, {"a", "b", "c"});
    // Only "c" gets MF, so the ticked box after the first Del proves that the fields were loaded
    // from "c". The change goes straight to the list, hence the refresh of the column.
    quGownM::instance(3)->set(2, "c", true, false);
    plGown::instance(3)->refresh();
    plGownCtrl* editor = plGownCtrl::instance();

    quTest::selectRow(plGown::instance(3), 1);
    quTest::click(editor, 3);
    EXPECT_EQ(names(rowsOf<plGown>(3)), (std::vector<wxString>{"a", "c"}));
    // The selected index stays 1 when "b" goes; "c" has moved up into that row.
    EXPECT_EQ(plGown::instance(3)->getSelected(), 1);
    EXPECT_EQ(editor->getValues().name, "c");
    EXPECT_TRUE(editor->getValues().mf);

    quTest::click(editor, 3);
    EXPECT_EQ(names(rowsOf<plGown>(3)), (std::vector<wxString>{"a"}));
    // "c" was the last row, so no record follows it. The selection is dropped and does not fall
    // back to "a".
    EXPECT_EQ(plGown::instance(3)->getSelected(), -1);
    // The fields show what a new record gets.
    EXPECT_EQ(editor->getValues().name, "");
    EXPECT_TRUE(editor->getValues().mf);
    EXPECT_FALSE(editor->getValues().link);

    // Nothing selected: nothing happens.
    quDoc_setModified(false);
    quTest::click(editor, 3);
    EXPECT_EQ(quGownM::instance(3)->size(), 1);
    EXPECT_FALSE(quDoc_isModified());
}

TEST_F(Editors, UpAndDownAtTheEndsChangeNothing)
{
    fillAir(1, {"a", "b", "c"});
    plAirCtrl* editor = plAirCtrl::instance();

    quTest::selectRow(plAir::instance(1), 0);
    quDoc_setModified(false);
    // Id 6 is Up in the air editor and id 7 is Down. The flag is cleared once, above, so it covers
    // the attempts at both ends.
    quTest::click(editor, 6);
    EXPECT_EQ(names(rowsOf<plAir>(1)), (std::vector<wxString>{"a", "b", "c"}));
    EXPECT_EQ(plAir::instance(1)->getSelected(), 0);
    EXPECT_FALSE(quDoc_isModified());

    quTest::selectRow(plAir::instance(1), 2);
    quTest::click(editor, 7);
    EXPECT_EQ(names(rowsOf<plAir>(1)), (std::vector<wxString>{"a", "b", "c"}));
    EXPECT_EQ(plAir::instance(1)->getSelected(), 2);
    EXPECT_FALSE(quDoc_isModified());

    // A move takes the selection with it; the editor still shows the record.
    quTest::click(editor, 6);
    EXPECT_EQ(names(rowsOf<plAir>(1)), (std::vector<wxString>{"a", "c", "b"}));
    EXPECT_EQ(plAir::instance(1)->getSelected(), 1);
    EXPECT_EQ(editor->getValues().line0, "c");
    EXPECT_TRUE(quDoc_isModified());
    // Moved back, the column is as saved: nothing unsaved.
    quTest::click(editor, 7);
    EXPECT_EQ(names(rowsOf<plAir>(1)), (std::vector<wxString>{"a", "b", "c"}));
    EXPECT_EQ(plAir::instance(1)->getSelected(), 2);
    // The modified flag follows the content and not the number of actions: one move up and one
    // down restore the order a, b, c, and the flag goes off again.
    EXPECT_FALSE(quDoc_isModified());
}

TEST_F(Editors, LinkBoxCannotBeTickedOnAnOwnRecordAndUntickingMakesALinkedRecordOwn)
{
    struct Case
    {
        const char* kind;
        std::function<void()> fillOwnAndLinked; // row 0 own, row 1 linked, in column 0
        plChecklistColumn* column;
        wxWindow* editor;
        // A second box that writes to the record, such as MF or Work Order; -1 skips that check
        // for the sample editor.
        int linkId, mfLikeId;
        std::function<bool(int)> linked;
    };
    const Case cases[] = {
        {"surface",
         [] {
             fillSurfaces(0, {"own", "linked"});
             // The link is set on the record itself, because the editor offers no way to turn an
             // own record into a linked one.
             quSurfaceM::instance(0)->get(1)->setLink(true);
         },
         plSurface::instance(0), plSurfaceCtrl::instance(), 14, 13,
         [](int r) { return quSurfaceM::instance(0)->get(r)->isLink(); }},
        {"gown",
         [] {
             fillGowns(0, {"own", "linked"});
             quGownM::instance(0)->get(1)->setLink(true);
         },
         plGown::instance(0), plGownCtrl::instance(), 12, 11,
         [](int r) { return quGownM::instance(0)->get(r)->isLink(); }},
        {"air",
         [] {
             fillAir(0, {"own", "linked"});
             quAirM::instance(0)->get(1)->setLink(true);
         },
         plAir::instance(0), plAirCtrl::instance(), 11, 10,
         [](int r) { return quAirM::instance(0)->get(r)->isLink(); }},
        {"water",
         [] {
             fillPorts(0, {"own", "linked"});
             quWFIM::instance(0)->get(1)->setLink(true);
         },
         plWFI::instance(0), plWFICtrl::instance(), 12, 11,
         [](int r) { return quWFIM::instance(0)->get(r)->isLink(); }},
        {"sample",
         [] {
             fillSamples(0, {"own", "linked"});
             quSampleM::instance(0)->get(1)->setLink(true);
         },
         plSample::instance(0), plSampleCtrl::instance(), 15, -1,
         [](int r) { return quSampleM::instance(0)->get(r)->isLink(); }},
    };
    for (const Case& c : cases)
    {
        // The fill helper has already taken the opened state before the link is set. The column is
        // therefore refreshed and the state taken once more below; otherwise the linked record
        // would count as an unsaved change.
        c.fillOwnAndLinked();
        c.column->refresh();
        // Opened so: record 1 came with the link.
        quTest::asOpened();
        wxCheckBox* link = checkBox(c.editor, c.linkId);
        ASSERT_NE(link, nullptr) << c.kind;

        // An own record: the box is unticked and cannot be used; a click that
        // gets through changes nothing.
        quTest::selectRow(c.column, 0);
        EXPECT_FALSE(link->GetValue()) << c.kind;
        EXPECT_FALSE(link->IsEnabled()) << c.kind;
        quDoc_setModified(false);
        quTest::clickCheckBox(link);
        EXPECT_FALSE(c.linked(0)) << c.kind;
        EXPECT_FALSE(link->GetValue()) << c.kind;
        EXPECT_FALSE(quDoc_isModified()) << c.kind;
        // The other boxes still write.
        if (c.mfLikeId >= 0)
        {
            // Shows that the editor does react to its boxes for this record, so the unchanged
            // state above is due to the link rule and not to a record that takes no edits.
            quTest::clickCheckBox(checkBox(c.editor, c.mfLikeId));
            EXPECT_TRUE(quDoc_isModified()) << c.kind;
            EXPECT_FALSE(c.linked(0)) << c.kind;
        }

        // A linked record: the box is ticked; unticking makes it own, and then
        // it cannot be ticked again.
        quTest::selectRow(c.column, 1);
        EXPECT_TRUE(link->GetValue()) << c.kind;
        EXPECT_TRUE(link->IsEnabled()) << c.kind;
        quTest::clickCheckBox(link);
        EXPECT_FALSE(c.linked(1)) << c.kind;
        EXPECT_FALSE(link->GetValue()) << c.kind;
        EXPECT_FALSE(link->IsEnabled()) << c.kind;
        EXPECT_TRUE(quDoc_isModified()) << c.kind;
    }
}

TEST_F(Editors, ClearEmptiesTheEditorWithoutTouchingRecords)
{
    fillGowns(1, {"g"});
    quTest::selectRow(plGown::instance(1), 0);
    quTest::click(plGownCtrl::instance(), 2);
    EXPECT_EQ(plGownCtrl::instance()->getValues().name, "");
    EXPECT_EQ(plGown::instance(1)->getSelected(), -1);
    EXPECT_EQ(plGownCtrl::instance()->getRow(), -1);
    // Id 3 is Del for gowns. In the air editor further down, 3 is Clear.
    EXPECT_FALSE(plGownCtrl::instance()->FindWindow(3)->IsEnabled()) << "Del needs a record";
    EXPECT_EQ(quGownM::instance(1)->getName(0), "g");

    // The air editor lets go of its record as well: an emptied editor never
    // writes into the record still selected.
    fillAir(1, {"a"});
    quTest::selectRow(plAir::instance(1), 0);
    quTest::click(plAirCtrl::instance(), 3);
    EXPECT_EQ(plAirCtrl::instance()->getValues().line0, "");
    EXPECT_EQ(plAir::instance(1)->getSelected(), -1);
    EXPECT_EQ(plAirCtrl::instance()->getRow(), -1);
    EXPECT_EQ(quAirM::instance(1)->getLine0(0), "a");
    // Covers both halves of the test: neither the gown nor the air Clear may count as an edit.
    EXPECT_FALSE(quDoc_isModified());
    // It says so.
    EXPECT_TRUE(quTest::frame()->getStatus().StartsWith("Nothing selected")) << quTest::frame()->getStatus();
}

TEST_F(Editors, AllAndNoneTouchTheActiveColumnOnly)
{
    for (int c = 0; c < 4; ++c)
    {
        fillGowns(c, {"a", "b"});
        // After the last round all four columns are filled and ticked, so a None that reached
        // beyond its own column would show.
        plGown::checkAllColumns(true);
    }
    quTest::selectRow(plGown::instance(2), 0);
    // Id 8 is None. Selecting a row of column 2 made that column active, so only its two rows lose
    // their ticks, in the records and in the list box.
    quTest::click(plGownCtrl::instance(), 8);
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 2; ++row)
        {
            EXPECT_EQ(quGownM::instance(c)->get(row)->isCheck(), c != 2) << c;
            EXPECT_EQ(plGown::instance(c)->isChecked(row), c != 2) << c;
        }
    quTest::click(plGownCtrl::instance(), 7);
    EXPECT_TRUE(quGownM::instance(2)->get(1)->isCheck());
    EXPECT_TRUE(plGown::instance(2)->isChecked(1));
    EXPECT_TRUE(quDoc_isModified()) << "ticks are saved with the protocol";
}

TEST_F(Editors, SortOrdersByNameAscendingThenDescending)
{
    fillGowns(0, {"b", "B", "a"});
    quTest::selectRow(plGown::instance(0), 0);
    plGownCtrl* editor = plGownCtrl::instance();
    quTest::click(editor, plGownCtrl::ID_ALPHA);
    // The comparison is by character code, so capitals come before small letters: B, then a, then
    // b. A sort that ignored case would put "a" first.
    EXPECT_EQ(names(rowsOf<plGown>(0)), (std::vector<wxString>{"B", "a", "b"}));
    // The same button turns the order round on its second click, which gives b, a, B.
    quTest::click(editor, plGownCtrl::ID_ALPHA);
    EXPECT_EQ(names(rowsOf<plGown>(0)), (std::vector<wxString>{"b", "a", "B"}));
    EXPECT_TRUE(quDoc_isModified());
}

TEST_F(Editors, WaterTypeAndWorkOrder)
{
    fillPorts(0, {"P1", "P2"});
    quTest::frame()->setNotebookPage(3);
    quTest::selectRow(plWFI::instance(0), 1);
    plWFICtrl* editor = plWFICtrl::instance();
    EXPECT_EQ(editor->getValues().type, 1);
    quTest::chooseItem(editor->FindWindow(1), 2); // "Clean Steam"
    EXPECT_EQ(quWFIM::instance(0)->getUtilSampleType(1), 2);

    // fillPorts() gives each port a work order, so one click takes it away from the selected row
    // 1, "P2".
    quTest::clickCheckBox(checkBox(editor, 11));
    EXPECT_FALSE(quWFIM::instance(0)->getWorkOrder(1));

    // With nothing selected the box starts no port and changes none: the
    // port typed next gets it.
    quTest::click(editor, 4); // "Clear"
    // Clear left the box unticked, as for a new port, so this click ticks it. No record holds the
    // editor now: "P2" stays without a work order and "P1" keeps its own.
    quTest::clickCheckBox(checkBox(editor, 11));
    ASSERT_EQ(quWFIM::instance(0)->size(), 2);
    EXPECT_FALSE(quWFIM::instance(0)->getWorkOrder(1));
    EXPECT_TRUE(quWFIM::instance(0)->getWorkOrder(0));
    quTest::typeText(editor->FindWindow(0), "P0");
    ASSERT_EQ(quWFIM::instance(0)->size(), 3);
    // With nothing selected the port goes to row 0, and it carries the work order ticked before it
    // existed.
    EXPECT_EQ(quWFIM::instance(0)->getPort(0), "P0");
    EXPECT_TRUE(quWFIM::instance(0)->getWorkOrder(0));
}

TEST_F(Editors, WaterAddShowsTheNewPortAndEditsGoThere)
{
    fillPorts(1, {"Old port"});
    quTest::frame()->setNotebookPage(3);
    quTest::selectRow(plWFI::instance(1), 0);
    plWFICtrl* editor = plWFICtrl::instance();
    quTest::click(editor, 2);

    ASSERT_EQ(quWFIM::instance(1)->size(), 2);
    // The pointer is kept while text is typed further down, and it reads the new text there
    // because the edit changes this record in place.
    const quWFI* added = quWFIM::instance(1)->get(1);
    EXPECT_EQ(added->getPort(), "");
    // Type 0 and no work order, although the selected "Old port" has type 1 and a work order: Add
    // takes nothing from the port selected.
    EXPECT_EQ(added->getUtilSampleType(), 0);
    EXPECT_FALSE(added->isWorkOrder());
    EXPECT_FALSE(added->isLink());
    EXPECT_TRUE(added->isCheck());
    EXPECT_EQ(plWFI::instance(1)->getSelected(), 1);
    // The editor shows the record selected: the new port.
    EXPECT_EQ(editor->getValues().port, "");
    EXPECT_EQ(editor->getValues().type, 0);
    EXPECT_FALSE(editor->getWorkOrder());

    quTest::typeText(editor->FindWindow(0), "New port");
    EXPECT_EQ(added->getPort(), "New port");
    EXPECT_EQ(added->getUtilSampleType(), 0);
    EXPECT_EQ(plWFI::instance(1)->getListBox()->GetString(1), "New port");
    EXPECT_EQ(quWFIM::instance(1)->getPort(0), "Old port");
    EXPECT_EQ(quWFIM::instance(1)->getUtilSampleType(0), 1);
}

TEST_F(Editors, WaterClearAndDeleteOfTheLastPortTickWorkOrder)
{
    fillPorts(0, {"P"});
    quTest::frame()->setNotebookPage(3);
    plWFICtrl* editor = plWFICtrl::instance();
    quTest::selectRow(plWFI::instance(0), 0);
    // Each value differs from a new port's, so Clear has to reset all four fields to pass.
    editor->setVals("shown", 3, true, true);
    quTest::click(editor, 4);
    // The values of a new port: no work order, like Add.
    EXPECT_EQ(editor->getValues().port, "");
    EXPECT_EQ(editor->getValues().type, 0);
    EXPECT_FALSE(editor->getWorkOrder());
    EXPECT_FALSE(editor->getLink());

    quTest::selectRow(plWFI::instance(0), 0);
    // The record still has the work order from fillPorts(): neither setVals() nor Clear wrote into
    // it.
    EXPECT_TRUE(editor->getWorkOrder());
    quTest::click(editor, 5);
    EXPECT_EQ(quWFIM::instance(0)->size(), 0);
    // Deleting the only port leaves the list empty and the fields at a new port's values, where
    // the box is unticked.
    EXPECT_FALSE(editor->getWorkOrder());
    EXPECT_EQ(plWFI::instance(0)->getSelected(), -1);
}

TEST_F(Editors, SampleNumbers)
{
    fillSamples(2, {"s0"});
    quTest::frame()->setNotebookPage(4);
    quTest::selectRow(plSample::instance(2), 0);
    plSampleCtrl* editor = plSampleCtrl::instance();
    EXPECT_EQ(editor->getNumber(), 4);
    EXPECT_EQ(editor->getDeptChoice(), 1);

    quTest::spinTo(editor->FindWindow(3), 7);
    EXPECT_EQ(quSampleM::instance(2)->get(0)->getNumber(), 7);
    // Id 13 is the storage choice, and id 1, used next, is the lot field. Both write to the
    // selected sample at once, as the number did.
    quTest::chooseItem(editor->FindWindow(13), 0);
    EXPECT_EQ(quSampleM::instance(2)->get(0)->getStorage(), 0);
    quTest::typeText(editor->FindWindow(1), "Lot 9");
    EXPECT_EQ(quSampleM::instance(2)->get(0)->getLot(), "Lot 9");
    // The sample is this protocol's own: "Link" cannot make it a linked one.
    quTest::clickCheckBox(checkBox(editor, 15));
    EXPECT_FALSE(quSampleM::instance(2)->get(0)->isLink());

    // A new sample has one label, and the editor shows it.
    quTest::click(editor, 4);
    ASSERT_EQ(quSampleM::instance(2)->size(), 2);
    EXPECT_EQ(quSampleM::instance(2)->get(1)->getNumber(), 1);
    EXPECT_EQ(quSampleM::instance(2)->get(1)->getDept(), 0);
    EXPECT_EQ(plSample::instance(2)->getSelected(), 1);
    EXPECT_EQ(editor->getNumber(), 1);
    // The new sample's number 1 went to row 1 only; showing it in the spin control did not change
    // the 7 of the first.
    EXPECT_EQ(quSampleM::instance(2)->get(0)->getNumber(), 7);

    // "Clear" and "Del" of the last sample show a new sample: one label.
    quTest::click(editor, 6);
    EXPECT_EQ(editor->getNumber(), 1);
    EXPECT_EQ(editor->getValues().line0, "");
    EXPECT_EQ(plSample::instance(2)->getSelected(), -1);
    quTest::selectRow(plSample::instance(2), 0);
    EXPECT_EQ(editor->getNumber(), 7);
    // Two clicks for two samples: the first deletes "s0", the new sample moves up into row 0 and
    // is selected, and the second deletes that one too.
    quTest::click(editor, 7);
    quTest::click(editor, 7);
    EXPECT_EQ(editor->getNumber(), 1);
    EXPECT_EQ(editor->getDeptChoice(), 0);
    EXPECT_FALSE(editor->getLink());
}

TEST_F(Editors, CreateInstanceReplacesTheEditorInItsPlace)
{
    // Kept only to compare addresses; it is not used to reach the editor once the new one has been
    // created.
    plAirCtrl* before = plAirCtrl::instance();
    plAirCtrl* after = plAirCtrl::createInstance(quTest::frame()->getLeftColumn());
    // Lets pending events run before the editor column is looked at.
    quTest::yield();
    EXPECT_NE(after, before);
    EXPECT_EQ(plAirCtrl::instance(), after);
    wxSizer* column = quTest::frame()->getEditorColumn();
    EXPECT_EQ(column->GetItem(size_t(3))->GetWindow(), after);

    // Page 2 belongs to the air editor. Filling a column and selecting a row afterwards proves
    // that selections now reach the new editor and not just that it stands in the right place.
    quTest::frame()->setNotebookPage(2);
    EXPECT_TRUE(after->IsShown());
    fillAir(0, {"shown"});
    quTest::selectRow(plAir::instance(0), 0);
    EXPECT_EQ(after->getValues().line0, "shown");
}
