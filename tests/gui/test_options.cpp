// The options page, on the running main window.
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "labels/quPrintM.h"
#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "panelTestHelpers.h"
#include "panels/plPaper.h"
#include "print/quDialogs.h"

namespace
{
// Every window of type W below `parent`, in creation order.
template <class W>
std::vector<W*> windowsOf(wxWindow* parent)
{
    // Walks depth first: a match goes into the list before the matches nested below it, and the
    // search also enters windows that match. Tests pick controls by position, such as
    // windowsOf<wxChoice>(m_page)[1], so creating controls on the page in another order changes
    // what they get.
    std::vector<W*> found;
    for (wxWindow* child : parent->GetChildren())
    {
        if (W* window = dynamic_cast<W*>(child))
            found.push_back(window);
        for (W* inner : windowsOf<W>(child))
            found.push_back(inner);
    }
    return found;
}

// Returns the first match in the order of windowsOf, or null if there is none. GetLabelText drops
// the "&" of a mnemonic, so callers pass the plain caption. W matters as much as the label: "Extra
// Plates" is both a wxStaticBox and a wxCheckBox on this page.
template <class W>
W* labelled(wxWindow* parent, const wxString& label)
{
    for (W* window : windowsOf<W>(parent))
        if (window->GetLabelText() == label)
            return window;
    return nullptr;
}

// Null both when no window has this id and when the window that has it is not a spin control, so
// one null check covers the two cases.
wxSpinCtrl* spin(wxWindow* page, int id)
{
    return dynamic_cast<wxSpinCtrl*>(page->FindWindow(id));
}

wxArrayString itemsOf(wxChoice* choice)
{
    return choice->GetStrings();
}

wxDateTime day(int d, wxDateTime::Month m, int y)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), m, y);
}

// A user edit of a control: the value changes and the control says so.
void userEdit(wxWindow* control)
{
    // The order of the casts decides how the edit is made. Check boxes and spins are finished in
    // their own branches and return; a choice or a text field only fills in the shared event,
    // which is sent at the end.
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
    {
        quTest::clickCheckBox(box);
        return;
    }
    wxCommandEvent event;
    if (auto* spinCtrl = dynamic_cast<wxSpinCtrl*>(control))
    {
        // SetValue changes the number without sending wxEVT_SPINCTRL, so the event a user's click
        // would cause is built by hand. It carries the value read back from the control, which is
        // the one kept after clamping to the range.
        spinCtrl->SetValue(spinCtrl->GetValue() + 1);
        wxSpinEvent spinEvent(wxEVT_SPINCTRL, control->GetId());
        spinEvent.SetEventObject(control);
        spinEvent.SetInt(spinCtrl->GetValue());
        control->GetEventHandler()->ProcessEvent(spinEvent);
        return;
    }
    if (auto* choice = dynamic_cast<wxChoice*>(control))
    {
        // Selecting from code sends no event either. Index 1 exists in each choice of this page,
        // and it differs from the first item, which is what a reset leaves in the stored choice.
        choice->SetSelection(1);
        event.SetEventType(wxEVT_CHOICE);
        event.SetInt(1);
    }
    else if (auto* text = dynamic_cast<wxTextCtrl*>(control))
    {
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the handler sees exactly one
        // event, the one sent below.
        text->ChangeValue("typed");
        event.SetEventType(wxEVT_TEXT);
    }
    event.SetId(control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Runs each test against the one plOptions page of the main window. The dialog hooks are taken out
// when the fixture is constructed and put back in TearDown, so a test that opens a dialog has to
// install its own answer through recordMessages or chooseLink.
class Options : public quTest::PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        m_page = plOptions::instance();
        ASSERT_NE(m_page, nullptr);
        // useDefaultVals leaves the link path alone, so it is emptied here; otherwise a path set
        // by one test could reach the next.
        m_page->setLink0("");
        quTest::frame()->setNotebookPage(6);
    }
    void TearDown() override
    {
        // The hooks go back before the base class cleans up, so that its cleanup no longer runs
        // with the lambdas of this test.
        quDialog_setFileHook(m_savedFile);
        quDialog_setMessageHook(m_savedMessage);
        PanelTest::TearDown();
    }

    // Messages shown to the user, as "caption: message".
    void recordMessages()
    {
        // The vector is shared between the hook and the fixture, because the hook is a copy of the
        // lambda that may outlive this call. The fixture reads through its own pointer what the
        // hook appends.
        auto messages = std::make_shared<std::vector<wxString>>();
        quDialog_setMessageHook([messages](const wxString& message, const wxString& caption, long, wxWindow*) {
            messages->push_back(caption + ": " + message);
            return int(wxOK);
        });
        m_messages = messages;
    }
    // A test that never called recordMessages gets an empty list instead of a null dereference.
    std::vector<wxString> messages() const { return m_messages ? *m_messages : std::vector<wxString>(); }

    // The link chooser answers `path` (empty: cancelled); `parent`, when
    // given, receives the dialog's parent.
    void chooseLink(const wxString& path, wxWindow** parent = nullptr)
    {
        // The path is captured by value, so a temporary may be passed. `parent` is a raw pointer
        // that the hook writes through later, so the caller's variable must live until the dialog
        // has been answered. Returning false stands for Cancel.
        quDialog_setFileHook([path, parent](wxFileDialog& dialog, wxString& chosen) {
            EXPECT_EQ(dialog.GetMessage(), "Load link protocol");
            if (parent)
                *parent = dialog.GetParent();
            chosen = path;
            return !path.empty();
        });
    }

    plOptions* m_page = nullptr;
    // These initialisers run before SetUp. Installing a null hook returns the one in place until
    // then, so a single call both removes it and keeps it for TearDown.
    quFileDialogHook m_savedFile = quDialog_setFileHook(nullptr);
    quMessageHook m_savedMessage = quDialog_setMessageHook(nullptr);
    std::shared_ptr<std::vector<wxString>> m_messages;
};
} // namespace

// Index 6 is relied on elsewhere in this fixture: SetUp shows that page, and the last test expects
// it back from a saved protocol. Unlike the WFI page at index 3, this page has no record editor,
// hence EDITOR_NONE.
TEST_F(Options, IsTheOptionsTabOfTheNotebook)
{
    EXPECT_EQ(quTest::frame()->getNotebook()->GetPage(6), m_page);
    EXPECT_EQ(quTest::frame()->getCurrentEditor(), quFrame::EDITOR_NONE);
}

TEST_F(Options, ControlsCaptionsAndIds)
{
    const char* groups[] = {"Date", "Extra Plates", "Check", "Uncheck", "WFI",
                            "Autoclave", "Generic Samples", "Repeat All Labels", "Link"};
    for (const char* group : groups)
        EXPECT_NE(labelled<wxStaticBox>(m_page, group), nullptr) << group;
    const char* captions[] = {"Date Orient", "Extra Air", "Extra Gown", "RGlove", "RGoggle",
                              "Anaerobes", "WO#", "Code", "Exp Date", "Repeat Times"};
    for (const char* caption : captions)
        EXPECT_NE(labelled<wxStaticText>(m_page, caption), nullptr) << caption;
    const char* boxes[] = {"No Day", "No Month", "No Date", "MediaFill", "Extra Plates",
                           "Sterilization Date", "Repeat On New Page"};
    for (const char* box : boxes)
        EXPECT_NE(labelled<wxCheckBox>(m_page, box), nullptr) << box;
    EXPECT_EQ(labelled<wxCheckBox>(m_page, "No Month")->GetId(), 200);
    EXPECT_EQ(labelled<wxCheckBox>(m_page, "Extra Plates")->GetId(), 215);
    EXPECT_EQ(labelled<wxCheckBox>(m_page, "Repeat On New Page")->GetId(), 222);

    // Each button with its own letter for Alt.
    struct Button { int id; const char* label; };
    // The "&" marks the Alt letter, and the eleven letters differ: V, S, G, I, Y, C, W, R, 8, L
    // and N. A new button needs one that is still free. The check below uses GetLabel, which keeps
    // the "&", so a moved mnemonic fails the test.
    const Button buttons[] = {{207, "E&verything"},   {208, "All &Surfaces"},  {209, "All &Gowns"},
                              {210, "All A&ir"},      {211, "Ever&ything"},    {212, "All Surfa&ces"},
                              {213, "All Go&wns"},    {214, "All Ai&r"},       {220, "2&8 Days Later"},
                              {224, "&Link"},         {225, "U&nlink"}};
    for (const Button& button : buttons)
    {
        wxWindow* window = m_page->FindWindow(button.id);
        ASSERT_NE(dynamic_cast<wxButton*>(window), nullptr) << button.id;
        EXPECT_EQ(window->GetLabel(), button.label) << button.id;
        EXPECT_FALSE(window->GetToolTipText().empty()) << button.id;
    }

    // These ids are spins with the range 0 to 100. The upper bound is also what a too large number
    // in a protocol file is cut down to, as OutOfRangeChoiceReadsAsFirstItem shows.
    for (int id : {203, 204, 205, 206, 219, 221, 223})
    {
        wxSpinCtrl* control = spin(m_page, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->GetMin(), 0) << id;
        EXPECT_EQ(control->GetMax(), 100) << id;
    }
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(m_page->FindWindow(216)), nullptr);
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(m_page->FindWindow(217)), nullptr);

    // The position in this list is what other tests use to reach a choice: 0 is the date
    // orientation, 1 is None/Doubles/Exclusive, and 2 and 3 are the two Labels/Pages choices. The
    // items are compared in order because the selected index, not the text, is what getters and
    // setters exchange.
    std::vector<wxChoice*> choices = windowsOf<wxChoice>(m_page);
    ASSERT_EQ(choices.size(), 4u);
    const std::vector<std::vector<wxString>> items = {
        {"Horizontal NE", "Horizontal NW", "Horizontal SW", "Horizontal SE", "Vertical E"},
        {"None", "Doubles", "Exclusive"},
        {"Labels", "Pages"},
        {"Labels", "Pages"}};
    for (size_t i = 0; i < items.size(); ++i)
    {
        wxArrayString shown = itemsOf(choices[i]);
        EXPECT_EQ(std::vector<wxString>(shown.begin(), shown.end()), items[i]) << i;
    }

    // The link path is found as the last text field created on the page, so a text field added
    // after it would be checked in its place.
    std::vector<wxTextCtrl*> texts = windowsOf<wxTextCtrl>(m_page);
    wxTextCtrl* link = texts.back();
    EXPECT_FALSE(link->IsEnabled()) << "the link path is shown, not edited";
}

TEST_F(Options, ValuesAfterConstructionAndAfterReset)
{
    // A second page on a frame of its own shows the state straight after construction, which the
    // shared page no longer has. Constructing it must not replace plOptions::instance(), which the
    // free functions and the other tests go on using.
    wxFrame* host = new wxFrame(nullptr, wxID_ANY, "host");
    plOptions* page = new plOptions(host);
    EXPECT_NE(page, plOptions::instance());
    const wxDateTime today = wxDateTime::Today();

    EXPECT_EQ(page->getDate(), today);
    EXPECT_EQ(page->getAutoclaveExpDate(), today + wxDateSpan::Days(28));
    EXPECT_EQ(page->getDateOrientChoice(), 0);
    EXPECT_EQ(page->getAnaerobeChoice(), 0);
    // Construction and reset differ here: a new page has Extra Plates unticked, while
    // useDefaultVals below ticks it.
    EXPECT_FALSE(page->getExtra());
    EXPECT_FALSE(page->getNoDay());
    EXPECT_FALSE(page->getMediaFill());
    for (int value : {page->getExtraAirs(), page->getExtraGowns(), page->getRandomGloves(),
                      page->getRandomGoggles(), page->getAutoclaveLabelNum(), page->getGenericSampleNum(),
                      page->getRepeatNumTimes()})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(page->getLink0(), "");
    EXPECT_EQ(page->getWO(), "");

    // Change everything, then reset.
    page->setDate(day(10, wxDateTime::Mar, 2024));
    // Nearly all numbers set here differ from zero and from one another where they are counts (1
    // to 7), so a value the reset misses shows up as itself in the failure message.
    page->setAutoclaveExpDate(day(1, wxDateTime::May, 2024));
    page->setDateOrientChoice(4);
    page->setLink0("Protocols/A/B.xml");
    page->setNoDay(true);
    page->setNoMonth(true);
    page->setNoDate(true);
    page->setMediaFill(true);
    page->setExtraGowns(1);
    page->setExtraAirs(2);
    page->setRandomGloves(3);
    page->setRandomGoggles(4);
    page->setAnaerobeChoice(2);
    page->setAutoclaveLabelNum(5);
    page->setAutoclaveLabelMode(1);
    page->setAutoclaveSterDate(true);
    page->setAutoclaveCode("AC");
    page->setWO("WO-1");
    page->setRepeatNumTimes(6);
    page->setRepeatOnNewPage(true);
    page->setGenericSampleChoice(1);
    page->setGenericSampleNum(7);

    // The reset covers the flags, counts, codes and modes, but not the two dates, the date
    // orientation or the link path. Code that wants a blank page has to clear those itself, as
    // SetUp does with the link.
    page->useDefaultVals();

    EXPECT_TRUE(page->getExtra());
    EXPECT_FALSE(page->getNoDay());
    EXPECT_FALSE(page->getNoMonth());
    EXPECT_FALSE(page->getNoDate());
    EXPECT_FALSE(page->getMediaFill());
    EXPECT_EQ(page->getAnaerobeChoice(), 0);
    EXPECT_FALSE(page->anaerobeDoubles());
    EXPECT_FALSE(page->anaerobeExclusive());
    for (int value : {page->getExtraAirs(), page->getExtraGowns(), page->getRandomGloves(),
                      page->getRandomGoggles(), page->getAutoclaveLabelNum(), page->getGenericSampleNum(),
                      page->getRepeatNumTimes(), page->getAutoclaveLabelMode(), page->getGenericSampleChoice()})
        EXPECT_EQ(value, 0);
    EXPECT_FALSE(page->shouldAutoclaveSterDate());
    EXPECT_FALSE(page->shouldRepeatOnNewPage());
    EXPECT_EQ(page->getAutoclaveCode(), "");
    EXPECT_EQ(page->getWO(), "");
    // Left alone by the reset.
    EXPECT_EQ(page->getDate(), day(10, wxDateTime::Mar, 2024));
    EXPECT_EQ(page->getAutoclaveExpDate(), day(1, wxDateTime::May, 2024));
    EXPECT_EQ(page->getDateOrientChoice(), 4);
    EXPECT_EQ(page->getLink0(), "Protocols/A/B.xml");
    // Destroying the frame also destroys the page, which is its child and must not be deleted
    // separately.
    host->Destroy();
}

TEST_F(Options, FreeFormsReadThePage)
{
    // The plOptions_ functions take no page argument, so the values are set on the shared instance
    // and read back through them. Anaerobe choice 1 is "Doubles": anaerobeDoubles is then true and
    // anaerobeExclusive false, since one index stands behind both.
    m_page->setRepeatNumTimes(4);
    m_page->setAnaerobeChoice(1);
    m_page->setWO("12345");
    m_page->setDateOrientChoice(3);
    m_page->setAutoclaveLabelNum(9);
    EXPECT_EQ(plOptions_getRepeatNumTimes(), 4);
    EXPECT_TRUE(plOptions_anaerobeDoubles());
    EXPECT_FALSE(plOptions_anaerobeExclusive());
    EXPECT_EQ(plOptions_getWO(), "12345");
    EXPECT_EQ(plOptions_getDateOrientChoice(), 3);
    EXPECT_EQ(plOptions_getAutoclaveNum(), 9);
    EXPECT_TRUE(plOptions_getExtra());
    // Put back by hand, because useDefaultVals does not touch the date orientation and the page
    // lives on into the next tests.
    m_page->setDateOrientChoice(0);
}

TEST_F(Options, TwentyEightDaysLaterIsFourWeeksNotAMonth)
{
    struct Case { wxDateTime sampled, expires; };
    // The second and third cases tell 28 days from a month: 31 January 2024 would give 29 February
    // in that leap year, and 15 December would give 15 January instead of the 12th. In 2025 both
    // ways end on 28 February, so the first case only checks the step across the month's end.
    const Case cases[] = {
        {day(31, wxDateTime::Jan, 2025), day(28, wxDateTime::Feb, 2025)},
        {day(31, wxDateTime::Jan, 2024), day(28, wxDateTime::Feb, 2024)},
        {day(15, wxDateTime::Dec, 2024), day(12, wxDateTime::Jan, 2025)},
    };
    for (const Case& c : cases)
    {
        m_page->setDate(c.sampled);
        quTest::click(m_page, plOptions::ID_28_DAYS_LATER);
        EXPECT_EQ(m_page->getAutoclaveExpDate().FormatISODate(), c.expires.FormatISODate());
    }
    // The sampling date is not part of the reset, so it is set back to today for the tests that
    // follow.
    m_page->setDate(wxDateTime::Today());
    EXPECT_FALSE(quDoc_isModified()) << "the dates are not stored in the protocol";
}

TEST_F(Options, MissingKeysReadAsTheirDefaults)
{
    TiXmlDocument doc;
    ASSERT_TRUE(quTest::parse(doc, "<quSample><options>"
                                   "<no_month val=\"0\"/><no_date val=\"0\"/><media_fill val=\"0\"/>"
                                   "<extra_airs val=\"2\"/><extra val=\"0\"/><repeat_times val=\"5\"/>"
                                   "<repeat_new_page val=\"0\"/>"
                                   "</options></quSample>"));
    // Each of these is set to something other than its missing-key value, so a loader that skipped
    // an absent key would leave 5, 4, "old.xml" or page 2 behind and fail. Absent flags read as
    // set, absent numbers as 0 and an absent link as empty.
    m_page->setNoDay(false);
    m_page->setExtraGowns(5);
    m_page->setRandomGloves(4);
    m_page->setLink0("old.xml");
    quTest::frame()->setNotebookPage(2);

    EXPECT_TRUE(m_page->createXml(doc.RootElement()));

    EXPECT_TRUE(m_page->getNoDay()) << "a missing flag reads as set";
    EXPECT_EQ(m_page->getExtraGowns(), 0);
    EXPECT_EQ(m_page->getRandomGloves(), 0);
    EXPECT_FALSE(m_page->getNoMonth());
    EXPECT_FALSE(m_page->getMediaFill());
    EXPECT_EQ(m_page->getExtraAirs(), 2);
    EXPECT_FALSE(m_page->getExtra());
    EXPECT_EQ(m_page->getRepeatNumTimes(), 5);
    EXPECT_EQ(m_page->getLink0(), "");
    EXPECT_EQ(quTest::frame()->getNotebookPage(), 0) << "a missing page reads as page 0";
    EXPECT_FALSE(quDoc_isModified()) << "loading is not an edit";
}

TEST_F(Options, NoOptionsElementChangesNothing)
{
    TiXmlDocument doc;
    ASSERT_TRUE(quTest::parse(doc, "<quSample><quGown0/></quSample>"));
    // The false result separates "no options here" from "options with keys missing", which the
    // test above shows overwriting the page. Without the element, or with a null root, the values
    // set here must survive unchanged.
    m_page->setNoDay(true);
    m_page->setRepeatNumTimes(2);
    m_page->setLink0("kept.xml");
    EXPECT_FALSE(m_page->createXml(doc.RootElement()));
    EXPECT_FALSE(m_page->createXml(nullptr));
    EXPECT_TRUE(m_page->getNoDay());
    EXPECT_EQ(m_page->getRepeatNumTimes(), 2);
    EXPECT_EQ(m_page->getLink0(), "kept.xml");
}

TEST_F(Options, WrittenInKeyOrderAndReadBack)
{
    TiXmlElement root("quSample");
    // An element is already there, so the test can see that writeXml appends: the options are
    // expected as the last child, after the records.
    root.InsertEndChild(TiXmlElement("quGown0"));
    m_page->setRepeatNumTimes(3);
    m_page->setNoMonth(true);
    m_page->setExtraAirs(7);
    m_page->setAnaerobeChoice(2);
    m_page->setExtra(false);
    m_page->setRepeatOnNewPage(true);
    m_page->setLink0("Protocols/Area/Other.xml");
    quTest::frame()->setNotebookPage(3);

    plOptions_writeXml(root);

    TiXmlElement* options = root.LastChild()->ToElement();
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(options->Value(), "options");
    std::vector<std::string> keys;
    for (TiXmlElement* key = options->FirstChildElement(); key; key = key->NextSiblingElement())
        keys.push_back(key->Value());
    // The order is part of what is checked, not just the set of keys, so a new key has to be added
    // here at the place where it is written. Dates, date orientation, autoclave and generic sample
    // values have no key and are not saved.
    const std::vector<std::string> order = {
        "no_day",         "no_month",     "no_date",        "media_fill",      "extra_gowns",
        "extra_airs",     "random_gloves", "random_goggles", "anaerobe_choice", "extra",
        "repeat_times",   "repeat_new_page", "notebook_page", "paper_choice",  "link_0"};
    EXPECT_EQ(keys, order);
    EXPECT_STREQ(options->FirstChildElement("repeat_times")->Attribute("val"), "3");
    EXPECT_STREQ(options->FirstChildElement("no_month")->Attribute("val"), "1");
    EXPECT_STREQ(options->FirstChildElement("notebook_page")->Attribute("val"), "3");

    // The page is cleared so that what is read next can only come from the XML. The link needs its
    // own call because the reset keeps it, and the notebook moves off page 3 for the same reason.
    m_page->useDefaultVals();
    m_page->setLink0("");
    quTest::frame()->setNotebookPage(0);
    ASSERT_EQ(m_page->getRepeatNumTimes(), 0);

    EXPECT_TRUE(plOptions_createXml(&root));
    EXPECT_EQ(m_page->getRepeatNumTimes(), 3);
    EXPECT_TRUE(m_page->getNoMonth());
    EXPECT_FALSE(m_page->getNoDay());
    EXPECT_EQ(m_page->getExtraAirs(), 7);
    EXPECT_EQ(m_page->getAnaerobeChoice(), 2);
    EXPECT_FALSE(m_page->getExtra());
    EXPECT_TRUE(m_page->shouldRepeatOnNewPage());
    EXPECT_EQ(m_page->getLink0(), "Protocols/Area/Other.xml");
    EXPECT_EQ(quTest::frame()->getNotebookPage(), 3);
    // Loading really switches the notebook: page 3 brings its record editor with it, not only its
    // number.
    EXPECT_EQ(quTest::frame()->getCurrentEditor(), quFrame::EDITOR_WFI);
}

TEST_F(Options, OutOfRangeChoiceReadsAsFirstItem)
{
    TiXmlDocument doc;
    ASSERT_TRUE(quTest::parse(doc, "<quSample><options><anaerobe_choice val=\"9\"/>"
                                   "<repeat_times val=\"250\"/></options></quSample>"));
    // Starting from 1 makes the result 0 meaningful. The choice has the indexes 0 to 2, so 9 falls
    // back to the first item, whereas the spin clamps 250 to its maximum of 100.
    m_page->setAnaerobeChoice(1);
    EXPECT_TRUE(m_page->createXml(doc.RootElement()));
    EXPECT_EQ(m_page->getAnaerobeChoice(), 0);
    EXPECT_EQ(m_page->getRepeatNumTimes(), 100) << "the spin keeps to its range";
}

TEST_F(Options, UserEditsOfStoredOptionsMarkTheDocument)
{
    // These controls have a key in the options element, so an edit must mark the protocol as
    // modified. The single choice is the one with None, Doubles and Exclusive. A control that
    // becomes stored has to move here from the list further down.
    std::vector<wxWindow*> stored = {labelled<wxCheckBox>(m_page, "No Day"),
                                     labelled<wxCheckBox>(m_page, "No Month"),
                                     labelled<wxCheckBox>(m_page, "No Date"),
                                     labelled<wxCheckBox>(m_page, "MediaFill"),
                                     labelled<wxCheckBox>(m_page, "Extra Plates"),
                                     labelled<wxCheckBox>(m_page, "Repeat On New Page"),
                                     spin(m_page, 203), spin(m_page, 204), spin(m_page, 205),
                                     spin(m_page, 206), spin(m_page, 221),
                                     windowsOf<wxChoice>(m_page)[1]};
    for (wxWindow* control : stored)
    {
        ASSERT_NE(control, nullptr);
        // What the page shows is what the file holds.
        quDoc_setModified(false);
        // Clean state is restored for each control. Otherwise the first edit would leave the
        // document modified and every later control would pass without having done anything.
        quDoc_markClean();
        userEdit(control);
        EXPECT_TRUE(quDoc_isModified()) << control->GetLabel() << " id " << control->GetId();
    }

    // These have no key in the file. Marking the document for them would ask the user to save a
    // change that saving cannot keep.
    std::vector<wxWindow*> notStored = {labelled<wxCheckBox>(m_page, "Sterilization Date"),
                                        spin(m_page, 219), spin(m_page, 223),
                                        m_page->FindWindow(216), m_page->FindWindow(217),
                                        windowsOf<wxChoice>(m_page)[0], windowsOf<wxChoice>(m_page)[2]};
    for (wxWindow* control : notStored)
    {
        ASSERT_NE(control, nullptr);
        // What the page shows is what the file holds.
        quDoc_setModified(false);
        quDoc_markClean();
        userEdit(control);
        EXPECT_FALSE(quDoc_isModified()) << control->GetLabel() << " id " << control->GetId();
    }

    // Values set by the program are not edits.
    quDoc_setModified(false);
    m_page->setNoDay(true);
    m_page->setRepeatNumTimes(9);
    m_page->setAnaerobeChoice(2);
    m_page->useDefaultVals();
    TiXmlElement root("quSample");
    m_page->writeXml(root);
    m_page->createXml(&root);
    // Pending events are handled before the check, so a change event that a setter had queued
    // would still be noticed.
    quTest::yield();
    EXPECT_FALSE(quDoc_isModified());
}

namespace
{
struct TickPattern
{
    // Every column of every kind holds two records: the placeholder, ticked,
    // then a new record, not ticked.
    static void apply()
    {
        // Expects a freshly reset document, in which each column holds just its placeholder. The
        // index -1 appends, so the placeholder stays row 0 and the new record becomes row 1; the
        // setCheck calls then tick row 0 alone.
        for (int c = 0; c < 4; ++c)
        {
            quSurfaceM::instance(c)->createSurface(-1, "s", "", "", "", "", "", true, false, false);
            quGownM::instance(c)->add(-1, "g", false, false, false);
            quAirM::instance(c)->createAir(-1, "a", false, false);
            quWFIM::instance(c)->add(-1, "w", 0, true, false, false);
            quSampleM::instance(c)->createSample(-1, "x", "", "", 0, 0, 1, false, false);
            quSurfaceM::instance(c)->setCheck(0, true);
            quGownM::instance(c)->setCheck(0, true);
            quAirM::instance(c)->setCheck(0, true);
            quWFIM::instance(c)->setCheck(0, true);
            quSampleM::instance(c)->setCheck(0, true);
        }
        // The records were changed behind the pages' backs, so the checklists are rebuilt from
        // them. Without this, rows and records would disagree in ticks().
        plSurface_refresh();
        plGown_refresh();
        plAir_refresh();
        plWFI_refresh();
        plSample_refresh();
    }
};

// Ticks of one kind as rows and as record flags: "10" per column when the
// pattern is untouched, "11" all ticked, "00" all cleared.
template <class Column, class List>
std::string ticks()
{
    std::string shown;
    for (int c = 0; c < 4; ++c)
    {
        std::string rows, records;
        for (int row = 0; row < 2; ++row)
        {
            // The row on screen and the flag in the record are read separately, since a button
            // could change one and forget the other.
            rows += Column::instance(c)->isChecked(row) ? '1' : '0';
            records += List::instance(c)->get(row)->isCheck() ? '1' : '0';
        }
        // A disagreement is shown as both halves, such as "11/10" for rows ticked but a record
        // not. That equals none of the expected strings, so it always fails and says which side is
        // behind.
        shown += rows == records ? rows : rows + "/" + records;
        shown += ' ';
    }
    return shown;
}
} // namespace

TEST_F(Options, CheckAndUncheckButtons)
{
    const std::string untouched = "10 10 10 10 ", all = "11 11 11 11 ", none = "00 00 00 00 ";
    struct Case
    {
        int button;
        std::string surface, gown, air, water, sample;
    };
    // The two "everything" buttons are not mirror images: checking ticks all five kinds, while
    // unchecking clears surfaces, gowns and air and leaves water and samples as they were.
    const Case cases[] = {
        {plOptions::ID_UNCHECK_EVERYTHING, none, none, none, untouched, untouched},
        {plOptions::ID_CHECK_EVERYTHING, all, all, all, all, all},
        {plOptions::ID_CHECK_SURFACES, all, untouched, untouched, untouched, untouched},
        {plOptions::ID_CHECK_GOWNS, untouched, all, untouched, untouched, untouched},
        {plOptions::ID_CHECK_AIR, untouched, untouched, all, untouched, untouched},
        {plOptions::ID_UNCHECK_SURFACES, none, untouched, untouched, untouched, untouched},
        {plOptions::ID_UNCHECK_GOWNS, untouched, none, untouched, untouched, untouched},
        {plOptions::ID_UNCHECK_AIR, untouched, untouched, none, untouched, untouched},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new document with the pattern, then declares it as opened. The
        // button is therefore the only edit, and one Undo has to bring back both the ticks and the
        // unmodified state.
        quTest::resetDocument();
        TickPattern::apply();
        quTest::asOpened();
        quTest::click(m_page, c.button);
        EXPECT_EQ((ticks<plSurface, quSurfaceM>()), c.surface) << c.button;
        EXPECT_EQ((ticks<plGown, quGownM>()), c.gown) << c.button;
        EXPECT_EQ((ticks<plAir, quAirM>()), c.air) << c.button;
        EXPECT_EQ((ticks<plWFI, quWFIM>()), c.water) << c.button;
        EXPECT_EQ((ticks<plSample, quSampleM>()), c.sample) << c.button;
        // Ticks are saved with the protocol: unsaved now, and Undo takes
        // them back.
        EXPECT_TRUE(quDoc_isModified()) << c.button;
        quTest::command(quFrame::ID_UNDO);
        EXPECT_EQ((ticks<plSurface, quSurfaceM>()), untouched) << c.button;
        EXPECT_EQ((ticks<plWFI, quWFIM>()), untouched) << c.button;
        EXPECT_FALSE(quDoc_isModified()) << c.button;
    }
}

TEST_F(Options, LinkCancelledChangesNothing)
{
    // A linked record and a link path are in place, because a confirmed choice would remove the
    // one and replace the other. After Cancel both are still there: the size is 2, the placeholder
    // and this record.
    quGownM::instance(1)->add(-1, "linked site", false, true, true);
    m_page->setLink0("before.xml");
    chooseLink(wxString());
    quTest::click(m_page, plOptions::ID_LINK);
    EXPECT_EQ(m_page->getLink0(), "before.xml");
    EXPECT_EQ(quGownM::instance(1)->size(), 2);
    EXPECT_FALSE(quDoc_isModified());
}

TEST_F(Options, LinkReplacesLinkedRecordsAndPath)
{
    recordMessages();
    // Filling record 0 makes the placeholder an own record, so the gown column shrinks from two
    // records to this one. In surface column 3 the linked record took over the placeholder itself,
    // so removing it leaves no record at all.
    quGownM::instance(1)->set(0, "own site", false, false);
    quGownM::instance(1)->add(-1, "old linked site", false, true, true);
    quSurfaceM::instance(3)->setSurface(0, "old linked surface", "", "", "", "", "", true, true);
    plGown_refresh();
    wxWindow* chooserParent = nullptr;
    // The file does not exist, which shows the order of effects: the old linked records go and the
    // new path is kept even though nothing can be loaded from it. The user gets one message naming
    // the path.
    chooseLink("/nowhere/Other.xml", &chooserParent);

    quTest::click(m_page, plOptions::ID_LINK);

    EXPECT_EQ(wxGetTopLevelParent(chooserParent), quTest::frame()) << "the chooser belongs to the main window";
    EXPECT_EQ(m_page->getLink0(), "/nowhere/Other.xml");
    ASSERT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_EQ(quGownM::instance(1)->getName(0), "own site");
    EXPECT_EQ(quSurfaceM::instance(3)->size(), 0) << "the linked record had filled the placeholder";
    EXPECT_EQ(plGown::instance(1)->getListBox()->GetCount(), 1u) << "checklists refreshed";
    EXPECT_EQ(plSurface::instance(3)->getListBox()->GetCount(), 0u);
    EXPECT_TRUE(quDoc_isModified()) << "the link path is stored in the protocol";
    ASSERT_EQ(messages().size(), 1u) << "a protocol that cannot be read is reported";
    EXPECT_TRUE(messages()[0].StartsWith("Link: ")) << messages()[0];
    EXPECT_NE(messages()[0].Find("/nowhere/Other.xml"), wxNOT_FOUND);
}

TEST_F(Options, LinkMergesTheChosenProtocolAsLinkedRecords)
{
    recordMessages();
    quTest::TempDir folder;
    const wxString other = folder.write(
        "Other.xml", "<quSample><quGown1><name val=\"linked gown\"/><check val=\"1\"/></quGown1>"
                     "<quAir0><line0 val=\"linked air\"/></quAir0></quSample>");
    // With its placeholder used, gown column 1 gets the linked gown appended as record 1. Air
    // column 0 still has a blank placeholder, so the linked air takes its place and the size stays
    // 1.
    quGownM::instance(1)->set(0, "own gown", false, false);
    chooseLink(other);

    quTest::click(m_page, plOptions::ID_LINK);

    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(m_page->getLink0(), other);
    ASSERT_EQ(quGownM::instance(1)->size(), 2);
    EXPECT_EQ(quGownM::instance(1)->getName(1), "linked gown");
    EXPECT_TRUE(quGownM::instance(1)->get(1)->isLink());
    EXPECT_FALSE(quGownM::instance(1)->get(0)->isLink());
    ASSERT_EQ(quAirM::instance(0)->size(), 1) << "the linked record fills the blank placeholder";
    EXPECT_TRUE(quAirM::instance(0)->get(0)->getLink());
    // The linked records are marked as such, and the columns' titles count
    // them; the protocol's own records are not marked.
    EXPECT_EQ(plGown::instance(1)->getListBox()->GetString(0), "own gown");
    // The " (linked)" suffix belongs to the list row only; getName above returns the bare name.
    EXPECT_EQ(plGown::instance(1)->getListBox()->GetString(1), "linked gown (linked)");
    EXPECT_TRUE(plGown::instance(1)->isChecked(1));
    EXPECT_EQ(plAir::instance(0)->getListBox()->GetString(0), "linked air (linked)");
    EXPECT_EQ(quTest::boxTitle(plGown::instance(1)), "Gown 1 (1 linked)");
    EXPECT_EQ(quTest::boxTitle(plAir::instance(0)), "Air 0 (1 linked)");
    EXPECT_EQ(quTest::boxTitle(plGown::instance(0)), "Gown 0");

    // Linking again replaces the linked records instead of adding them twice.
    quTest::click(m_page, plOptions::ID_LINK);
    EXPECT_EQ(quGownM::instance(1)->size(), 2);

    quTest::click(m_page, plOptions::ID_UNLINK);
    EXPECT_EQ(quGownM::instance(1)->size(), 1);
    EXPECT_EQ(quGownM::instance(1)->getName(0), "own gown");
    // The linked air had used up the placeholder, and Unlink does not put a blank one back, so the
    // column ends up empty.
    EXPECT_EQ(quAirM::instance(0)->size(), 0);
    EXPECT_EQ(plAir::instance(0)->getListBox()->GetCount(), 0u);
    EXPECT_EQ(quTest::boxTitle(plGown::instance(1)), "Gown 1");
    EXPECT_EQ(plGown::instance(1)->getListBox()->GetString(0), "own gown");
}

// The open protocol chosen as its own link (by its path or through a
// symbolic link to it): refused with a message, nothing changes.
TEST_F(Options, LinkToTheOpenProtocolItselfIsRefused)
{
    recordMessages();
    quTest::TempDir folder;
    const wxString own = folder.write("Own.xml", "<quSample><quGown1><name val=\"own gown\"/></quGown1></quSample>");
    const wxString alias = folder.file("Alias.xml");
    // The alias has another path but leads to the same file, so comparing the two path strings
    // would not be enough to refuse it.
    ASSERT_EQ(::symlink(own.fn_str(), alias.fn_str()), 0);
    ASSERT_TRUE(quPrint_createXml(own));
    // The refusal depends on which file is open, so the protocol just loaded is also registered as
    // the open one; loading through quPrint_createXml is not relied on for that.
    quDoc_setFile(own);
    quDoc_setModified(false);
    m_page->setLink0("before.xml");
    quDoc_setModified(false);

    for (const wxString& chosen : {own, alias})
    {
        chooseLink(chosen);
        quTest::click(m_page, plOptions::ID_LINK);
        EXPECT_EQ(m_page->getLink0(), "before.xml") << chosen;
        EXPECT_EQ(quGownM::instance(1)->size(), 1) << chosen;
        EXPECT_FALSE(quDoc_isModified()) << chosen;
    }
    // One message for each of the two ways to the file, so both were refused by the same rule and
    // neither was dropped silently.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_TRUE(messages()[0].StartsWith("Link: ")) << messages()[0];
    EXPECT_NE(messages()[0].Find("itself"), wxNOT_FOUND) << messages()[0];
    // The folder is about to go with the end of the test, so the main window must not keep a file
    // inside it as its open protocol.
    quDoc_setFile(wxString());
}

TEST_F(Options, UnlinkEmptiesPathAndRemovesLinkedRecords)
{
    quAirM::instance(0)->setAir(0, "own", false);
    // Linked records of two kinds are added after the placeholders, so their columns go back from
    // 2 to 1. The air record is the protocol's own and has to stay, which shows that the link
    // flag, not the column, decides what goes.
    quWFIM::instance(2)->add(-1, "linked port", 1, true, true, true);
    quSampleM::instance(0)->createSample(-1, "linked sample", "", "", 0, 0, 1, true, true);
    plWFI_refresh();
    m_page->setLink0("Protocols/A/Other.xml");

    quTest::click(m_page, plOptions::ID_UNLINK);

    EXPECT_EQ(m_page->getLink0(), "");
    EXPECT_EQ(quWFIM::instance(2)->size(), 1);
    EXPECT_EQ(quSampleM::instance(0)->size(), 1);
    EXPECT_EQ(quAirM::instance(0)->getLine0(0), "own");
    EXPECT_EQ(plWFI::instance(2)->getListBox()->GetCount(), 1u);
    EXPECT_TRUE(quDoc_isModified());

    // Unlink without a linked protocol: nothing to change.
    quTest::asOpened();
    // With neither a path nor linked records, the click must leave the document unmodified, so
    // that it does not lead to a needless question about saving.
    quTest::click(m_page, plOptions::ID_UNLINK);
    EXPECT_EQ(quAirM::instance(0)->size(), 1);
    EXPECT_FALSE(quDoc_isModified());
}

TEST_F(Options, PaperChoiceIsStoredAndSelectsThePaperFile)
{
    quTest::TempDir workspace;
    workspace.write("Paper/Stock.xml", "<quPaper><rows val=\"7\"/><cols val=\"2\"/></quPaper>");
    // The paper list is built from the Paper folder below the current directory, hence the change
    // before rebuildPresets. Locals are destroyed in reverse order, so this object goes before the
    // folder it points into.
    quTest::ChangeDir inWorkspace(workspace.path());
    plPaper* paper = plPaper::instance();
    ASSERT_NE(paper, nullptr);
    paper->rebuildPresets();
    paper->setPaperChoiceStr("Stock");
    ASSERT_EQ(paper->getPaperChoiceStr(), "Stock");

    TiXmlElement root("quSample");
    m_page->writeXml(root);
    EXPECT_STREQ(root.FirstChildElement("options")->FirstChildElement("paper_choice")->Attribute("val"), "Stock");

    // Rebuilding the list drops the choice, and 3 rows differ from the 7 in the file, so both
    // results below have to come from loading. The page is marked as saved because replacing
    // unsaved paper values would bring up a question.
    paper->rebuildPresets();
    paper->setRows(3);
    paper->markSaved();
    EXPECT_TRUE(m_page->createXml(&root));
    EXPECT_EQ(paper->getPaperChoiceStr(), "Stock");
    EXPECT_EQ(paper->getRows(), 7);

    // A name that is not in the list leaves the paper page as it is.
    root.FirstChildElement("options")->FirstChildElement("paper_choice")->SetAttribute("val", "stock");
    // The name now written is "stock" with a small s. Names are matched with their case, so it
    // finds no paper: the options still load, and the 3 rows set here stay instead of turning into
    // 7.
    paper->setRows(3);
    EXPECT_TRUE(m_page->createXml(&root));
    EXPECT_EQ(paper->getRows(), 3);
    // The paper page is shared by the tests as well, so the row count and the choice made here are
    // not left on it.
    paper->use5167();
    paper->rebuildPresets();
}

TEST_F(Options, RepeatCountSurvivesSavingAndLoadingAProtocol)
{
    quTest::TempDir folder;
    const wxString path = folder.file("Repeat.xml");
    m_page->setRepeatNumTimes(3);
    m_page->setNoDay(true);
    ASSERT_TRUE(quPrint_writeXml(path));

    // The reset wipes the page between saving and loading. The two asserts after it make sure of
    // that, so the values read later are known to come from the file.
    quPrint_resetAll();
    ASSERT_EQ(m_page->getRepeatNumTimes(), 0);
    ASSERT_FALSE(m_page->getNoDay());

    ASSERT_TRUE(quPrint_createXml(path));
    EXPECT_EQ(m_page->getRepeatNumTimes(), 3);
    EXPECT_TRUE(m_page->getNoDay());
    // SetUp had shown page 6 when the file was written, and the notebook page is stored among the
    // options.
    EXPECT_EQ(quTest::frame()->getNotebookPage(), 6) << "the page the protocol was saved on";
}
