#pragma once
#include <cstdint>
#include <wx/string.h>

#include "core/quGeometry.h"
#include "scan/quScan.h"

// Scans made from the program's own PDFs, for tests and benchmarks: a page
// drawn at a resolution, changed as a printer and a scanner would change
// it, and saved as an image file. Lengths on the sheet are in 1/100 inch.
namespace quTest
{
// What the printer and the scanner did to the sheet: a point (x, y) of the
// page lands at R(rotation) * (x * scaleX / 100, y * scaleY / 100) +
// (shiftX, shiftY) (the model of scan/quSheetFit.h), then the image is
// blurred and noise added.
struct ScanChange
{
    double shiftX = 0; // 1/100 inch
    double shiftY = 0;
    double scaleX = 100; // percent
    double scaleY = 100;
    double rotation = 0; // degrees, clockwise
    int blur = 0;        // radius of a box blur, pixels
    int noise = 0;       // gray levels either way, at most
};

// Page `page` (from 0) of the PDF file `pdf` drawn at `dpi`.
quScanImage renderPage(const wxString& pdf, double dpi, int page = 0);
// The image as the change makes it, the same size.
quScanImage changed(const quScanImage& image, double dpi, const ScanChange& change);
// The pixels of `box` (on the sheet) set to `gray`.
void fillBox(quScanImage& image, double dpi, const quBox& box, uint8_t gray);
// The pixels of `box` copied from `from` to the same place of `to`.
void copyBox(const quScanImage& from, quScanImage& to, double dpi, const quBox& box);
// The pixels of two boxes of the same size exchanged.
void swapBoxes(quScanImage& image, double dpi, const quBox& a, const quBox& b);
// The sheet laid on the scanner turned clockwise by `quarterTurns` quarter
// turns: the image turned, its width and height exchanged for odd turns.
quScanImage turnedOnScanner(const quScanImage& image, int quarterTurns);
// The image mirrored left to right (a sheet scanned through its back).
quScanImage mirrored(const quScanImage& image);
// Saves as PNG or JPEG, by the file's ending. False with the reason.
bool saveScan(const quScanImage& image, const wxString& path, wxString& why);
} // namespace quTest
