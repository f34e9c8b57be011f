#include "panels/plOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/quDocCommands.h"
#include "app/quFrame.h"
#include "core/quDocState.h"
#include "core/quXml.h"
#include "model/quLists.h"
#include "model/quProtocol.h"
#include "panels/plChecklists.h"
#include "panels/plLayout.h"
#include "print/plPaper.h"

plOptions* plOptions::m_pInstance = nullptr;

std::function<wxString(wxWindow*)> plOptions::s_chooseLinkFile = [](wxWindow* parent) {
    wxFileDialog dialog(parent, "Load link protocol", "", "", "XML files (*.xml)|*.xml",
                        wxFD_OPEN);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
};

wxBEGIN_EVENT_TABLE(plOptions, wxPanel)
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
// The expiry date proposed for autoclave labels: four weeks, not a month.
wxDateTime fourWeeksAfter(const wxDateTime& date)
{
    return date + wxDateSpan(0, 0, 4, 0);
}

wxStaticBoxSizer* makeGroup(wxWindow* parent, const wxString& title, int minWidth)
{
    wxStaticBoxSizer* group = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    group->SetMinSize(minWidth, -1);
    return group;
}

void checkAllKinds(bool on, bool waterAndSamples)
{
    plGown_checkAll(on);
    plAir_checkAll(on);
    plSurface_checkAll(on);
    if (waterAndSamples)
    {
        plWFI_checkAll(on);
        plSample_checkAll(on);
    }
}

void removeAllLinks()
{
    quSurface_removeLinks();
    quGown_removeLinks();
    quAir_removeLinks();
    quWFI_removeLinks();
    quSample_removeLinks();
}

void refreshAllChecklists()
{
    plGown_refresh();
    plSurface_refresh();
    plAir_refresh();
    plWFI_refresh();
    plSample_refresh();
}
} // namespace

plOptions::plOptions(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    createPrintSizer();
    bindStoredOptionEdits();
}

plOptions* plOptions::createInstance(wxWindow* parent)
{
    m_pInstance = new plOptions(parent);
    m_pInstance->Show(true);
    return m_pInstance;
}

void plOptions::createPrintSizer()
{
    // "Date"
    wxStaticBoxSizer* date = makeGroup(this, "Date", 200);
    wxWindow* box = date->GetStaticBox();
    m_pDate = new wxDatePickerCtrl(box, wxID_ANY, wxDateTime::Today(), wxDefaultPosition,
                                   wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pDate, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    date->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
    m_pNoDay = new wxCheckBox(box, ID_DATE_FLAGS, "No Day");
    m_pNoMonth = new wxCheckBox(box, ID_DATE_FLAGS, "No Month");
    m_pNoDate = new wxCheckBox(box, ID_DATE_FLAGS, "No Date");
    m_pMediaFill = new wxCheckBox(box, ID_DATE_FLAGS, "MediaFill");
    for (wxCheckBox* flag : {m_pNoDay, m_pNoMonth, m_pNoDate, m_pMediaFill})
        addRow(date, 4)->Add(flag, 0, wxALIGN_CENTER_VERTICAL);
    m_pDateOrient = makeChoice(box, wxID_ANY, {"Horizontal NE", "Horizontal NW", "Horizontal SW",
                                     "Horizontal SE", "Vertical E"});
    addChoiceCaptioned(addRow(date, 3), m_pDateOrient, "Date Orient");
    date->AddSpacer(12);

    // "Extra Plates"
    wxStaticBoxSizer* extra = makeGroup(this, "Extra Plates", 200);
    box = extra->GetStaticBox();
    m_pExtraAirs = makeSpin(box, ID_EXTRA_AIRS);
    m_pExtraGowns = makeSpin(box, ID_EXTRA_GOWNS);
    m_pRandomGloves = makeSpin(box, ID_RANDOM_GLOVES);
    m_pRandomGoggles = makeSpin(box, ID_RANDOM_GOGGLES);
    addCaptioned(addRow(extra, 4), m_pExtraAirs, "Extra Air");
    addCaptioned(addRow(extra, 4), m_pExtraGowns, "Extra Gown");
    addCaptioned(addRow(extra, 4), m_pRandomGloves, "RGlove");
    addCaptioned(addRow(extra, 4), m_pRandomGoggles, "RGoggle");
    m_pAnaerobe = makeChoice(box, wxID_ANY, {"None", "Doubles", "Exclusive"});
    addChoiceCaptioned(addRow(extra, 3), m_pAnaerobe, "Anaerobes");
    m_pExtra = new wxCheckBox(box, ID_EXTRA, "Extra Plates");
    addRow(extra, 4)->Add(m_pExtra, 0, wxALIGN_CENTER_VERTICAL);

    // "Check" and "Uncheck": the same four buttons for ticking and clearing.
    auto makeCheckGroup = [this](const wxString& title, int firstId) {
        wxStaticBoxSizer* group = makeGroup(this, title, 100);
        const char* labels[] = {"Everything", "All Surfaces", "All Gowns", "All Air"};
        for (int i = 0; i < 4; ++i)
            addRow(group, 0)->Add(new wxButton(group->GetStaticBox(), firstId + i, labels[i]), 1);
        group->AddSpacer(6);
        return group;
    };
    wxStaticBoxSizer* check = makeCheckGroup("Check", ID_CHECK_EVERYTHING);
    wxStaticBoxSizer* uncheck = makeCheckGroup("Uncheck", ID_UNCHECK_EVERYTHING);

    // "WFI"
    wxStaticBoxSizer* wfi = makeGroup(this, "WFI", 200);
    m_pWO = new wxTextCtrl(wfi->GetStaticBox(), ID_WO, "", wxDefaultPosition, wxSize(160, -1));
    addCaptioned(addRow(wfi, 0), m_pWO, "WO#");

    // "Autoclave"
    wxStaticBoxSizer* autoclave = makeGroup(this, "Autoclave", 200);
    box = autoclave->GetStaticBox();
    m_pAutoclaveCode = new wxTextCtrl(box, ID_AUTOCLAVE_CODE, "", wxDefaultPosition, wxSize(160, -1));
    addCaptioned(addRow(autoclave, 0), m_pAutoclaveCode, "Code");
    m_pAutoclaveExpDate = new wxDatePickerCtrl(box, wxID_ANY, fourWeeksAfter(m_pDate->GetValue()),
                                               wxDefaultPosition, wxDefaultSize,
                                               wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    addCaptioned(addRow(autoclave, 0), m_pAutoclaveExpDate, "Exp Date");
    m_pAutoclaveNum = makeSpin(box, ID_AUTOCLAVE_NUM);
    m_pAutoclaveMode = makeChoice(box, wxID_ANY, {"Labels", "Pages"});
    addCountRow(autoclave, m_pAutoclaveNum, m_pAutoclaveMode);
    addRow(autoclave, 0)->Add(new wxButton(box, ID_28_DAYS_LATER, "28 Days Later"));
    m_pAutoclaveSterDate = new wxCheckBox(box, wxID_ANY, "Sterilization Date");
    addRow(autoclave, 0)->Add(m_pAutoclaveSterDate);

    // "Generic Samples"
    wxStaticBoxSizer* generic = makeGroup(this, "Generic Samples", 200);
    box = generic->GetStaticBox();
    m_pGenericNum = makeSpin(box, ID_GENERIC_NUM);
    m_pGenericChoice = makeChoice(box, wxID_ANY, {"Labels", "Pages"});
    addCountRow(generic, m_pGenericNum, m_pGenericChoice);

    // "Repeat All Labels"
    wxStaticBoxSizer* repeat = makeGroup(this, "Repeat All Labels", 200);
    box = repeat->GetStaticBox();
    m_pRepeatTimes = makeSpin(box, ID_REPEAT_TIMES);
    addCaptioned(addRow(repeat, 0), m_pRepeatTimes, "Repeat Times");
    m_pRepeatNewPage = new wxCheckBox(box, ID_REPEAT_NEW_PAGE, "Repeat On New Page");
    addRow(repeat, 0)->Add(m_pRepeatNewPage);

    // "Link": the linked protocol's path is shown, not edited.
    wxStaticBoxSizer* link = makeGroup(this, "Link", 600);
    box = link->GetStaticBox();
    m_pLink0 = new wxTextCtrl(box, wxID_ANY, "", wxDefaultPosition, wxSize(590, -1));
    m_pLink0->Enable(false);
    addRow(link, 0)->Add(m_pLink0, 1, wxALIGN_CENTER_VERTICAL);
    row = addRow(link, 0);
    row->Add(new wxButton(box, ID_LINK, "Link", wxDefaultPosition, wxSize(80, -1)));
    row->Add(new wxButton(box, ID_UNLINK, "Unlink", wxDefaultPosition, wxSize(80, -1)));

    wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
    main->SetMinSize(135, -1);
    const std::initializer_list<std::initializer_list<wxSizer*>> rows = {
        {date, extra, repeat}, {check, uncheck, autoclave}, {generic, wfi}, {link}};
    for (const auto& groups : rows)
    {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        for (wxSizer* group : groups)
            line->Add(group, 0, wxALL, 2);
        main->Add(line, 0, 0, 0);
    }
    SetSizer(main);
}

// Options stored in the protocol: a change by the user is an unsaved edit.
// The toolkit raises no events for values set by the program, so loading and
// resetting never get here.
void plOptions::bindStoredOptionEdits()
{
    for (wxCheckBox* box : {m_pNoDay, m_pNoMonth, m_pNoDate, m_pMediaFill, m_pExtra, m_pRepeatNewPage})
        box->Bind(wxEVT_CHECKBOX, &plOptions::OnStoredOptionChanged, this);
    for (wxSpinCtrl* spin : {m_pExtraGowns, m_pExtraAirs, m_pRandomGloves, m_pRandomGoggles, m_pRepeatTimes})
    {
        spin->Bind(wxEVT_SPINCTRL, &plOptions::OnStoredOptionChanged, this);
        spin->Bind(wxEVT_TEXT, &plOptions::OnStoredOptionChanged, this);
    }
    m_pAnaerobe->Bind(wxEVT_CHOICE, &plOptions::OnStoredOptionChanged, this);
}

void plOptions::OnStoredOptionChanged(wxEvent& event)
{
    event.Skip();
    quDoc_markModified();
}

// ---- getters and setters ----

wxDateTime plOptions::getDate() const { return m_pDate->GetValue(); }
bool plOptions::getNoDay() const { return m_pNoDay->GetValue(); }
bool plOptions::getNoMonth() const { return m_pNoMonth->GetValue(); }
bool plOptions::getNoDate() const { return m_pNoDate->GetValue(); }
bool plOptions::getMediaFill() const { return m_pMediaFill->GetValue(); }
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

void plOptions::setNoDay(bool on) { m_pNoDay->SetValue(on); }
void plOptions::setNoMonth(bool on) { m_pNoMonth->SetValue(on); }
void plOptions::setNoDate(bool on) { m_pNoDate->SetValue(on); }
void plOptions::setMediaFill(bool on) { m_pMediaFill->SetValue(on); }
void plOptions::setExtra(bool on) { m_pExtra->SetValue(on); }
void plOptions::setExtraGowns(int n) { m_pExtraGowns->SetValue(n); }
void plOptions::setExtraAirs(int n) { m_pExtraAirs->SetValue(n); }
void plOptions::setRandomGloves(int n) { m_pRandomGloves->SetValue(n); }
void plOptions::setRandomGoggles(int n) { m_pRandomGoggles->SetValue(n); }
void plOptions::setAnaerobeChoice(int choice) { selectChoice(m_pAnaerobe, choice); }
void plOptions::setAutoclaveLabelNum(int n) { m_pAutoclaveNum->SetValue(n); }
void plOptions::setAutoclaveLabelMode(int mode) { selectChoice(m_pAutoclaveMode, mode); }
void plOptions::setAutoclaveSterDate(bool on) { m_pAutoclaveSterDate->SetValue(on); }
void plOptions::setAutoclaveCode(const wxString& code) { m_pAutoclaveCode->ChangeValue(code); }
void plOptions::setWO(const wxString& wo) { m_pWO->ChangeValue(wo); }
void plOptions::setRepeatNumTimes(int n) { m_pRepeatTimes->SetValue(n); }
void plOptions::setRepeatOnNewPage(bool on) { m_pRepeatNewPage->SetValue(on); }
void plOptions::setGenericSampleChoice(int choice) { selectChoice(m_pGenericChoice, choice); }
void plOptions::setGenericSampleNum(int n) { m_pGenericNum->SetValue(n); }
void plOptions::setDateOrientChoice(int choice) { selectChoice(m_pDateOrient, choice); }
void plOptions::setDate(const wxDateTime& date) { m_pDate->SetValue(date); }
void plOptions::setAutoclaveExpDate(const wxDateTime& date) { m_pAutoclaveExpDate->SetValue(date); }
void plOptions::setLink0(const wxString& path) { m_pLink0->ChangeValue(path); }

void plOptions::useDefaultVals()
{
    setNoDay(false);
    setNoMonth(false);
    setNoDate(false);
    setMediaFill(false);
    setExtra(true);
    setExtraGowns(0);
    setExtraAirs(0);
    setRandomGloves(0);
    setRandomGoggles(0);
    setAnaerobeChoice(0);
    setAutoclaveLabelNum(0);
    setAutoclaveLabelMode(0);
    setAutoclaveSterDate(false);
    setAutoclaveCode("");
    setWO("");
    setRepeatNumTimes(0);
    setRepeatOnNewPage(false);
    setGenericSampleChoice(0);
    setGenericSampleNum(0);
}

// ---- the "options" element ----

// One stored option: its key, its type, and how the page reads and sets it.
// A key missing on reading gives true for a flag, 0 for a number and the
// empty text for a text.
struct plOptions::Key
{
    enum Type { FLAG, NUMBER, TEXT };
    const char* name;
    Type type;
    bool (plOptions::*getFlag)() const;
    void (plOptions::*setFlag)(bool);
    int (plOptions::*getNumber)() const;
    void (plOptions::*setNumber)(int);
    wxString (plOptions::*getText)() const;
    void (plOptions::*setText)(const wxString&);

    static constexpr Key flag(const char* name, bool (plOptions::*get)() const, void (plOptions::*set)(bool))
    {
        return {name, FLAG, get, set, nullptr, nullptr, nullptr, nullptr};
    }
    static constexpr Key number(const char* name, int (plOptions::*get)() const, void (plOptions::*set)(int))
    {
        return {name, NUMBER, nullptr, nullptr, get, set, nullptr, nullptr};
    }
    static constexpr Key text(const char* name, wxString (plOptions::*get)() const,
                              void (plOptions::*set)(const wxString&))
    {
        return {name, TEXT, nullptr, nullptr, nullptr, nullptr, get, set};
    }
};

const plOptions::Key plOptions::s_aKeys[] = {
    Key::flag("no_day", &plOptions::getNoDay, &plOptions::setNoDay),
    Key::flag("no_month", &plOptions::getNoMonth, &plOptions::setNoMonth),
    Key::flag("no_date", &plOptions::getNoDate, &plOptions::setNoDate),
    Key::flag("media_fill", &plOptions::getMediaFill, &plOptions::setMediaFill),
    Key::number("extra_gowns", &plOptions::getExtraGowns, &plOptions::setExtraGowns),
    Key::number("extra_airs", &plOptions::getExtraAirs, &plOptions::setExtraAirs),
    Key::number("random_gloves", &plOptions::getRandomGloves, &plOptions::setRandomGloves),
    Key::number("random_goggles", &plOptions::getRandomGoggles, &plOptions::setRandomGoggles),
    Key::number("anaerobe_choice", &plOptions::getAnaerobeChoice, &plOptions::setAnaerobeChoice),
    Key::flag("extra", &plOptions::getExtra, &plOptions::setExtra),
    Key::number("repeat_times", &plOptions::getRepeatNumTimes, &plOptions::setRepeatNumTimes),
    Key::flag("repeat_new_page", &plOptions::shouldRepeatOnNewPage, &plOptions::setRepeatOnNewPage),
    Key::number("notebook_page", &plOptions::getNotebookPageOption, &plOptions::setNotebookPageOption),
    Key::text("paper_choice", &plOptions::getPaperChoiceOption, &plOptions::setPaperChoiceOption),
    Key::text("link_0", &plOptions::getLink0, &plOptions::setLink0),
};

int plOptions::getNotebookPageOption() const { return quFrame_getNotebookPage(); }
void plOptions::setNotebookPageOption(int page) { quFrame_setNotebookPage(page); }

wxString plOptions::getPaperChoiceOption() const
{
    return plPaper::instance() ? plPaper::instance()->getPaperChoiceStr() : wxString();
}

void plOptions::setPaperChoiceOption(const wxString& name)
{
    if (plPaper::instance())
        plPaper::instance()->setPaperChoiceStr(name);
}

void plOptions::writeXml(TiXmlElement& parent) const
{
    TiXmlElement options("options");
    for (const Key& key : s_aKeys)
    {
        switch (key.type)
        {
        case Key::FLAG: quXmlSetFirst(key.name, options, (this->*key.getFlag)()); break;
        case Key::NUMBER: quXmlSetFirst(key.name, options, (this->*key.getNumber)()); break;
        case Key::TEXT: quXmlSetFirst(key.name, options, (this->*key.getText)()); break;
        }
    }
    parent.InsertEndChild(options);
}

bool plOptions::createXml(TiXmlElement* parent)
{
    TiXmlElement* options = parent ? parent->FirstChildElement("options") : nullptr;
    if (!options)
        return false;
    for (const Key& key : s_aKeys)
    {
        switch (key.type)
        {
        case Key::FLAG: (this->*key.setFlag)(quXmlGetFirst_bool(key.name, options, true)); break;
        case Key::NUMBER: (this->*key.setNumber)(quXmlGetFirst_S32(key.name, options, 0)); break;
        case Key::TEXT: (this->*key.setText)(quXmlGetFirst_wxString(key.name, options, "")); break;
        }
    }
    return true;
}

// ---- buttons ----

void plOptions::OnButtonCheckEverything(wxCommandEvent&) { checkAllKinds(true, true); }
void plOptions::OnButtonCheckSurfaces(wxCommandEvent&) { plSurface_checkAll(true); }
void plOptions::OnButtonCheckGowns(wxCommandEvent&) { plGown_checkAll(true); }
void plOptions::OnButtonCheckAir(wxCommandEvent&) { plAir_checkAll(true); }
// Water and generic sample ticks are left as they are.
void plOptions::OnButtonUncheckEverything(wxCommandEvent&) { checkAllKinds(false, false); }
void plOptions::OnButtonUncheckSurfaces(wxCommandEvent&) { plSurface_checkAll(false); }
void plOptions::OnButtonUncheckGowns(wxCommandEvent&) { plGown_checkAll(false); }
void plOptions::OnButtonUncheckAir(wxCommandEvent&) { plAir_checkAll(false); }

void plOptions::OnButtonAutoclave28DaysLater(wxCommandEvent&)
{
    m_pAutoclaveExpDate->SetValue(fourWeeksAfter(getDate()));
}

void plOptions::OnButtonLink0(wxCommandEvent&)
{
    const wxString path = s_chooseLinkFile ? s_chooseLinkFile(this) : wxString();
    if (!path.empty())
        linkProtocol(path);
}

void plOptions::OnButtonUnlink0(wxCommandEvent&)
{
    unlinkProtocol();
}

void plOptions::linkProtocol(const wxString& path)
{
    removeAllLinks();
    if (path != getLink0())
        quDoc_markModified();
    setLink0(path);
    wxString why;
    const bool linked = quPrint_linkXml(path, &why);
    refreshAllChecklists();
    // The path stays in the field (and is linked again at the next load), but
    // the user learns that nothing was added.
    if (!linked && quDoc_dialogs().showMessage)
        quDoc_dialogs().showMessage(this, "The protocol " + path + " could not be linked: " + why, "Link",
                                    wxICON_WARNING);
}

void plOptions::unlinkProtocol()
{
    if (!getLink0().empty())
        quDoc_markModified();
    setLink0("");
    removeAllLinks();
    refreshAllChecklists();
}

// ---- free forms ----

namespace
{
// Reads one option from the page; without a page, the value of a freshly
// reset page.
template <class R>
R fromPage(R (plOptions::*get)() const, R without)
{
    return plOptions::instance() ? (plOptions::instance()->*get)() : without;
}
} // namespace

wxDateTime plOptions_getDate() { return fromPage(&plOptions::getDate, wxDateTime::Today()); }
bool plOptions_getNoDay() { return fromPage(&plOptions::getNoDay, false); }
bool plOptions_getNoMonth() { return fromPage(&plOptions::getNoMonth, false); }
bool plOptions_getNoDate() { return fromPage(&plOptions::getNoDate, false); }
bool plOptions_getMediaFill() { return fromPage(&plOptions::getMediaFill, false); }
int plOptions_getDateOrientChoice() { return fromPage(&plOptions::getDateOrientChoice, 0); }
bool plOptions_getExtra() { return fromPage(&plOptions::getExtra, true); }
bool plOptions_anaerobeDoubles() { return fromPage(&plOptions::anaerobeDoubles, false); }
bool plOptions_anaerobeExclusive() { return fromPage(&plOptions::anaerobeExclusive, false); }
wxString plOptions_getWO() { return fromPage(&plOptions::getWO, wxString()); }
wxString plOptions_getAutoclaveCode() { return fromPage(&plOptions::getAutoclaveCode, wxString()); }
wxDateTime plOptions_getAutoclaveExpDate()
{
    return fromPage(&plOptions::getAutoclaveExpDate, fourWeeksAfter(wxDateTime::Today()));
}
int plOptions_getAutoclaveNum() { return fromPage(&plOptions::getAutoclaveLabelNum, 0); }
int plOptions_getAutoclaveLabelMode() { return fromPage(&plOptions::getAutoclaveLabelMode, 0); }
bool plOptions_shouldAutoclaveSterDate() { return fromPage(&plOptions::shouldAutoclaveSterDate, false); }
int plOptions_getGenericSampleNum() { return fromPage(&plOptions::getGenericSampleNum, 0); }
int plOptions_getGenericSampleChoice() { return fromPage(&plOptions::getGenericSampleChoice, 0); }
int plOptions_getRepeatNumTimes() { return fromPage(&plOptions::getRepeatNumTimes, 0); }
bool plOptions_shouldRepeatOnNewPage() { return fromPage(&plOptions::shouldRepeatOnNewPage, false); }

void plOptions_writeXml(TiXmlElement& parent)
{
    if (plOptions::instance())
        plOptions::instance()->writeXml(parent);
}

bool plOptions_createXml(TiXmlElement* parent)
{
    return plOptions::instance() ? plOptions::instance()->createXml(parent) : false;
}
