#pragma once
#include <vector>
#include <wx/string.h>

#include "model/quPaperValues.h"
#include "scan/quScan.h"
#include "scan/quSheetFit.h"

class quHistory;

// A printed sheet checked from its scan: every sample code read, the job and
// sheet they were printed on found in the print history, each code placed
// in the cell it lies in, and the sheet's labels told apart: in their cell,
// missing, in another cell, not of this sheet (not on record, voided, of
// another job or sheet) and read twice. Where the codes allow it, where the
// printer put them against the paper is fitted (scan/quSheetFit.h).
//
// A sheet is one page of one job: the job and sheet that most of the codes
// read were printed on. The codes of a calibration sheet
// (quJob::calibrationSheet) are on record as a job of their own, so a scan
// of one is checked and fitted the same way.
//
// The scan is taken to be the whole sheet: its pixels per inch are its size
// against the 8.5 x 11 inch sheet, or the file's own when the image at that
// resolution is the size of the sheet.

struct quCheckedLabel
{
    enum Status
    {
        FOUND,      // in its cell
        MISSING,    // on record for this sheet, not read
        WRONG_CELL, // of this sheet, read in another cell
        FOREIGN,    // read, but not of this sheet
        DUPLICATE   // read again elsewhere on the sheet
    };
    Status status = FOUND;
    wxString id;
    int row = -1; // the cell it was read in, from 0 (-1: read outside every cell, or not read)
    int col = -1;
    int recordedRow = -1; // its cell on this sheet as on record (-1: not of this sheet)
    int recordedCol = -1;
    wxString why; // FOREIGN: "not on record", "voided", "of job 12, sheet 2"
    bool read = false;
    quScanPoint at; // where it was read, in pixels of the scan
};

struct quSheetCheck
{
    int scanPage = 1;     // page of the scan file, from 1
    int width = 0;        // the scan's pixels
    int height = 0;
    double pixelsPerInchX = 0;
    double pixelsPerInchY = 0;

    bool calibration = false; // a calibration sheet
    long long job = 0;        // the job on record (0: none found)
    int sheet = 0;            // its sheet, from 1
    wxString paperName;
    quPaperValues paper;      // as the job was printed: layout and calibration
    std::vector<quCheckedLabel> labels; // read ones in reading order, then the missing
    quSheetFit fit;
    // How the sheet lay on the scan, turned clockwise (0, 90, 180 or 270
    // degrees). A sheet lying turned is checked on the scan turned back, so
    // the fit, the cells and `at` are of that; the width and height stay
    // the scan's.
    int turned = 0;
    // Why nothing could be checked (no code read, none on record).
    wxString problem;
    // The image cannot be the scan of a sheet (too few pixels).
    bool unreadable = false;

    // Whether the sheet holds exactly the labels its job put there.
    bool holdsItsLabels() const;
    // The IDs of one status, in order (an ID once).
    std::vector<wxString> ids(quCheckedLabel::Status status) const;
    // Count of each status.
    int count(quCheckedLabel::Status status) const;
};

// The side of the sample code on `paper` whether or not its file switches
// codes on, in 1/100 inch.
int quSheet_codeSide(const quPaperValues& paper);
// The code sides to look for: those of `papers` and of the three built-in
// stocks, largest first; a side less than a sixth smaller than one looked
// for already is found with that one (the decoder takes a fifth either way).
std::vector<int> quSheet_codeSides(const std::vector<quPaperValues>& papers);
// The same for the papers of the working folder's Paper folder.
std::vector<int> quSheet_workspaceCodeSides();

// Pixels per inch of a scan of the whole sheet.
void quSheet_pixelsPerInch(const quScanImage& image, double& x, double& y);

// Checks one page of a scan against `history`, looking for codes of the
// sides `codeSides` (1/100 inch; a side the job's paper has besides is
// looked for once the job is known). A sheet whose codes lie a quarter or
// half turn from their places is checked again on the scan turned back.
quSheetCheck quSheet_checkPage(const quScanImage& image, quHistory& history, const std::vector<int>& codeSides);

// Sheets read from one file at most.
constexpr int quSheetMaxPages = 100;
// Reads the scan at `path` (quScan_eachPage) and checks each page. False with
// the reason when the file cannot be read.
bool quSheet_checkScan(const wxString& path, quHistory& history, const std::vector<int>& codeSides,
                       std::vector<quSheetCheck>& sheets, wxString& why);

// The status as the report names it ("found", "missing", "wrong cell",
// "foreign", "duplicate").
const char* quCheckedLabel_statusName(quCheckedLabel::Status status);

// The sheet in words, as the command line and the window say it: "job 12,
// sheet 1 of "5167 Zudiz": 78 found, 1 missing, 1 in the wrong cell, 0
// foreign, 0 duplicates", or the problem.
wxString quSheetCheck_summary(const quSheetCheck& sheet);
// A label that differs, in words: "missing  7KX4M2PQRZP  on record in row
// 3, col 1" (rows and columns from 1).
wxString quCheckedLabel_text(const quCheckedLabel& label);
// Where the printer put the labels, in words (or why no fit).
wxString quSheetFit_text(const quSheetFit& fit);
// A paper's printer calibration in words.
wxString quSheet_calibrationText(const quPaperValues& values);
