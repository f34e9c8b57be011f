/*
 * Makes gray page images for tests: a PDF page is rendered, distorted, edited box by box, turned
 * or mirrored, and saved as PNG or JPEG. An image is one row-major byte buffer, pixel (x, y) at y
 * * width + x, with 255 as white. Lengths in 1/100 inch become pixels by dpi / 100, so the dpi
 * passed in must be the one the image was drawn at. The distortion, turning and mirroring
 * functions return a new image, while the box functions change theirs in place.
 */
#include "quSyntheticScan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/quText.h"

namespace quTest
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Outside the image the paper is white, so the blur and the resampling can read past an edge
// without a test of their own.
uint8_t at(const quScanImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return 255;
    return image.gray[static_cast<size_t>(y) * image.width + x];
}

// The pixel rectangle of `box`, inside the image.
void pixels(const quScanImage& image, double dpi, const quBox& box, int& x0, int& y0, int& x1, int& y1)
{
    // The start rounds down and the end rounds up, so a partly covered pixel counts as inside; the
    // end is exclusive. At 150 dpi a box with x 1 and width 1 runs from 1.5 to 3, which gives x0 =
    // 1 and x1 = 3.
    x0 = std::max(0, static_cast<int>(std::floor(box.x * dpi / 100)));
    y0 = std::max(0, static_cast<int>(std::floor(box.y * dpi / 100)));
    x1 = std::min(image.width, static_cast<int>(std::ceil((box.x + box.width) * dpi / 100)));
    y1 = std::min(image.height, static_cast<int>(std::ceil((box.y + box.height) * dpi / 100)));
}

void boxBlur(quScanImage& image, int radius)
{
    if (radius <= 0)
        return;
    // Rows, then columns, with running sums; beyond the edge the paper is
    // white, so the sum starts at a window of white.
    std::vector<uint8_t> out(image.gray.size());
    // Window width. With radius 1, a single black pixel in a white row becomes three pixels of 510
    // / 3 = 170.
    const int n = 2 * radius + 1;
    for (int y = 0; y < image.height; ++y)
    {
        int sum = 255 * n;
        // Starting left of the image lets pixels 0 to radius enter the sum one by one, so at x = 0
        // it covers exactly -radius to radius.
        for (int x = -radius - 1; x < image.width; ++x)
        {
            sum += at(image, x + radius, y) - at(image, x - radius - 1, y);
            if (x >= 0)
                out[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(sum / n);
        }
    }
    // The column pass has to read the result of the row pass. The old pixels now in `out` are all
    // overwritten by it.
    image.gray.swap(out);
    for (int x = 0; x < image.width; ++x)
    {
        int sum = 255 * n;
        for (int y = -radius - 1; y < image.height; ++y)
        {
            sum += at(image, x, y + radius) - at(image, x, y - radius - 1);
            if (y >= 0)
                out[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(sum / n);
        }
    }
    image.gray.swap(out);
}
} // namespace

// Counts the pages as they are handed over and moves the wanted one out. When the page is not
// reached, the result is a default quScanImage, and the reason in `why` is dropped.
quScanImage renderPage(const wxString& pdf, double dpi, int page)
{
    quScanImage found;
    int index = 0;
    wxString why;
    quScan_eachPage(
        pdf,
        [&](quScanImage& image) {
            if (index++ == page)
            {
                found = std::move(image);
                return false;
            }
            return true;
        },
        why, dpi);
    return found;
}

// Works backwards from each output pixel to its source point, so no output pixel is left without a
// value. The scales must not be zero, as they are divided by.
quScanImage changed(const quScanImage& image, double dpi, const ScanChange& change)
{
    quScanImage out = image;
    const double a = change.rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double sx = change.scaleX / 100, sy = change.scaleY / 100;
    const double unit = dpi / 100; // pixels per 1/100 inch
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            // Where this pixel's centre came from on the page: the model
            // turned back.
            const double px = (x + 0.5) / unit - change.shiftX, py = (y + 0.5) / unit - change.shiftY;
            // Undoes the model in reverse order: the shift is already off, then the rotation is
            // turned back, then the scale divided out. With only shiftX = 10 at 200 dpi, pixel 20
            // gives 20.5 / 2 - 10 = 0.25, which is source pixel 0.
            const double lx = (c * px + s * py) / sx, ly = (-s * px + c * py) / sy;
            const double fx = lx * unit - 0.5, fy = ly * unit - 0.5;
            // Floor, not truncation: -0.3 must give pixel -1 with weight 0.7 for its right
            // neighbour, so that the page edge blends into white.
            const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
            const double wx = fx - ix, wy = fy - iy;
            const double v = (1 - wy) * ((1 - wx) * at(image, ix, iy) + wx * at(image, ix + 1, iy)) +
                             wy * ((1 - wx) * at(image, ix, iy + 1) + wx * at(image, ix + 1, iy + 1));
            out.gray[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(v + 0.5);
        }
    // Blur comes before noise, otherwise it would smooth the noise away.
    boxBlur(out, change.blur);
    if (change.noise > 0)
    {
        // The same noise every run: a fixed linear congruential sequence.
        uint32_t state = 12345;
        for (uint8_t& p : out.gray)
        {
            state = state * 1664525u + 1013904223u;
            // The upper bits are used because the low bits of such a sequence repeat quickly. With
            // noise 3 the remainder is 0 to 6, so delta is -3 to 3.
            const int delta = static_cast<int>((state >> 16) % (2 * change.noise + 1)) - change.noise;
            // Clamped before the cast, or 254 + 3 would wrap round to 1.
            p = static_cast<uint8_t>(std::min(255, std::max(0, p + delta)));
        }
    }
    return out;
}

void fillBox(quScanImage& image, double dpi, const quBox& box, uint8_t gray)
{
    int x0, y0, x1, y1;
    pixels(image, dpi, box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        std::fill(image.gray.begin() + static_cast<long>(y) * image.width + x0,
                  image.gray.begin() + static_cast<long>(y) * image.width + x1, gray);
}

// The rectangle is clipped to `to`; where `from` is smaller, white is copied.
void copyBox(const quScanImage& from, quScanImage& to, double dpi, const quBox& box)
{
    int x0, y0, x1, y1;
    pixels(to, dpi, box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            to.gray[static_cast<size_t>(y) * to.width + x] = at(from, x, y);
}

void swapBoxes(quScanImage& image, double dpi, const quBox& a, const quBox& b)
{
    // Both directions read this copy, so the second assignment does not pick up what the first has
    // just written.
    const quScanImage before = image;
    int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    pixels(image, dpi, a, ax0, ay0, ax1, ay1);
    pixels(image, dpi, b, bx0, by0, bx1, by1);
    // Boxes of equal size can round to different pixel counts: at 150 dpi a width of 2 covers 3
    // pixels from x = 0 but 4 from x = 1. The loop stops at the smaller one.
    for (int y = 0; y < ay1 - ay0 && y < by1 - by0; ++y)
        for (int x = 0; x < ax1 - ax0 && x < bx1 - bx0; ++x)
        {
            image.gray[static_cast<size_t>(ay0 + y) * image.width + ax0 + x] = at(before, bx0 + x, by0 + y);
            image.gray[static_cast<size_t>(by0 + y) * image.width + bx0 + x] = at(before, ax0 + x, ay0 + y);
        }
}

quScanImage turnedOnScanner(const quScanImage& image, int quarterTurns)
{
    quScanImage out = image;
    // The remainder keeps the sign in C++, so 4 is added to bring it into 0 to 3: -1 becomes 3
    // turns, 5 becomes 1.
    for (int turn = 0; turn < ((quarterTurns % 4) + 4) % 4; ++turn)
    {
        // One quarter turn clockwise: the left column becomes the top row.
        const quScanImage before = out;
        // Only the row length changes; width times height stays the same, so the buffer needs no
        // resizing.
        out.width = before.height;
        out.height = before.width;
        std::swap(out.dpiX, out.dpiY);
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
                out.gray[static_cast<size_t>(x) * out.width + (before.height - 1 - y)] =
                    before.gray[static_cast<size_t>(y) * before.width + x];
    }
    return out;
}

quScanImage mirrored(const quScanImage& image)
{
    quScanImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.gray[static_cast<size_t>(y) * image.width + x] =
                image.gray[static_cast<size_t>(y) * image.width + (image.width - 1 - x)];
    return out;
}

bool saveScan(const quScanImage& image, const wxString& path, wxString& why)
{
    // gdk_pixbuf_new needs a width and height above zero, hence at least 1 by 1.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, std::max(1, image.width),
                                       std::max(1, image.height));
    if (!pixbuf)
    {
        why = "no memory for the image";
        return false;
    }
    // Rows may be padded, so the stride can be larger than width * 3.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            p[0] = p[1] = p[2] = image.gray[static_cast<size_t>(y) * image.width + x];
        }
    GError* error = nullptr;
    // Any other ending is written as PNG.
    const bool jpeg = path.Lower().EndsWith(".jpg") || path.Lower().EndsWith(".jpeg");
    const gboolean saved = jpeg ? gdk_pixbuf_save(pixbuf, quToFileText(path).c_str(), "jpeg", &error, "quality",
                                                  "90", nullptr)
                                : gdk_pixbuf_save(pixbuf, quToFileText(path).c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved)
    {
        // The message is copied before the error that owns it is freed.
        why = error ? wxString::FromUTF8(error->message) : wxString("the image was not saved");
        if (error)
            g_error_free(error);
        return false;
    }
    return true;
}
} // namespace quTest
