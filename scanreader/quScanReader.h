#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What reading a scan takes of the imaging libraries -- gdk-pixbuf for image
// files, poppler for the pages of a PDF, zxing-cpp for the codes -- kept in a
// module of its own, quillon-scanreader.so, that a program loads the first
// time it reads a scan (scan/quScan.cpp), so that no program loads these
// libraries before it reads one. Only plain values cross: file names and
// texts as bytes (texts UTF-8), pages as gray pixels.
struct quScanReader
{
    // Takes one page: its gray pixels (width * height, a row after the
    // other, may be moved from) and its pixels per inch as the file says (0:
    // it does not say). False stops the reading.
    using Page = bool (*)(void* context, std::vector<uint8_t>& gray, int width, int height, double dpiX, double dpiY);

    // Hands the pages of the file `path` to `page` one at a time: an image
    // (one page), or with `pdf` the pages of a PDF drawn at `pdfDpi` (a page
    // that would have more than `maxPixels` pixels at fewer). False with the
    // reason in `why` when the file cannot be read, an image has more than
    // `maxPixels` pixels or a PDF more than `maxPages` pages (told before a
    // page is drawn).
    bool (*eachPage)(const char* path, bool pdf, double pdfDpi, int maxPages, long long maxPixels, Page page,
                     void* context, std::string& why);
    // The DataMatrix symbol in a gray window of `width` x `height` pixels:
    // its text and its corners in the window's pixels (x and y of the top
    // left, top right, bottom right and bottom left corner as the symbol is
    // read); false when none is read.
    bool (*decode)(const uint8_t* gray, int width, int height, std::string& text, double corners[8]);
};

// The module's one entry point.
extern "C" const quScanReader* quillon_scan_reader();

// The gray of red, green and blue as the eye weighs them.
inline uint8_t quScanReader_gray(int r, int g, int b)
{
    return static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
}

// Gray pixels from RGB(A) bytes (`channels` of them a pixel; one: gray
// already).
inline std::vector<uint8_t> quScanReader_grayOf(const uint8_t* pixels, int width, int height, int rowStride,
                                                int channels)
{
    std::vector<uint8_t> gray(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = pixels + static_cast<size_t>(y) * rowStride + static_cast<size_t>(x) * channels;
            gray[static_cast<size_t>(y) * width + x] = channels >= 3 ? quScanReader_gray(p[0], p[1], p[2]) : p[0];
        }
    return gray;
}
