#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>

// Scans of printed sheets as gray pixels, and the sample codes in them.
// Nothing here needs a display: images are read with gdk-pixbuf, the pages
// of a PDF are drawn with poppler, the codes are decoded with zxing-cpp, all
// in the module the first read loads (scanreader/quScanReader.h); a program
// without the module reads no scan and says why.

// One page of a scan.
struct quScanImage
{
    int width = 0;
    int height = 0;
    // Pixels per inch as the file says (0: it does not say).
    double dpiX = 0;
    double dpiY = 0;
    std::vector<uint8_t> gray; // width * height, a row after the other
};

// The largest page read, in pixels: a US Letter sheet at 700 dots per inch.
// An image above it is refused before it is decoded; a PDF page that would
// be larger is drawn at fewer dots per inch.
constexpr long long quScanMaxPixels = 46000000;

// Hands the pages of the scan at `path` to `page` one at a time: a PNG,
// JPEG or TIFF image (one page), or a PDF, each page drawn at `pdfDpi`;
// `page` returns false to stop. False with the reason when the file cannot
// be read, is larger than quScanMaxPixels, or has more than `maxPages`
// pages (told before any page is drawn).
bool quScan_eachPage(const wxString& path, const std::function<bool(quScanImage& image)>& page, wxString& why,
                     double pdfDpi = 300, int maxPages = 1000);
// Every page of the scan at `path`, as quScan_eachPage reads them.
bool quScan_load(const wxString& path, std::vector<quScanImage>& pages, wxString& why, double pdfDpi = 300);
// An image from RGB(A) pixels (for tests and for images made in memory).
quScanImage quScan_fromRgb(const uint8_t* pixels, int width, int height, int rowStride, int channels);

// The image turned clockwise by `quarterTurns` quarter turns (0 to 3),
// its resolution with it.
quScanImage quScan_turned(const quScanImage& image, int quarterTurns);

// A point in pixels.
struct quScanPoint
{
    double x = 0;
    double y = 0;
};

// One decoded DataMatrix symbol: its text and its four corners (top left,
// top right, bottom right, bottom left, as the symbol is read), in pixels.
struct quScanSymbol
{
    std::string text;
    std::array<quScanPoint, 4> corners;
    quScanPoint centre() const;
};

// Every DataMatrix symbol of the image whose side is about `sidePixels`
// (within a fifth either way). The decoder reads one symbol at a time, so
// the symbols are found first: squares of that size as dark as a code is
// (texts are not), each then read alone, the rest of the page left out.
std::vector<quScanSymbol> quScan_decode(const quScanImage& image, double sidePixels);
