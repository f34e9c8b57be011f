#include "scan/quScan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>

#include <wx/filename.h>

#include "core/quFileIo.h"
#include "core/quText.h"
#include "quInstallLayout.h"
#include "scanreader/quScanReader.h"

// A program that has the reader itself (the tests) takes it; any other loads
// the module.
extern "C" const quScanReader* quillon_scan_reader() __attribute__((weak));

namespace
{
// The module's file: beside the program (the build folder; the installed
// window program), or beside the installed window program.
std::vector<std::string> readerModules()
{
    const std::string folder = quProgramFolder();
    if (folder.empty())
        return {};
    const wxFileName gui(quFromFileText(folder) + "/" + QU_GUI_FROM_PROGRAM);
    return {folder + "/quillon-scanreader.so", quToFileText(gui.GetPath()) + "/quillon-scanreader.so"};
}

struct LoadedReader
{
    const quScanReader* reader = nullptr;
    wxString why;
    LoadedReader()
    {
        if (quillon_scan_reader)
        {
            reader = quillon_scan_reader();
            return;
        }
        wxString tried;
        for (const std::string& module : readerModules())
        {
            void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
            {
                const char* error = dlerror();
                tried += (tried.empty() ? "" : "; ") + quFromFileText(error ? error : module.c_str());
                continue;
            }
            using Entry = const quScanReader* (*)();
            const Entry entry = reinterpret_cast<Entry>(dlsym(handle, "quillon_scan_reader"));
            if (entry)
            {
                reader = entry();
                return;
            }
            tried += (tried.empty() ? "" : "; ") + quFromFileText(module) + " has no reader";
        }
        why = "the program's scan reader cannot be loaded (" + (tried.empty() ? wxString("not found") : tried) + ")";
    }
};

// The reader, loaded once; null with the reason when it cannot be.
const quScanReader* reader(wxString& why)
{
    static const LoadedReader s_loaded;
    why = s_loaded.why;
    return s_loaded.reader;
}

struct PageContext
{
    const std::function<bool(quScanImage&)>* use;
};

bool takePage(void* context, std::vector<uint8_t>& gray, int width, int height, double dpiX, double dpiY)
{
    quScanImage image;
    image.width = width;
    image.height = height;
    image.dpiX = dpiX;
    image.dpiY = dpiY;
    image.gray = std::move(gray);
    return (*static_cast<PageContext*>(context)->use)(image);
}
} // namespace

quScanImage quScan_fromRgb(const uint8_t* pixels, int width, int height, int rowStride, int channels)
{
    quScanImage image;
    image.width = width;
    image.height = height;
    image.gray = quScanReader_grayOf(pixels, width, height, rowStride, channels);
    return image;
}

bool quScan_eachPage(const wxString& path, const std::function<bool(quScanImage&)>& page, wxString& why,
                     double pdfDpi, int maxPages)
{
    const quScanReader* scans = reader(why);
    if (!scans)
        return false;
    PageContext context{&page};
    std::string reason;
    if (scans->eachPage(quToFileText(path).c_str(), path.Lower().EndsWith(".pdf"), pdfDpi, maxPages, quScanMaxPixels,
                        takePage, &context, reason))
        return true;
    why = wxString::FromUTF8(reason.c_str());
    return false;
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

quScanImage quScan_turned(const quScanImage& image, int quarterTurns)
{
    const int q = ((quarterTurns % 4) + 4) % 4;
    if (q == 0)
        return image;
    quScanImage out;
    const int w = image.width, h = image.height;
    out.width = q == 2 ? w : h;
    out.height = q == 2 ? h : w;
    out.dpiX = q == 2 ? image.dpiX : image.dpiY;
    out.dpiY = q == 2 ? image.dpiY : image.dpiX;
    out.gray.resize(image.gray.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            // The pixel of the image that lands at (x, y).
            int fx = x, fy = y;
            if (q == 1)
            {
                fx = y;
                fy = h - 1 - x;
            }
            else if (q == 2)
            {
                fx = w - 1 - x;
                fy = h - 1 - y;
            }
            else
            {
                fx = w - 1 - y;
                fy = x;
            }
            out.gray[static_cast<size_t>(y) * out.width + x] = image.gray[static_cast<size_t>(fy) * w + fx];
        }
    return out;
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
    wxString why;
    const quScanReader* scans = reader(why);
    double corners[8];
    if (!scans || !scans->decode(window.data(), w, h, symbol.text, corners))
        return false;
    for (int i = 0; i < 4; ++i)
        symbol.corners[i] = {corners[2 * i], corners[2 * i + 1]};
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
