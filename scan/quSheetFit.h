#pragma once
#include <vector>
#include <wx/string.h>

#include "model/quPaperValues.h"
#include "scan/quScan.h"

// Where a printer put the labels of a sheet, against where the paper file
// puts them: a least-squares fit of the sample codes' centres as scanned to
// the centres of their code squares in the layout. Both are points of the
// sheet in 1/100 inch from its top left corner.
//
// The model is the one of the printer calibration (model/quPaperValues.h),
// with a turn added: a point (x, y) of the layout lies on the scan at
//   R(rotation) * (x * scaleX / 100, y * scaleY / 100) + (offsetX, offsetY),
// the turn about the sheet's top left corner, positive clockwise as one
// looks at the sheet. The calibration cannot turn a page, so the turn is
// reported only (a sheet laid askew on the scanner turns it just as well).
struct quSheetFit
{
    bool ok = false;      // false: too few codes, or all in one row or column
    double offsetX = 0;   // 1/100 inch, the printed labels right of the layout
    double offsetY = 0;   // 1/100 inch, below it
    double scaleX = 100;  // percent of the layout's size
    double scaleY = 100;
    double rotation = 0;  // degrees, clockwise
    double residual = 0;  // root mean square of what the model leaves, 1/100 inch
    int points = 0;       // codes the fit rests on
    int leftOut = 0;      // codes left out as too far from the rest (a label in another cell)

    // The turn to the nearest quarter turn, clockwise: 0 to 3.
    int quarterTurns() const;
    // A point of the layout where the fit puts it on the scan, and back.
    quScanPoint toScan(const quScanPoint& layout) const;
    quScanPoint toLayout(const quScanPoint& scanned) const;
};

// Fits `scanned[i]` to `layout[i]`. A point further than `outlierLimit`
// (1/100 inch) from where the fit puts it is left out, the furthest first,
// and the rest fitted again; `kept`, when given, says which points stayed.
// The fit needs three points or more spread over an inch or more across
// and down the sheet.
quSheetFit quSheet_fit(const std::vector<quScanPoint>& layout, const std::vector<quScanPoint>& scanned,
                       double outlierLimit = 15, std::vector<bool>* kept = nullptr);

// How far from the paper's size (percent either way) a printer may print:
// a fit beyond it is of a scan that is not the whole sheet at its size.
constexpr double quSheetPlausibleScaleError = 10;

// The calibration that puts the labels where the layout does, from a fit
// of a sheet printed with the calibration of `printedWith`: the printer's
// own error is the fit less that calibration, and the new calibration
// undoes it. The paper file holds whole numbers (quPaper_calibrationFields),
// so the values are rounded there; `notes` says what was rounded.
//
// Nothing is proposed (`refused` says why, `values` stay printedWith) for a
// fit no printer makes: a mirrored scan, a sheet lying turned by a quarter
// or half turn, a printer scale more than quSheetPlausibleScaleError off,
// or a value beyond its field's range. A value is never held at the end of
// its range.
struct quCalibrationProposal
{
    double exact[quPaperCalibrationCount] = {0, 0, 100, 100}; // in field order
    quPaperValues values; // printedWith with the proposed calibration
    std::vector<wxString> notes;
    wxString refused;     // why nothing is proposed; empty: a proposal
};

// How a sheet lies on a scan, turned clockwise by `degrees` (0, 90, 180,
// 270): "upright", "upside down (turned 180 degrees)", ...
wxString quSheet_turnText(int degrees);
quCalibrationProposal quSheet_proposeCalibration(const quSheetFit& fit, const quPaperValues& printedWith);

// The paper file of a job's paper: the name in the Paper folder of the
// working folder, else the paper file at that path. False with the reason
// when there is none (a job printed on a built-in stock without a file).
bool quSheet_paperFile(const wxString& paperName, wxString& path, wxString& why);
// Writes the proposed calibration into the paper file at `path`, the
// file's other values kept, through the program's one writer; `before`
// receives the file's values as they were. False with the reason.
bool quSheet_applyCalibration(const wxString& path, const quCalibrationProposal& proposal, quPaperValues& before,
                              wxString& why);
