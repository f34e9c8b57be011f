#pragma once
#include <ostream>

// Plain rectangles and points in the printout's logical units (integers), so
// that the sheet layout and the label painters need no window toolkit.

struct quPoint
{
    int x = 0;
    int y = 0;

    quPoint() = default;
    quPoint(int px, int py) : x(px), y(py) {}
    bool operator==(const quPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const quPoint& o) const { return !(*this == o); }
};

struct quRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    quRect() = default;
    quRect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}

    // The last column and row inside the rectangle.
    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }

    // Shrinks by dx on the left and right and by dy at the top and bottom.
    // Where that would eat more than the whole width (height), the result has
    // no width (height) and sits at the centre.
    quRect deflated(int dx, int dy) const
    {
        quRect r = *this;
        if (2LL * dx > width)
        {
            r.x += width / 2;
            r.width = 0;
        }
        else
        {
            r.x += dx;
            r.width -= 2 * dx;
        }
        if (2LL * dy > height)
        {
            r.y += height / 2;
            r.height = 0;
        }
        else
        {
            r.y += dy;
            r.height -= 2 * dy;
        }
        return r;
    }

    bool operator==(const quRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const quRect& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const quPoint& p)
{
    return out << '(' << p.x << ',' << p.y << ')';
}

inline std::ostream& operator<<(std::ostream& out, const quRect& r)
{
    return out << '(' << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height << ')';
}

// A rectangle of fractional units: a module of a sample code need not be a
// whole number of units.
struct quBox
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const quBox& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
