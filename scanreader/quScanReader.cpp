// The module quillon-scanreader.so: scans read with gdk-pixbuf and poppler,
// codes decoded with zxing-cpp (see quScanReader.h).
#include "scanreader/quScanReader.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poppler.h>
// The decoded text as UTF-8 (zxing-cpp 1.4 gives a wide string otherwise).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace
{
std::string format(const char* pattern, long long a, long long b)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// A glib error's message (freed), or `fallback`.
std::string messageOf(GError* error, const char* fallback)
{
    if (!error)
        return fallback;
    std::string message = error->message ? error->message : fallback;
    g_error_free(error);
    return message;
}

// The gray pixels of a cairo RGB24 image.
std::vector<uint8_t> grayOfCairo(cairo_surface_t* surface, int width, int height)
{
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> gray(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            gray[static_cast<size_t>(y) * width + x] = quScanReader_gray((p >> 16) & 255, (p >> 8) & 255, p & 255);
        }
    }
    return gray;
}

bool eachPdfPage(const char* path, double dpi, int maxPages, long long maxPixels, quScanReader::Page use,
                 void* context, std::string& why)
{
    GError* error = nullptr;
    gchar* absolute = g_canonicalize_filename(path, nullptr);
    gchar* uri = g_filename_to_uri(absolute, nullptr, &error);
    g_free(absolute);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr;
    g_free(uri);
    if (!document)
    {
        why = messageOf(error, "it is not a PDF file that can be read");
        return false;
    }
    const int count = poppler_document_get_n_pages(document);
    if (count <= 0 || count > maxPages)
    {
        why = count <= 0 ? std::string("the PDF has no pages")
                         : format("the PDF has %lld pages; at most %lld are read from one file", count, maxPages);
        g_object_unref(document);
        return false;
    }
    bool going = true;
    for (int i = 0; i < count && going; ++i)
    {
        PopplerPage* page = poppler_document_get_page(document, i);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        // A page too large at `dpi` is drawn at what fits.
        double pageDpi = dpi;
        const double pixels = std::max(w, 1.0) * std::max(h, 1.0) * (dpi / 72) * (dpi / 72);
        if (pixels > static_cast<double>(maxPixels))
            pageDpi = dpi * std::sqrt(static_cast<double>(maxPixels) / pixels);
        const int width = std::max(1, static_cast<int>(w * pageDpi / 72 + 0.5));
        const int height = std::max(1, static_cast<int>(h * pageDpi / 72 + 0.5));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, pageDpi / 72, pageDpi / 72);
        poppler_page_render_for_printing(page, cr);
        cairo_destroy(cr);
        std::vector<uint8_t> gray = grayOfCairo(surface, width, height);
        cairo_surface_destroy(surface);
        g_object_unref(page);
        going = use(context, gray, width, height, pageDpi, pageDpi);
    }
    g_object_unref(document);
    return true;
}

// Whether a JPEG file's bytes reach its end marker: the segments are
// walked by their lengths and the coded data after each start of scan up
// to the next marker. The decoder draws what a file cut short lacks as
// gray without an error, which would show a damaged scan as a sheet with
// labels missing.
bool jpegComplete(const std::vector<unsigned char>& d)
{
    size_t i = 2;
    while (i + 1 < d.size())
    {
        if (d[i] != 0xFF)
            return false;
        const unsigned char marker = d[i + 1];
        if (marker == 0xFF)
        {
            ++i; // fill byte
            continue;
        }
        if (marker == 0xD9)
            return true; // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            i += 2;
            continue;
        }
        if (i + 3 >= d.size())
            return false;
        const size_t length = static_cast<size_t>(d[i + 2]) << 8 | d[i + 3];
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // Coded data: a 0xFF in it is followed by 0 (a stuffed byte), a
        // restart marker or another 0xFF; anything else is the next marker.
        while (i + 1 < d.size() &&
               !(d[i] == 0xFF && d[i + 1] != 0x00 && d[i + 1] != 0xFF && !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7)))
            ++i;
    }
    return false;
}

// Whether a PNG file's chunks reach its end chunk (IEND).
bool pngComplete(const std::vector<unsigned char>& d)
{
    size_t i = 8;
    while (i + 8 <= d.size())
    {
        const size_t length = static_cast<size_t>(d[i]) << 24 | static_cast<size_t>(d[i + 1]) << 16 |
                              static_cast<size_t>(d[i + 2]) << 8 | d[i + 3];
        const bool end = d[i + 4] == 'I' && d[i + 5] == 'E' && d[i + 6] == 'N' && d[i + 7] == 'D';
        if (length > d.size() || i + 12 + length > d.size())
            return false;
        if (end)
            return true;
        i += 12 + length;
    }
    return false;
}

// False with the reason when the image file at `path` is a JPEG or PNG file
// that ends before its image does.
bool wholeFile(const char* path, std::string& why)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return true; // the decoder says why it cannot be read
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const char* kind = nullptr;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        kind = jpegComplete(bytes) ? nullptr : "JPEG";
    else if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin()))
        kind = pngComplete(bytes) ? nullptr : "PNG";
    if (!kind)
        return true;
    why = std::string("the file is cut short: its ") + kind + " image ends after " + std::to_string(bytes.size()) +
          " bytes, before the image is whole (a damaged or partly copied scan); scan the sheet again or copy the "
          "whole file";
    return false;
}

double dpiOption(GdkPixbuf* pixbuf, const char* key)
{
    const gchar* value = gdk_pixbuf_get_option(pixbuf, key);
    return value ? std::atof(value) : 0;
}

bool eachPage(const char* path, bool pdf, double pdfDpi, int maxPages, long long maxPixels, quScanReader::Page page,
              void* context, std::string& why)
{
    if (pdf)
        return eachPdfPage(path, pdfDpi, maxPages, maxPixels, page, context, why);
    int width = 0, height = 0;
    if (gdk_pixbuf_get_file_info(path, &width, &height) && static_cast<long long>(width) * height > maxPixels)
    {
        why = format("the image of %lld x %lld pixels is larger than a sheet scanned at 700 dots per inch", width,
                     height);
        return false;
    }
    if (!wholeFile(path, why))
        return false;
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, &error);
    if (!pixbuf)
    {
        why = messageOf(error, "it is not an image that can be read");
        return false;
    }
    width = gdk_pixbuf_get_width(pixbuf);
    height = gdk_pixbuf_get_height(pixbuf);
    std::vector<uint8_t> gray = quScanReader_grayOf(gdk_pixbuf_read_pixels(pixbuf), width, height,
                                                    gdk_pixbuf_get_rowstride(pixbuf), gdk_pixbuf_get_n_channels(pixbuf));
    const double dpiX = dpiOption(pixbuf, "x-dpi"), dpiY = dpiOption(pixbuf, "y-dpi");
    g_object_unref(pixbuf);
    page(context, gray, width, height, dpiX, dpiY);
    return true;
}

bool decode(const uint8_t* gray, int width, int height, std::string& text, double corners[8])
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(gray, width, height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid())
        return false;
    text = result.text();
    const ZXing::Position& p = result.position();
    for (int i = 0; i < 4; ++i)
    {
        corners[2 * i] = p[i].x;
        corners[2 * i + 1] = p[i].y;
    }
    return true;
}

const quScanReader s_reader = {eachPage, decode};
} // namespace

extern "C" __attribute__((visibility("default"))) const quScanReader* quillon_scan_reader()
{
    return &s_reader;
}
