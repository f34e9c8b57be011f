#pragma once
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include <wx/dialog.h>

#include "scan/quSheetCheck.h"
#include "scan/quSheetFit.h"

class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

// "Check Printed Sheet...": a scan of a printed sheet checked against the
// print history (scan/quSheetCheck.h). The dialog shows the sheet with
// every cell marked -- found, missing, in the wrong cell, foreign, read
// twice -- lists what differs, says where the printer put the labels and,
// where the codes allow a fit, proposes the paper's printer calibration;
// "Apply" writes it into the paper file through the program's writer.
class quCheckSheetDialog : public wxDialog
{
public:
    // `applied` is told the paper whose file took a new calibration.
    quCheckSheetDialog(wxWindow* parent, std::function<void(const wxString& paperName)> applied);

    // Reads and checks the scan at `path` and shows its first sheet; false
    // (the user told why) when it cannot be read.
    bool openScan(const wxString& path);
    // Shows sheet `index` of the scan.
    void showSheet(size_t index);

    const std::vector<quSheetCheck>& sheets() const { return m_sheets; }
    const quSheetCheck* shownSheet() const;
    // The mark of each cell of the shown sheet that has one, by (row, col):
    // what was read there, else a label missing from there.
    const std::map<std::pair<int, int>, quCheckedLabel::Status>& marks() const { return m_marks; }
    // Whether a calibration is proposed for the shown sheet.
    bool hasProposal() const { return m_hasProposal; }
    const quCalibrationProposal& proposal() const { return m_proposal; }
    // Writes the proposed calibration into the sheet's paper file; false
    // with the reason told to the user.
    bool applyCalibration();

    wxButton* applyButton() const { return m_pApply; }
    // The summary line above the sheet.
    wxString summary() const;
    // What the text beside the sheet says.
    wxString details() const;

private:
    class SheetView;
    void onChoice(wxCommandEvent& event);
    void onApply(wxCommandEvent& event);

    std::function<void(const wxString&)> m_applied;
    wxString m_file;
    std::vector<quSheetCheck> m_sheets;
    size_t m_shown = 0;
    std::map<std::pair<int, int>, quCheckedLabel::Status> m_marks;
    bool m_hasProposal = false;
    quCalibrationProposal m_proposal;
    wxString m_written; // what Apply wrote, said under the proposal

    wxChoice* m_pPages = nullptr;
    wxStaticText* m_pSummary = nullptr;
    SheetView* m_pView = nullptr;
    wxTextCtrl* m_pDetails = nullptr;
    wxButton* m_pApply = nullptr;
};

// The Print menu's "Check Printed Sheet...": a scan chosen in a file dialog,
// then the dialog.
void quCheckSheet_run(wxWindow* parent, std::function<void(const wxString& paperName)> applied);
