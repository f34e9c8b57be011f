/*
 * Shows the document's options as a scrolled page of controls and keeps the two in step. A change
 * by the user reaches OnValueEdited, which copies the whole page into the document with
 * storeValues and then reports the edit to the window above. In the other direction showValues
 * fills the controls, with m_bShowing holding the handlers back meanwhile. A page that is not
 * m_pInstance leaves the document's options alone, but its tick buttons still act on the shared
 * lists. The free functions at the end read the page when there is one, otherwise the document.
 */
#include "panels/plOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "model/quDocState.h"
#include "labels/quSheetLayout.h"
#include "model/quLists.h"
#include "model/quProtocol.h"
#include "panels/plEvents.h"
#include "panels/plLayout.h"
#include "print/quDialogs.h"

// Set by createInstance, not by the constructor. The methods compare it with this to tell the
// document's page from one that stands alone.
plOptions* plOptions::m_pInstance = nullptr;


// Only the buttons are routed by id. The value controls are bound one by one in bindEdits, as
// several of them share an id or are made with wxID_ANY.
wxBEGIN_EVENT_TABLE(plOptions, wxScrolledWindow)
    EVT_BUTTON(plOptions::ID_CHECK_EVERYTHING, plOptions::OnButtonCheckEverything)
    EVT_BUTTON(plOptions::ID_28_DAYS_LATER, plOptions::OnButtonAutoclave28DaysLater)
    EVT_BUTTON(plOptions::ID_CHECK_SURFACES, plOptions::OnButtonCheckSurfaces)
    EVT_BUTTON(plOptions::ID_CHECK_GOWNS, plOptions::OnButtonCheckGowns)
    EVT_BUTTON(plOptions::ID_CHECK_AIR, plOptions::OnButtonCheckAir)
    EVT_BUTTON(plOptions::ID_UNCHECK_EVERYTHING, plOptions::OnButtonUncheckEverything)
    EVT_BUTTON(plOptions::ID_UNCHECK_SURFACES, plOptions::OnButtonUncheckSurfaces)
    EVT_BUTTON(plOptions::ID_UNCHECK_GOWNS, plOptions::OnButtonUncheckGowns)
    EVT_BUTTON(plOptions::ID_UNCHECK_AIR, plOptions::OnButtonUncheckAir)
    EVT_BUTTON(plOptions::ID_LINK, plOptions::OnButtonLink0)
    EVT_BUTTON(plOptions::ID_UNLINK, plOptions::OnButtonUnlink0)
wxEND_EVENT_TABLE()

using namespace plLayout;

namespace
{
// A count spin and its unit choice ("Labels" / "Pages") side by side.
void addCountRow(wxSizer* group, wxWindow* count, wxWindow* unit)
{
    wxBoxSizer* row = addRow(group, 0);
    row->Add(count, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(4);
    row->Add(unit, 0, wxALIGN_CENTER_VERTICAL);
}
} // namespace

namespace
{
wxStaticBoxSizer* makeGroup(wxWindow* parent, const wxString& title, int minWidth)
{
    // Controls of the group must be created with its static box as their parent, which is why the
    // callers ask for GetStaticBox(). The height of -1 leaves the group as high as its content
    // needs.
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    group->SetMinSize(minWidth, -1);
    return group;
}

// Ticks or clears every record of a kind's four columns in the document.
template <class List>
void checkKind(bool on)
{
    // Columns run from 0 to 3. Each List yields a function of the same type, void (*)(bool), so
    // checkKinds can take several kinds in one list.
    for (int c = 0; c < 4; ++c)
        List::instance(c)->setCheckAll(on);
}
} // namespace

plOptions::plOptions(wxWindow* parent) : wxScrolledWindow(parent, wxID_ANY)
{
    SetScrollRate(10, 10);
    createPrintSizer();
    // The notebook may be smaller than the groups: the page scrolls.
    SetMinSize(wxSize(200, 150));
    // Must come after createPrintSizer, which sets the control pointers that are bound here.
    bindEdits();
}

plOptions* plOptions::createInstance(wxWindow* parent)
{
    // The pointer has to be set before storeValues, which does nothing for a page that is not
    // m_pInstance. The store then puts the page's starting values into the document, over what its
    // options held for these controls.
    m_pInstance = new plOptions(parent);
    m_pInstance->storeValues();
    m_pInstance->Show(true);
    return m_pInstance;
}

// Creates the groups one after the other, reusing box for the parent of the next controls, and
// puts them into lines at the end. A control that gets a caption has its tooltip set first,
// because the caption copies it.
void plOptions::createPrintSizer()
{
    // "Date"
    wxStaticBoxSizer* date = makeGroup(this, "Date", 200);
    wxWindow* box = date->GetStaticBox();
    // Without wxDP_ALLOWNONE the picker cannot be empty, so GetValue() gives a valid date, which
    // the IsSameDate comparison in showValues needs. The expiry picker below is made the same way.
    m_pDate = new wxDatePickerCtrl(box, wxID_ANY, wxDateTime::Today(), wxDefaultPosition,
                                   wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pDate, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    date->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
    m_pDate->SetToolTip("Sampling date printed on the labels");
    // The four flags share one id, so the id part of the merge key in OnValueEdited is the same
    // for them. Only the focus count in the key tells a tick in one box from a tick in the next.
    m_pNoDay = withTip(new wxCheckBox(box, ID_DATE_FLAGS, "No Day"), "Leave the day out of the printed date");
    m_pNoMonth = withTip(new wxCheckBox(box, ID_DATE_FLAGS, "No Month"), "Leave the month out of the printed date");
    m_pNoDate = withTip(new wxCheckBox(box, ID_DATE_FLAGS, "No Date"), "Print no date at all");
    m_pMediaFill = withTip(new wxCheckBox(box, ID_DATE_FLAGS, "MediaFill"),
                           "Media fill round: the labels of points marked MF carry (MF)");
    for (wxCheckBox* flag : {m_pNoDay, m_pNoMonth, m_pNoDate, m_pMediaFill})
        addRow(date, 4)->Add(flag, 0, wxALIGN_CENTER_VERTICAL);
    wxArrayString orients;
    // The position of a caption in quDateOrientCaptions is the number that getDateOrientChoice
    // returns and the document stores. Reordering the captions would change what stored numbers
    // mean.
    for (const char* caption : quDateOrientCaptions)
        orients.Add(caption);
    m_pDateOrient = withTip(makeChoice(box, wxID_ANY, orients),
                            "Date orientation: the corner of the label the date is printed in (NE top right, "
                            "NW top left, SW bottom left, SE bottom right), or upright along the right edge");
    addChoiceCaptioned(addRow(date, 3), m_pDateOrient, "Date Orient");
    date->AddSpacer(12);

    // "Extra Plates"
    wxStaticBoxSizer* extra = makeGroup(this, "Extra Plates", 200);
    box = extra->GetStaticBox();
    // The four spins start at 0 and end at 100, the range that makeSpin gives.
    m_pExtraAirs = withTip(makeSpin(box, ID_EXTRA_AIRS),
                           "Extra air plates: labels without a position (\"Room___Set___\"), "
                           "printed when \"Extra Plates\" is ticked");
    m_pExtraGowns = withTip(makeSpin(box, ID_EXTRA_GOWNS),
                            "Extra gowns: sets of the seven gown site labels without an operator, "
                            "printed when \"Extra Plates\" is ticked");
    m_pRandomGloves = withTip(makeSpin(box, ID_RANDOM_GLOVES),
                              "Random glove samples: pairs of labels VR1 (right glove) and VR2 (left glove), "
                              "printed when \"Extra Plates\" is ticked");
    m_pRandomGoggles = withTip(makeSpin(box, ID_RANDOM_GOGGLES),
                               "Random goggle samples: labels VR3, printed when \"Extra Plates\" is ticked");
    addCaptioned(addRow(extra, 4), m_pExtraAirs, "Extra Air");
    addCaptioned(addRow(extra, 4), m_pExtraGowns, "Extra Gown");
    addCaptioned(addRow(extra, 4), m_pRandomGloves, "RGlove");
    addCaptioned(addRow(extra, 4), m_pRandomGoggles, "RGoggle");
    // The order is fixed by the code that reads it: None is 0, plOptions_anaerobeDoubles tests for
    // 1 and plOptions_anaerobeExclusive for 2.
    m_pAnaerobe = withTip(makeChoice(box, wxID_ANY, {"None", "Doubles", "Exclusive"}),
                          "Anaerobe gown plates, marked (A): none, a second set beside the usual one, or "
                          "all gown plates");
    addChoiceCaptioned(addRow(extra, 3), m_pAnaerobe, "Anaerobes");
    m_pExtra = withTip(new wxCheckBox(box, ID_EXTRA, "Extra Plates"),
                       "Print the extra air and gown plates and the random glove and goggle samples above");
    addRow(extra, 4)->Add(m_pExtra, 0, wxALIGN_CENTER_VERTICAL);

    // "Check" and "Uncheck": the same four buttons for ticking and clearing.
    // Each button with a letter of its own for Alt.
    auto makeCheckGroup = [this](const wxString& title, int firstId, std::initializer_list<const char*> labels,
                                 std::initializer_list<const char*> tips) {
        wxStaticBoxSizer* group = makeGroup(this, title, 100);
        const char* const* label = labels.begin();
        const char* const* tip = tips.begin();
        // The ids count up from firstId, so those of a group must follow each other in the order
        // everything, surfaces, gowns, air. The third Check button gets ID_CHECK_EVERYTHING + 2,
        // which has to equal ID_CHECK_GOWNS for the event table to call the right handler. Both
        // lists must hold at least four texts, since the loop does not look at their length.
        for (int i = 0; i < 4; ++i, ++tip, ++label)
            addRow(group, 0)->Add(withTip(new wxButton(group->GetStaticBox(), firstId + i, *label), *tip), 1);
        group->AddSpacer(6);
        return group;
    };
    wxStaticBoxSizer* check = makeCheckGroup(
        "Check", ID_CHECK_EVERYTHING, {"E&verything", "All &Surfaces", "All &Gowns", "All A&ir"},
        {"Tick every point of every kind for printing", "Tick every surface", "Tick every gown operator",
         "Tick every air position"});
    wxStaticBoxSizer* uncheck = makeCheckGroup(
        "Uncheck", ID_UNCHECK_EVERYTHING, {"Ever&ything", "All Surfa&ces", "All Go&wns", "All Ai&r"},
        {"Untick every surface, gown and air point (water ports and samples stay as they are)",
         "Untick every surface", "Untick every gown operator", "Untick every air position"});

    // "WFI"
    wxStaticBoxSizer* wfi = makeGroup(this, "WFI", 200);
    wfi->GetStaticBox()->SetToolTip("Water and clean-steam ports (the WFI page)");
    m_pWO = withTip(new wxTextCtrl(wfi->GetStaticBox(), ID_WO, "", wxDefaultPosition, wxSize(160, -1)),
                    "Work order number, printed on the labels of the water ports marked \"Work Order\"");
    addCaptioned(addRow(wfi, 0), m_pWO, "WO#");

    // "Autoclave"
    wxStaticBoxSizer* autoclave = makeGroup(this, "Autoclave", 200);
    box = autoclave->GetStaticBox();
    m_pAutoclaveCode = withTip(new wxTextCtrl(box, ID_AUTOCLAVE_CODE, "", wxDefaultPosition, wxSize(160, -1)),
                               "Code printed on the autoclave labels");
    addCaptioned(addRow(autoclave, 0), m_pAutoclaveCode, "Code");
    // Takes its first value from the sampling date picker, which must exist by now. A later change
    // of the sampling date does not move the expiry date; the button below does that on request.
    m_pAutoclaveExpDate = new wxDatePickerCtrl(box, wxID_ANY, quOptions::fourWeeksAfter(m_pDate->GetValue()),
                                               wxDefaultPosition, wxDefaultSize,
                                               wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_pAutoclaveExpDate->SetToolTip("Expiry date printed on the autoclave labels");
    addCaptioned(addRow(autoclave, 0), m_pAutoclaveExpDate, "Exp Date");
    m_pAutoclaveNum = makeSpin(box, ID_AUTOCLAVE_NUM);
    // The selected index is what the document stores: 0 for labels, 1 for pages. The choice for
    // the generic samples uses the same order.
    m_pAutoclaveMode = makeChoice(box, wxID_ANY, {"Labels", "Pages"});
    addCountRow(autoclave, m_pAutoclaveNum, m_pAutoclaveMode);
    m_pAutoclaveNum->SetToolTip("How many autoclave labels, or pages of them");
    m_pAutoclaveMode->SetToolTip("Count the autoclave labels one by one, or in whole pages");
    addRow(autoclave, 0)->Add(withTip(new wxButton(box, ID_28_DAYS_LATER, "2&8 Days Later"),
                                      "Set the expiry date to four weeks after the sampling date (Alt+8)"));
    m_pAutoclaveSterDate = withTip(new wxCheckBox(box, wxID_ANY, "Sterilization Date"),
                                   "Print the sterilization date too: four weeks before the expiry date");
    addRow(autoclave, 0)->Add(m_pAutoclaveSterDate);

    // "Generic Samples"
    wxStaticBoxSizer* generic = makeGroup(this, "Generic Samples", 200);
    box = generic->GetStaticBox();
    m_pGenericNum = withTip(makeSpin(box, ID_GENERIC_NUM), "How many blank sample forms, or pages of them");
    m_pGenericChoice = withTip(makeChoice(box, wxID_ANY, {"Labels", "Pages"}),
                               "Count the blank sample forms one by one, or in whole pages");
    addCountRow(generic, m_pGenericNum, m_pGenericChoice);

    // "Repeat All Labels"
    wxStaticBoxSizer* repeat = makeGroup(this, "Repeat All Labels", 200);
    box = repeat->GetStaticBox();
    m_pRepeatTimes = withTip(makeSpin(box, ID_REPEAT_TIMES),
                             "Print the whole set of labels this many more times");
    addCaptioned(addRow(repeat, 0), m_pRepeatTimes, "Repeat Times");
    m_pRepeatNewPage = withTip(new wxCheckBox(box, ID_REPEAT_NEW_PAGE, "Repeat On New Page"),
                               "Start every repeat of the labels on a new sheet");
    addRow(repeat, 0)->Add(m_pRepeatNewPage);

    // "Link": the linked protocol's path is shown, not edited.
    wxStaticBoxSizer* link = makeGroup(this, "Link", 600);
    box = link->GetStaticBox();
    m_pLink0 = new wxTextCtrl(box, wxID_ANY, "", wxDefaultPosition, wxSize(590, -1));
    m_pLink0->SetToolTip("The linked protocol: its points are shown and printed with this protocol's own, "
                         "and are not saved with it");
    // A disabled field takes no typing, but setLink0 and showValues can still fill it. getValues
    // reads the path back from here, so the field also carries it into the document at each store.
    m_pLink0->Enable(false);
    addRow(link, 0)->Add(m_pLink0, 1, wxALIGN_CENTER_VERTICAL);
    row = addRow(link, 0);
    row->Add(withTip(new wxButton(box, ID_LINK, "&Link", wxDefaultPosition, wxSize(80, -1)),
                     "Choose another protocol whose points are shown and printed with this one's (Alt+L)"));
    row->Add(withTip(new wxButton(box, ID_UNLINK, "U&nlink", wxDefaultPosition, wxSize(80, -1)),
                     "Remove the linked protocol and its points (Alt+N)"));

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->SetMinSize(135, -1);
    // Each inner list is one line of the page from left to right, and the lines are stacked in
    // this order. A group must appear exactly once: a sizer can sit in only one other sizer, and a
    // group left out would be neither laid out nor freed with the page.
    const std::initializer_list<std::initializer_list<wxSizer*>> rows = {
        {date, extra, repeat}, {check, uncheck, autoclave}, {generic, wfi}, {link}};
    for (const auto& groups : rows)
    {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        for (wxSizer* group : groups)
            line->Add(group, 0, wxALL, 2);
        main->Add(line, 0, 0, 0);
    }
    // The page takes ownership of the whole tree of sizers, and the scrolled window works out its
    // scrolling area from it.
    SetSizer(main);
}

// ---- getters and setters ----

wxDateTime plOptions::getDate() const { return m_pDate->GetValue(); }
// The getters read the controls and not the document, so on a page that stands alone they give
// that page's own values.
bool plOptions::getNoDay() const { return m_pNoDay->GetValue(); }
bool plOptions::getNoMonth() const { return m_pNoMonth->GetValue(); }
bool plOptions::getNoDate() const { return m_pNoDate->GetValue(); }
bool plOptions::getMediaFill() const { return m_pMediaFill->GetValue(); }
// The getters of choices return the index of the selected item, not its text.
int plOptions::getDateOrientChoice() const { return m_pDateOrient->GetSelection(); }
bool plOptions::getExtra() const { return m_pExtra->GetValue(); }
int plOptions::getExtraAirs() const { return m_pExtraAirs->GetValue(); }
int plOptions::getExtraGowns() const { return m_pExtraGowns->GetValue(); }
int plOptions::getRandomGloves() const { return m_pRandomGloves->GetValue(); }
int plOptions::getRandomGoggles() const { return m_pRandomGoggles->GetValue(); }
int plOptions::getAnaerobeChoice() const { return m_pAnaerobe->GetSelection(); }
wxString plOptions::getWO() const { return m_pWO->GetValue(); }
wxString plOptions::getAutoclaveCode() const { return m_pAutoclaveCode->GetValue(); }
wxDateTime plOptions::getAutoclaveExpDate() const { return m_pAutoclaveExpDate->GetValue(); }
int plOptions::getAutoclaveLabelNum() const { return m_pAutoclaveNum->GetValue(); }
int plOptions::getAutoclaveLabelMode() const { return m_pAutoclaveMode->GetSelection(); }
bool plOptions::shouldAutoclaveSterDate() const { return m_pAutoclaveSterDate->GetValue(); }
int plOptions::getGenericSampleNum() const { return m_pGenericNum->GetValue(); }
int plOptions::getGenericSampleChoice() const { return m_pGenericChoice->GetSelection(); }
int plOptions::getRepeatNumTimes() const { return m_pRepeatTimes->GetValue(); }
bool plOptions::shouldRepeatOnNewPage() const { return m_pRepeatNewPage->GetValue(); }
wxString plOptions::getLink0() const { return m_pLink0->GetValue(); }

// Each setter changes one control and then stores the whole page. None of them calls tellEdited,
// so a caller that wants a step in the Edit menu has to send the edit itself. On a page that
// stands alone the store does nothing, and just the control changes.
void plOptions::setNoDay(bool on) { m_pNoDay->SetValue(on); storeValues(); }
void plOptions::setNoMonth(bool on) { m_pNoMonth->SetValue(on); storeValues(); }
void plOptions::setNoDate(bool on) { m_pNoDate->SetValue(on); storeValues(); }
void plOptions::setMediaFill(bool on) { m_pMediaFill->SetValue(on); storeValues(); }
void plOptions::setExtra(bool on) { m_pExtra->SetValue(on); storeValues(); }
void plOptions::setExtraGowns(int n) { m_pExtraGowns->SetValue(n); storeValues(); }
void plOptions::setExtraAirs(int n) { m_pExtraAirs->SetValue(n); storeValues(); }
void plOptions::setRandomGloves(int n) { m_pRandomGloves->SetValue(n); storeValues(); }
void plOptions::setRandomGoggles(int n) { m_pRandomGoggles->SetValue(n); storeValues(); }
// An index that the list lacks becomes the first item before it is stored: setAnaerobeChoice(3)
// selects None, and the document gets 0.
void plOptions::setAnaerobeChoice(int choice) { selectChoice(m_pAnaerobe, choice); storeValues(); }
void plOptions::setAutoclaveLabelNum(int n) { m_pAutoclaveNum->SetValue(n); storeValues(); }
void plOptions::setAutoclaveLabelMode(int mode) { selectChoice(m_pAutoclaveMode, mode); storeValues(); }
void plOptions::setAutoclaveSterDate(bool on) { m_pAutoclaveSterDate->SetValue(on); storeValues(); }
// ChangeValue sends no wxEVT_TEXT, as SetValue would, so a text set by code is not taken for
// typing and reported as an edit.
void plOptions::setAutoclaveCode(const wxString& code) { m_pAutoclaveCode->ChangeValue(code); storeValues(); }
void plOptions::setWO(const wxString& wo) { m_pWO->ChangeValue(wo); storeValues(); }
void plOptions::setRepeatNumTimes(int n) { m_pRepeatTimes->SetValue(n); storeValues(); }
void plOptions::setRepeatOnNewPage(bool on) { m_pRepeatNewPage->SetValue(on); storeValues(); }
void plOptions::setGenericSampleChoice(int choice) { selectChoice(m_pGenericChoice, choice); storeValues(); }
void plOptions::setGenericSampleNum(int n) { m_pGenericNum->SetValue(n); storeValues(); }
void plOptions::setDateOrientChoice(int choice) { selectChoice(m_pDateOrient, choice); storeValues(); }
void plOptions::setDate(const wxDateTime& date) { m_pDate->SetValue(date); storeValues(); }
void plOptions::setAutoclaveExpDate(const wxDateTime& date) { m_pAutoclaveExpDate->SetValue(date); storeValues(); }
// Puts the path into the field and the document's options, and loads nothing. Asking for a link is
// the work of askLink.
void plOptions::setLink0(const wxString& path) { m_pLink0->ChangeValue(path); storeValues(); }

// Works in two passes: the first gives each control its name and counts focus changes, the second
// binds the events by which each type of control reports a change. A new control needs an entry in
// both, and a line in getValues and in showValues too. The link field is absent because the user
// cannot type in it.
void plOptions::bindEdits()
{
    // Each control with the name its change has in the Edit menu.
    const std::initializer_list<std::pair<wxWindow*, const char*>> named = {
        {m_pDate, "Date"}, {m_pNoDay, "No Day"}, {m_pNoMonth, "No Month"}, {m_pNoDate, "No Date"},
        {m_pMediaFill, "MediaFill"}, {m_pDateOrient, "Date Orient"}, {m_pExtra, "Extra Plates"},
        {m_pExtraAirs, "Extra Air"}, {m_pExtraGowns, "Extra Gown"}, {m_pRandomGloves, "RGlove"},
        {m_pRandomGoggles, "RGoggle"}, {m_pAnaerobe, "Anaerobes"}, {m_pWO, "WO#"},
        {m_pAutoclaveCode, "Autoclave Code"}, {m_pAutoclaveExpDate, "Autoclave Date"},
        {m_pAutoclaveNum, "Autoclave Labels"}, {m_pAutoclaveMode, "Autoclave Labels"},
        {m_pAutoclaveSterDate, "Sterilization Date"}, {m_pGenericNum, "Generic Samples"},
        {m_pGenericChoice, "Generic Samples"}, {m_pRepeatTimes, "Repeat Times"},
        {m_pRepeatNewPage, "Repeat On New Page"}};
    for (const auto& [control, name] : named)
    {
        // The pointer is the key, so OnValueEdited can find the name from the event's object. Two
        // controls may share a name, as the autoclave count and its unit do.
        m_names[control] = name;
        // What is typed into a field until it loses the focus is one edit.
        control->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // The count is part of the merge key, so coming back to a field starts a new step even
            // when no other field was edited in between. Skip() leaves the focus event to the
            // control, which needs it for its own handling.
            ++m_iFocusCount;
            event.Skip();
        });
    }
    for (wxCheckBox* box : {m_pNoDay, m_pNoMonth, m_pNoDate, m_pMediaFill, m_pExtra, m_pRepeatNewPage,
                            m_pAutoclaveSterDate})
        box->Bind(wxEVT_CHECKBOX, &plOptions::OnValueEdited, this);
    for (wxSpinCtrl* spin : {m_pExtraGowns, m_pExtraAirs, m_pRandomGloves, m_pRandomGoggles, m_pRepeatTimes,
                             m_pAutoclaveNum, m_pGenericNum})
    {
        // Arrows are reported as wxEVT_SPINCTRL and typing as wxEVT_TEXT, and one change may send
        // both. The two then carry the same merge key, so they still make one step.
        spin->Bind(wxEVT_SPINCTRL, &plOptions::OnValueEdited, this);
        spin->Bind(wxEVT_TEXT, &plOptions::OnValueEdited, this);
    }
    for (wxChoice* choice : {m_pDateOrient, m_pAnaerobe, m_pAutoclaveMode, m_pGenericChoice})
        choice->Bind(wxEVT_CHOICE, &plOptions::OnValueEdited, this);
    for (wxTextCtrl* text : {m_pWO, m_pAutoclaveCode})
        text->Bind(wxEVT_TEXT, &plOptions::OnValueEdited, this);
    for (wxDatePickerCtrl* date : {m_pDate, m_pAutoclaveExpDate})
        date->Bind(wxEVT_DATE_CHANGED, &plOptions::OnValueEdited, this);
}

// Stores first and reports second, so whoever handles plEVT_DOCUMENT_EDITED finds the new value
// already in the document.
void plOptions::OnValueEdited(wxEvent& event)
{
    // Called before the early return, so that the event goes on to other handlers in both cases.
    event.Skip();
    // storeValues has the same guard, but this one also stops the report. Without it, showing a
    // loaded document could be announced as an edit by the user.
    if (m_bShowing)
        return;
    storeValues();
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    // If the event's object is not a window, control is null and no name is found: the edit is
    // then called "Change an option", with 0 for the id in its key.
    const auto name = m_names.find(control);
    const wxString what = name != m_names.end() ? name->second : wxString("an option");
    // For a control with id 5010 and a focus count of 3 the key is "options:5010:3". Typing 12
    // sends two edits with that key, which become one step. When the focus leaves and returns, the
    // count has grown and the key differs, so the next keystroke starts another step.
    tellEdited({"Change " + what, wxString::Format("options:%d:%d", control ? control->GetId() : 0, m_iFocusCount),
                wxString()});
}

void plOptions::tellEdited(const plEdit& edit)
{
    // Only the main window's page edits the document.
    if (m_pInstance == this)
        plEvents_edited(this, edit);
}

quOptions plOptions::getValues() const
{
    // Starting from the document's options keeps the value of a field that the lines below do not
    // set; starting from a fresh quOptions would reset it at each store. A page that stands alone
    // has no document to start from and takes the defaults.
    quOptions o = m_pInstance == this ? quProtocol_options() : quOptions();
    o.date = getDate();
    o.noDay = getNoDay();
    o.noMonth = getNoMonth();
    o.noDate = getNoDate();
    o.mediaFill = getMediaFill();
    o.dateOrient = getDateOrientChoice();
    o.extra = getExtra();
    o.extraAirs = getExtraAirs();
    o.extraGowns = getExtraGowns();
    o.randomGloves = getRandomGloves();
    o.randomGoggles = getRandomGoggles();
    o.anaerobeChoice = getAnaerobeChoice();
    o.wo = getWO();
    o.autoclaveCode = getAutoclaveCode();
    o.autoclaveExpDate = getAutoclaveExpDate();
    o.autoclaveLabelNum = getAutoclaveLabelNum();
    o.autoclaveLabelMode = getAutoclaveLabelMode();
    o.autoclaveSterDate = shouldAutoclaveSterDate();
    o.genericSampleNum = getGenericSampleNum();
    o.genericSampleChoice = getGenericSampleChoice();
    o.repeatNumTimes = getRepeatNumTimes();
    o.repeatOnNewPage = shouldRepeatOnNewPage();
    o.link0 = getLink0();
    return o;
}

// Fills the controls only. A caller that wants the document to hold the same values has to store
// them or assign them itself.
void plOptions::showValues(const quOptions& o)
{
    // Must stay set until the last control is filled. A control may send an event when it is set,
    // and a store halfway through would write the old contents of the remaining controls over the
    // document. A return added in between would have to clear the flag, or the page would stop
    // storing and reporting edits.
    m_bShowing = true;
    // A date picker that is set takes the keyboard focus on some platforms:
    // set the dates only when they change.
    if (!o.date.IsSameDate(m_pDate->GetValue()))
        m_pDate->SetValue(o.date);
    m_pNoDay->SetValue(o.noDay);
    m_pNoMonth->SetValue(o.noMonth);
    m_pNoDate->SetValue(o.noDate);
    m_pMediaFill->SetValue(o.mediaFill);
    selectChoice(m_pDateOrient, o.dateOrient);
    m_pExtra->SetValue(o.extra);
    m_pExtraAirs->SetValue(o.extraAirs);
    m_pExtraGowns->SetValue(o.extraGowns);
    m_pRandomGloves->SetValue(o.randomGloves);
    m_pRandomGoggles->SetValue(o.randomGoggles);
    // A number outside the list shows as the first item, while the document keeps its number until
    // the next store. An anaerobeChoice of 7 shows as None, and the next storeValues writes 0.
    selectChoice(m_pAnaerobe, o.anaerobeChoice);
    m_pWO->ChangeValue(o.wo);
    m_pAutoclaveCode->ChangeValue(o.autoclaveCode);
    // IsSameDate ignores the time of day, so a date that differs only in its hours leaves the
    // picker untouched.
    if (!o.autoclaveExpDate.IsSameDate(m_pAutoclaveExpDate->GetValue()))
        m_pAutoclaveExpDate->SetValue(o.autoclaveExpDate);
    m_pAutoclaveNum->SetValue(o.autoclaveLabelNum);
    selectChoice(m_pAutoclaveMode, o.autoclaveLabelMode);
    m_pAutoclaveSterDate->SetValue(o.autoclaveSterDate);
    m_pGenericNum->SetValue(o.genericSampleNum);
    selectChoice(m_pGenericChoice, o.genericSampleChoice);
    m_pRepeatTimes->SetValue(o.repeatNumTimes);
    m_pRepeatNewPage->SetValue(o.repeatOnNewPage);
    m_pLink0->ChangeValue(o.link0);
    m_bShowing = false;
}

// Writes the whole page and not just the control that changed. A value put straight into the
// document must therefore be shown with showValues before the next store, or the old content of
// its control replaces it.
void plOptions::storeValues()
{
    // Only the main window's page is the document's view; a page built
    // directly stands alone.
    if (m_pInstance == this && !m_bShowing)
        quProtocol_options() = getValues();
}

void plOptions::useDefaultVals()
{
    // reset() works on a copy of the page's values, so what it leaves alone stays as it was.
    // showValues does not store, hence the separate call after it; that call reads the controls
    // again, so the document gets the values as they are shown.
    quOptions o = getValues();
    o.reset();
    showValues(o);
    storeValues();
}

void plOptions::writeXml(TiXmlElement& parent) const
{
    // Writes what the controls show, which lets a page that stands alone be written as well.
    getValues().writeXml(parent);
}

bool plOptions::createXml(TiXmlElement* parent)
{
    // The element is read into a copy of the present values. When readXml fails, the copy is
    // dropped, and both the controls and the document are as before.
    quOptions o = getValues();
    if (!o.readXml(parent))
        return false;
    if (m_pInstance != this)
    {
        // A page that stands alone shows the values itself, since the notice below concerns the
        // document's views.
        showValues(o);
        return true;
    }
    // Read into the document: its views (this page, the notebook page, the
    // paper choice) show what was read.
    quProtocol_options() = o;
    // Must follow the assignment, because the views take their values from the document. The
    // controls of this page still hold the old values until the notice is handled, and a
    // storeValues call before that would write them back.
    quProtocol_changed(quDOC_LOADED);
    return true;
}

// ---- buttons ----

void plOptions::checkKinds(bool on, const wxString& what, std::initializer_list<void (*)(bool)> kinds)
{
    // The lists are changed before the event is sent, so its handlers see the new ticks. There is
    // no test of m_pInstance here: the lists are shared, and the buttons of a page that stands
    // alone change them too.
    for (auto kind : kinds)
        kind(on);
    wxCommandEvent changed(plEVT_TICKS_CHANGED, GetId());
    changed.SetEventObject(this);
    // Gives the edit its name, for example "Untick all surfaces". One event covers the whole call,
    // so ticking every point sends one and not five.
    changed.SetString(wxString(on ? "Tick " : "Untick ") + what);
    ProcessWindowEvent(changed);
}

void plOptions::OnButtonCheckEverything(wxCommandEvent&)
{
    checkKinds(true, "every point",
               {checkKind<quGownM>, checkKind<quAirM>, checkKind<quSurfaceM>, checkKind<quWFIM>,
                checkKind<quSampleM>});
}
void plOptions::OnButtonCheckSurfaces(wxCommandEvent&) { checkKinds(true, "all surfaces", {checkKind<quSurfaceM>}); }
void plOptions::OnButtonCheckGowns(wxCommandEvent&) { checkKinds(true, "all gown operators", {checkKind<quGownM>}); }
void plOptions::OnButtonCheckAir(wxCommandEvent&) { checkKinds(true, "all air positions", {checkKind<quAirM>}); }
// Water and generic sample ticks are left as they are.
void plOptions::OnButtonUncheckEverything(wxCommandEvent&)
{
    // This is not the reverse of "Check Everything", which ticks five kinds. Pressing that button
    // and then this one leaves the water ports and the generic samples ticked, whatever they were
    // before.
    checkKinds(false, "surfaces, gown operators and air positions",
               {checkKind<quGownM>, checkKind<quAirM>, checkKind<quSurfaceM>});
}
void plOptions::OnButtonUncheckSurfaces(wxCommandEvent&) { checkKinds(false, "all surfaces", {checkKind<quSurfaceM>}); }
void plOptions::OnButtonUncheckGowns(wxCommandEvent&)
{
    checkKinds(false, "all gown operators", {checkKind<quGownM>});
}
void plOptions::OnButtonUncheckAir(wxCommandEvent&) { checkKinds(false, "all air positions", {checkKind<quAirM>}); }

void plOptions::OnButtonAutoclave28DaysLater(wxCommandEvent&)
{
    // Setting a date picker from code sends no wxEVT_DATE_CHANGED, so OnValueEdited does not run
    // and the handler has to store and report by itself. The empty merge key makes each press a
    // step of its own.
    m_pAutoclaveExpDate->SetValue(quOptions::fourWeeksAfter(getDate()));
    storeValues();
    tellEdited({"Change Autoclave Date", wxString(), wxString()});
}

void plOptions::OnButtonLink0(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Load link protocol", "", "", "XML files (*.xml)|*.xml", wxFD_OPEN);
    wxString path;
    // In plEVT_LINK_ASKED an empty path means unlink. The test keeps a dialog that ends without a
    // file from removing the present link.
    if (quDialog_file(dialog, path) && !path.empty())
        askLink(path);
}

void plOptions::OnButtonUnlink0(wxCommandEvent&)
{
    askLink(wxString());
}

// Only sends the request: neither the link field nor the document changes here. The handler of the
// event has to do the linking and bring the new path back to the page.
void plOptions::askLink(const wxString& path)
{
    wxCommandEvent ask(plEVT_LINK_ASKED, GetId());
    ask.SetEventObject(this);
    ask.SetString(path);
    ProcessWindowEvent(ask);
}

bool plOptions::ShouldScrollToChildOnFocus(wxWindow* child)
{
    // Says no when the focused control is already wholly visible, and otherwise leaves the
    // decision to the base class. focusShownWhole looks at the window that has the focus, not at
    // child; with no focus inside the page it returns false, and the base class decides.
    return !focusShownWhole(this) && wxScrolledWindow::ShouldScrollToChildOnFocus(child);
}

// ---- free forms ----

namespace
{
// Reads one option from the page; without a page, the document's value.
template <class R>
R fromPage(R (plOptions::*get)() const, R quOptions::*member)
{
    // The getter and the member must name the same option. The compiler checks only that both have
    // the type R, so a pair of two different int options would build and give different answers
    // with and without a page.
    return plOptions::instance() ? (plOptions::instance()->*get)() : quProtocol_options().*member;
}
} // namespace

int plOptions_getDateOrientChoice() { return fromPage(&plOptions::getDateOrientChoice, &quOptions::dateOrient); }
bool plOptions_getExtra() { return fromPage(&plOptions::getExtra, &quOptions::extra); }
// Compares with the positions in the "Anaerobes" choice. For 0, None, this function and the next
// are both false, and they are never both true for one value.
bool plOptions_anaerobeDoubles() { return fromPage(&plOptions::getAnaerobeChoice, &quOptions::anaerobeChoice) == 1; }
bool plOptions_anaerobeExclusive() { return fromPage(&plOptions::getAnaerobeChoice, &quOptions::anaerobeChoice) == 2; }
wxString plOptions_getWO() { return fromPage(&plOptions::getWO, &quOptions::wo); }
int plOptions_getAutoclaveNum() { return fromPage(&plOptions::getAutoclaveLabelNum, &quOptions::autoclaveLabelNum); }
int plOptions_getRepeatNumTimes() { return fromPage(&plOptions::getRepeatNumTimes, &quOptions::repeatNumTimes); }

void plOptions_writeXml(TiXmlElement& parent)
{
    if (plOptions::instance())
        plOptions::instance()->writeXml(parent);
    else
        quProtocol_options().writeXml(parent);
}

bool plOptions_createXml(TiXmlElement* parent)
{
    // With a page, createXml reads into a copy and tells the views with quDOC_LOADED. Without one,
    // the document's options are read in place and no notice is sent from here, so a caller that
    // has other views to refresh must do it itself.
    return plOptions::instance() ? plOptions::instance()->createXml(parent) : quProtocol_options().readXml(parent);
}
