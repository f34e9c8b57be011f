#include "scan/quScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poppler.h>
// The decoded text as UTF-8 (zxing-cpp 1.4 gives a wide string otherwise).
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "core/quText.h"

namespace
{
quScanImage fromCairo(cairo_surface_t* surface, double dpi)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    quScanImage image;
    image.width = width;
    image.height = height;
    image.dpiX = image.dpiY = dpi;
    image.gray.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            image.gray[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    }
    return image;
}

bool eachPdfPage(const wxString& path, const std::function<bool(quScanImage&)>& use, wxString& why, double dpi,
                 int maxPages)
{
    GError* error = nullptr;
    gchar* absolute = g_canonicalize_filename(quToFileText(path).c_str(), nullptr);
    gchar* uri = g_filename_to_uri(absolute, nullptr, &error);
    g_free(absolute);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr;
    g_free(uri);
    if (!document)
    {
        why = error ? wxString::FromUTF8(error->message) : wxString("it is not a PDF file that can be read");
        if (error)
            g_error_free(error);
        return false;
    }
    const int count = poppler_document_get_n_pages(document);
    if (count <= 0 || count > maxPages)
    {
        why = count <= 0 ? wxString("the PDF has no pages")
                         : wxString::Format("the PDF has %d pages; at most %d are read from one file", count, maxPages);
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
        if (pixels > quScanMaxPixels)
            pageDpi = dpi * std::sqrt(quScanMaxPixels / pixels);
        const int width = std::max(1, static_cast<int>(w * pageDpi / 72 + 0.5));
        const int height = std::max(1, static_cast<int>(h * pageDpi / 72 + 0.5));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, pageDpi / 72, pageDpi / 72);
        poppler_page_render_for_printing(page, cr);
        cairo_destroy(cr);
        quScanImage image = fromCairo(surface, pageDpi);
        cairo_surface_destroy(surface);
        g_object_unref(page);
        going = use(image);
    }
    g_object_unref(document);
    return true;
}

double dpiOption(GdkPixbuf* pixbuf, const char* key)
{
    const gchar* value = gdk_pixbuf_get_option(pixbuf, key);
    return value ? std::atof(value) : 0;
}
} // namespace

quScanImage quScan_fromRgb(const uint8_t* pixels, int width, int height, int rowStride, int channels)
{
    quScanImage image;
    image.width = width;
    image.height = height;
    image.gray.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = pixels + static_cast<size_t>(y) * rowStride + static_cast<size_t>(x) * channels;
            image.gray[static_cast<size_t>(y) * width + x] =
                channels >= 3 ? static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000) : p[0];
        }
    return image;
}

bool quScan_eachPage(const wxString& path, const std::function<bool(quScanImage&)>& page, wxString& why,
                     double pdfDpi, int maxPages)
{
    if (path.Lower().EndsWith(".pdf"))
        return eachPdfPage(path, page, why, pdfDpi, maxPages);
    const std::string file = quToFileText(path);
    int width = 0, height = 0;
    if (gdk_pixbuf_get_file_info(file.c_str(), &width, &height) &&
        static_cast<long long>(width) * height > quScanMaxPixels)
    {
        why = wxString::Format("the image of %d x %d pixels is larger than a sheet scanned at 700 dots per inch",
                               width, height);
        return false;
    }
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), &error);
    if (!pixbuf)
    {
        why = error ? wxString::FromUTF8(error->message) : wxString("it is not an image that can be read");
        if (error)
            g_error_free(error);
        return false;
    }
    quScanImage image =
        quScan_fromRgb(gdk_pixbuf_read_pixels(pixbuf), gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                       gdk_pixbuf_get_rowstride(pixbuf), gdk_pixbuf_get_n_channels(pixbuf));
    image.dpiX = dpiOption(pixbuf, "x-dpi");
    image.dpiY = dpiOption(pixbuf, "y-dpi");
    g_object_unref(pixbuf);
    page(image);
    return true;
}

bool quScan_load(const wxString& path, std::vector<quScanImage>& pages, wxString& why, double pdfDpi)
{
    pages.clear();
    return quScan_eachPage(
        path,
        [&pages](quScanImage& image) {
            pages.push_back(std::move(image));
            return true;
        },
        why, pdfDpi);
}

quScanPoint quScanSymbol::centre() const
{
    quScanPoint c;
    for (const quScanPoint& p : corners)
    {
        c.x += p.x / 4;
        c.y += p.y / 4;
    }
    return c;
}

namespace
{
// Dark pixels counted over rectangles in constant time.
class DarkCount
{
public:
    explicit DarkCount(const quScanImage& image) : m_width(image.width + 1), m_sum(static_cast<size_t>(image.width + 1) * (image.height + 1), 0)
    {
        for (int y = 0; y < image.height; ++y)
        {
            int row = 0;
            for (int x = 0; x < image.width; ++x)
            {
                row += image.gray[static_cast<size_t>(y) * image.width + x] < 128 ? 1 : 0;
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }
    // Dark pixels in [x0, x1) x [y0, y1), the bounds inside the image.
    int count(int x0, int y0, int x1, int y1) const { return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0); }

private:
    int& at(int x, int y) { return m_sum[static_cast<size_t>(y) * m_width + x]; }
    int at(int x, int y) const { return m_sum[static_cast<size_t>(y) * m_width + x]; }
    int m_width;
    std::vector<int> m_sum;
};

// The symbol in a gray window of w x h pixels, its corners in the
// window's pixels; false when none is read.
bool decodeWindow(const std::vector<uint8_t>& window, int w, int h, quScanSymbol& symbol)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(window.data(), w, h, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid())
        return false;
    symbol.text = result.text();
    const ZXing::Position& p = result.position();
    for (int i = 0; i < 4; ++i)
        symbol.corners[i] = {static_cast<double>(p[i].x), static_cast<double>(p[i].y)};
    return true;
}

// The window `factor` times larger, drawn between its pixels.
std::vector<uint8_t> enlarged(const std::vector<uint8_t>& window, int w, int h, int factor)
{
    std::vector<uint8_t> out(static_cast<size_t>(w) * factor * h * factor);
    auto at = [&](int x, int y) {
        return window[static_cast<size_t>(std::min(std::max(y, 0), h - 1)) * w + std::min(std::max(x, 0), w - 1)];
    };
    for (int v = 0; v < h * factor; ++v)
    {
        const double fy = (v + 0.5) / factor - 0.5;
        const int iy = static_cast<int>(std::floor(fy));
        const double wy = fy - iy;
        for (int u = 0; u < w * factor; ++u)
        {
            const double fx = (u + 0.5) / factor - 0.5;
            const int ix = static_cast<int>(std::floor(fx));
            const double wx = fx - ix;
            const double value = (1 - wy) * ((1 - wx) * at(ix, iy) + wx * at(ix + 1, iy)) +
                                 wy * ((1 - wx) * at(ix, iy + 1) + wx * at(ix + 1, iy + 1));
            out[static_cast<size_t>(v) * w * factor + u] = static_cast<uint8_t>(value + 0.5);
        }
    }
    return out;
}

// One symbol read from a copy of the window around `centre`, everything
// beyond `keep` pixels from the centre made white. The decoder places the
// corners to a whole pixel; a symbol of few pixels is read again from the
// window enlarged, which places them to a fraction of one, so that the
// centres of many symbols tell where a printer put them within a
// thousandth of an inch or so.
bool readAlone(const quScanImage& image, double cx, double cy, int keep, quScanSymbol& symbol)
{
    const int margin = keep + keep / 2;
    const int x0 = std::max(0, static_cast<int>(cx) - margin), y0 = std::max(0, static_cast<int>(cy) - margin);
    const int x1 = std::min(image.width, static_cast<int>(cx) + margin);
    const int y1 = std::min(image.height, static_cast<int>(cy) + margin);
    if (x1 <= x0 || y1 <= y0)
        return false;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> window(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(x0 + x - cx) <= keep && std::abs(y0 + y - cy) <= keep)
                window[static_cast<size_t>(y) * w + x] = image.gray[static_cast<size_t>(y0 + y) * image.width + x0 + x];
    // About 160 pixels a side at most four times larger. A symbol of few
    // pixels that the decoder misses at its own size it may read enlarged.
    const int factor = std::min(4, std::max(1, static_cast<int>(std::lround(240.0 / keep))));
    const bool read = decodeWindow(window, w, h, symbol);
    if (!read && factor == 1)
        return false;
    quScanSymbol fine;
    if (factor > 1 && decodeWindow(enlarged(window, w, h, factor), w * factor, h * factor, fine) &&
        (!read || fine.text == symbol.text))
    {
        symbol.text = fine.text;
        for (int i = 0; i < 4; ++i)
            symbol.corners[i] = {(fine.corners[i].x + 0.5) / factor - 0.5, (fine.corners[i].y + 0.5) / factor - 0.5};
    }
    else if (!read)
        return false;
    for (quScanPoint& corner : symbol.corners)
    {
        corner.x += x0;
        corner.y += y0;
    }
    return true;
}
} // namespace

std::vector<quScanSymbol> quScan_decode(const quScanImage& image, double sidePixels)
{
    std::vector<quScanSymbol> symbols;
    const int side = static_cast<int>(sidePixels + 0.5);
    if (image.width <= 0 || image.height <= 0 || side < 8)
        return symbols;
    // Where squares of the symbol's size are about half dark: a code is,
    // text and white paper are not. Looked at a quarter symbol apart, then
    // each square that is darker than every square around it is read.
    const DarkCount dark(image);
    const int step = std::max(1, side / 4);
    const int inner = std::max(1, side * 4 / 5); // the symbol less its outer modules, whatever its turn
    std::vector<std::pair<double, std::pair<int, int>>> candidates;
    const int cols = std::max(0, (image.width - inner) / step + 1), rows = std::max(0, (image.height - inner) / step + 1);
    std::vector<double> density(static_cast<size_t>(cols) * rows, 0);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
        {
            const int x = i * step, y = j * step;
            density[static_cast<size_t>(j) * cols + i] =
                static_cast<double>(dark.count(x, y, x + inner, y + inner)) / (static_cast<double>(inner) * inner);
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
        {
            const double d = density[static_cast<size_t>(j) * cols + i];
            if (d < 0.3 || d > 0.8)
                continue;
            bool peak = true;
            for (int dj = -2; dj <= 2 && peak; ++dj)
                for (int di = -2; di <= 2 && peak; ++di)
                {
                    const int ni = i + di, nj = j + dj;
                    if ((di || dj) && ni >= 0 && nj >= 0 && ni < cols && nj < rows)
                    {
                        const double n = density[static_cast<size_t>(nj) * cols + ni];
                        peak = n < d || (n == d && (nj > j || (nj == j && ni > i)));
                    }
                }
            if (peak)
                candidates.push_back({d, {i * step + inner / 2, j * step + inner / 2}});
        }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int keep = side * 65 / 100;
    for (const auto& candidate : candidates)
    {
        const double cx = candidate.second.first, cy = candidate.second.second;
        // A square inside a symbol read already is that symbol.
        bool seen = false;
        for (const quScanSymbol& s : symbols)
        {
            const quScanPoint c = s.centre();
            seen = seen || (std::abs(c.x - cx) < side * 0.6 && std::abs(c.y - cy) < side * 0.6);
        }
        if (seen)
            continue;
        // The square found may sit off the symbol's centre by up to half a
        // step: a few windows around it are tried.
        quScanSymbol symbol;
        bool read = false;
        for (int dy : {0, -1, 1})
            for (int dx : {0, -1, 1})
                if (!read)
                    read = readAlone(image, cx + dx * step / 2.0, cy + dy * step / 2.0, keep, symbol);
        if (read)
            symbols.push_back(symbol);
    }
    return symbols;
}
