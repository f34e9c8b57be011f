// Fixed label texts and the date and port texts of the label list.
#include "core/quXml.h"
#include "labels/quPrintM.h"

// The underscores are blanks that the sampler fills in by hand.
const wxString quPrintM::s_raGown[7] = {
    "1 - Glove, Right", "2 - Glove, Left", "3 - Forearm, Right", "4 - Forearm, Left",
    "5 - Chest",        "6 - Neck / Shroud", "7 - Mask / Halvern"};
const wxString quPrintM::s_raGlove[2] = {"VR1 - Random Glove, Right", "VR2 - Random Glove, Left"};
const wxString quPrintM::s_rGoggle = "VR3 - Random Goggle";
const wxString quPrintM::s_raAir[2] = {"Start_________By________", "End _________By________"};
const wxString quPrintM::s_rBlankAir = "Room______Set_____";
const wxString quPrintM::s_rBlankName;
const wxString quPrintM::s_rWFISample = "WFI System Sample";
const wxString quPrintM::s_rSteamSample = "Clean Steam Sample";
const wxString quPrintM::s_rROSample = "RO System Sample";
const wxString quPrintM::s_rDrinkingSample = "Drinking Water";
const wxString quPrintM::s_rWFI_AQC = "Dept: AQC, R.T.";
const wxString quPrintM::s_rWFI_MQC = "Dept: MQC, 2-8 deg C";
const wxString quPrintM::s_raGenericSample[6] = {
    "",
    "[BB][Conc][TOC][Cond][BF][LAL]",
    "Sample:____In Process: [Y][N]",
    "CPR/Lot:________Item:_______",
    "Init/Date:________/__________",
    "Dept:[MQC] [AQC]   [RT] [2-8]"};

namespace
{
// month/day/two-digit year in local time, without leading zeros; a blanked
// month leaves two spaces, a blanked day five. A date that is not set gives
// the empty text.
wxString monthDayYear(const wxDateTime& date, bool noMonth, bool noDay)
{
    if (!date.IsValid())
        return wxString();
    const wxDateTime::Tm tm = date.GetTm();
    const wxString year = quToString(tm.year);
    wxString text = noMonth ? wxString("  ") : quToString(static_cast<int>(tm.mon) + 1);
    text += "/";
    text += noDay ? wxString("     ") : quToString(tm.mday);
    text += "/";
    text += year.Right(2);
    return text;
}
} // namespace

wxString quPrintM::getFormattedDate(const wxDateTime& date, bool noDay, bool noMonth, bool noDate)
{
    if (noDate)
        return wxString();
    return monthDayYear(date, noMonth, noDay);
}

wxString quPrintM::getAutoclaveExpDate(const wxDateTime& expDate)
{
    return monthDayYear(expDate, false, false);
}

wxString quPrintM::getAutoclaveSterDate(const wxDateTime& expDate)
{
    if (!expDate.IsValid())
        return wxString();
    return monthDayYear(expDate - wxDateSpan::Weeks(4), false, false);
}

wxString quPrintM::getPortWO(const wxString& port, const wxString& wo) const
{
    if (!m_bWO)
        return port;
    return port + " " + wo;
}
