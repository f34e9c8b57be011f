#include "scan/quSheetFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <wx/filename.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Solves the n x n system a * x = b in place (Gauss with partial pivoting);
// false when it is singular.
template <size_t N>
bool solve(std::array<std::array<double, N>, N> a, std::array<double, N> b, std::array<double, N>& x)
{
    for (size_t c = 0; c < N; ++c)
    {
        size_t pivot = c;
        for (size_t r = c + 1; r < N; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        if (std::abs(a[pivot][c]) < 1e-12)
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < N; ++r)
        {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < N; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (size_t c = N; c-- > 0;)
    {
        double sum = b[c];
        for (size_t k = c + 1; k < N; ++k)
            sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return true;
}

// The least-squares scales and offsets for a fixed turn `angle` (radians),
// over the points marked in `use`; the sum of squared distances left, or a
// negative number when the points do not determine them. The model is
// linear in (sx, sy, tx, ty) once the turn is fixed:
//   X = sx cos a x - sy sin a y + tx,  Y = sx sin a x + sy cos a y + ty.
double fitAtAngle(const std::vector<quScanPoint>& layout, const std::vector<quScanPoint>& scanned,
                  const std::vector<bool>& use, double angle, std::array<double, 4>& p)
{
    const double c = std::cos(angle), s = std::sin(angle);
    std::array<std::array<double, 4>, 4> normal{};
    std::array<double, 4> rhs{};
    for (size_t i = 0; i < layout.size(); ++i)
    {
        if (!use[i])
            continue;
        const double x = layout[i].x, y = layout[i].y;
        // The rows of the two equations of this point.
        const std::array<double, 4> rx{c * x, -s * y, 1, 0}, ry{s * x, c * y, 0, 1};
        for (size_t j = 0; j < 4; ++j)
        {
            for (size_t k = 0; k < 4; ++k)
                normal[j][k] += rx[j] * rx[k] + ry[j] * ry[k];
            rhs[j] += rx[j] * scanned[i].x + ry[j] * scanned[i].y;
        }
    }
    if (!solve(normal, rhs, p))
        return -1;
    double sum = 0;
    for (size_t i = 0; i < layout.size(); ++i)
    {
        if (!use[i])
            continue;
        const double x = layout[i].x, y = layout[i].y;
        const double dx = p[0] * c * x - p[1] * s * y + p[2] - scanned[i].x;
        const double dy = p[0] * s * x + p[1] * c * y + p[3] - scanned[i].y;
        sum += dx * dx + dy * dy;
    }
    return sum;
}

// The turn of the affine fit of the points, as a first guess.
double affineAngle(const std::vector<quScanPoint>& layout, const std::vector<quScanPoint>& scanned,
                   const std::vector<bool>& use)
{
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> bx{}, by{};
    for (size_t i = 0; i < layout.size(); ++i)
    {
        if (!use[i])
            continue;
        const std::array<double, 3> r{layout[i].x, layout[i].y, 1};
        for (size_t j = 0; j < 3; ++j)
        {
            for (size_t k = 0; k < 3; ++k)
                normal[j][k] += r[j] * r[k];
            bx[j] += r[j] * scanned[i].x;
            by[j] += r[j] * scanned[i].y;
        }
    }
    std::array<double, 3> ax{}, ay{};
    if (!solve(normal, bx, ax) || !solve(normal, by, ay))
        return 0;
    // Columns (ax0, ay0) and (ax1, ay1) are the turned x and y axes: the
    // x axis turned by a is (cos a, sin a), the y axis (-sin a, cos a), so
    // their sum (ax0 + ay1, ay0 - ax1) points at a too. Summed as vectors,
    // not as angles, the two agree at a half turn as well, where one angle
    // is near 180 degrees and the other near -180.
    return std::atan2(ay[0] - ax[1], ax[0] + ay[1]);
}

bool spread(const std::vector<quScanPoint>& layout, const std::vector<bool>& use)
{
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    int n = 0;
    for (size_t i = 0; i < layout.size(); ++i)
        if (use[i])
        {
            x0 = std::min(x0, layout[i].x);
            x1 = std::max(x1, layout[i].x);
            y0 = std::min(y0, layout[i].y);
            y1 = std::max(y1, layout[i].y);
            ++n;
        }
    return n >= 3 && x1 - x0 >= 100 && y1 - y0 >= 100;
}

// The fit over the points marked in `use`.
quSheetFit fitOnce(const std::vector<quScanPoint>& layout, const std::vector<quScanPoint>& scanned,
                   const std::vector<bool>& use)
{
    quSheetFit fit;
    if (!spread(layout, use))
        return fit;
    // The turn that leaves the least, searched by golden section around the
    // affine fit's turn (the sum is smooth and has one minimum there).
    const double guess = affineAngle(layout, scanned, use);
    double lo = guess - kPi / 90, hi = guess + kPi / 90;
    const double g = (std::sqrt(5.0) - 1) / 2;
    std::array<double, 4> p{};
    auto cost = [&](double a) {
        const double c = fitAtAngle(layout, scanned, use, a, p);
        return c < 0 ? 1e300 : c;
    };
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = cost(a), fb = cost(b);
    for (int i = 0; i < 80 && hi - lo > 1e-12; ++i)
    {
        if (fa < fb)
        {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = cost(a);
        }
        else
        {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = cost(b);
        }
    }
    const double angle = (lo + hi) / 2;
    const double sum = fitAtAngle(layout, scanned, use, angle, p);
    if (sum < 0)
        return fit;
    fit.ok = true;
    // Both scales negative is a half turn more.
    double turn = angle;
    if (p[0] < 0 && p[1] < 0)
    {
        p[0] = -p[0];
        p[1] = -p[1];
        turn += kPi;
    }
    turn = std::remainder(turn, 2 * kPi);
    fit.scaleX = p[0] * 100;
    fit.scaleY = p[1] * 100;
    fit.offsetX = p[2];
    fit.offsetY = p[3];
    fit.rotation = turn * 180 / kPi;
    fit.points = static_cast<int>(std::count(use.begin(), use.end(), true));
    fit.residual = std::sqrt(sum / fit.points);
    return fit;
}

// How far the fit puts point i from where it was scanned.
double miss(const quSheetFit& fit, const quScanPoint& layout, const quScanPoint& scanned)
{
    const quScanPoint at = fit.toScan(layout);
    return std::hypot(at.x - scanned.x, at.y - scanned.y);
}
} // namespace

int quSheetFit::quarterTurns() const
{
    const long quarters = std::lround(rotation / 90);
    return static_cast<int>(((quarters % 4) + 4) % 4);
}

quScanPoint quSheetFit::toScan(const quScanPoint& layout) const
{
    const double a = rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double x = layout.x * scaleX / 100, y = layout.y * scaleY / 100;
    return {c * x - s * y + offsetX, s * x + c * y + offsetY};
}

quScanPoint quSheetFit::toLayout(const quScanPoint& scanned) const
{
    const double a = rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    const double dx = scanned.x - offsetX, dy = scanned.y - offsetY;
    const double x = c * dx + s * dy, y = -s * dx + c * dy;
    return {scaleX != 0 ? x * 100 / scaleX : x, scaleY != 0 ? y * 100 / scaleY : y};
}

quSheetFit quSheet_fit(const std::vector<quScanPoint>& layout, const std::vector<quScanPoint>& scanned,
                       double outlierLimit, std::vector<bool>* kept)
{
    std::vector<bool> use(std::min(layout.size(), scanned.size()), true);
    const std::vector<quScanPoint> at(layout.begin(), layout.begin() + static_cast<long>(use.size()));
    quSheetFit fit = fitOnce(at, scanned, use);
    int left = 0;
    while (fit.ok)
    {
        size_t worst = use.size();
        double worstMiss = outlierLimit;
        for (size_t i = 0; i < use.size(); ++i)
            if (use[i] && miss(fit, at[i], scanned[i]) > worstMiss)
            {
                worst = i;
                worstMiss = miss(fit, at[i], scanned[i]);
            }
        if (worst == use.size())
            break;
        use[worst] = false;
        ++left;
        fit = fitOnce(at, scanned, use);
    }
    fit.leftOut = left;
    if (kept)
        *kept = use;
    return fit;
}

wxString quSheet_turnText(int degrees)
{
    switch (((degrees % 360) + 360) % 360)
    {
    case 90: return "turned a quarter turn clockwise (90 degrees)";
    case 180: return "upside down (turned 180 degrees)";
    case 270: return "turned a quarter turn counter-clockwise (90 degrees)";
    }
    return "upright";
}

quCalibrationProposal quSheet_proposeCalibration(const quSheetFit& fit, const quPaperValues& printedWith)
{
    // The sheet was printed as x * s0 + o0, the printer made that
    // (x * s0 + o0) * sp + op, and the scan shows x * sf + of: so
    // sp = sf / s0 and op = of - o0 * sp. The calibration that undoes the
    // printer, s1 = 1 / sp and o1 = -op / sp, is s1 = s0 / sf and
    // o1 = o0 - of * s0 / sf.
    quCalibrationProposal proposal;
    proposal.values = printedWith;
    if (!fit.ok)
    {
        proposal.refused = "too few codes, or all in one row or column, to tell where the printer puts the labels";
        return proposal;
    }
    const double s0x = printedWith.printScaleX, s0y = printedWith.printScaleY;
    proposal.exact[0] = printedWith.printOffsetX - fit.offsetX * s0x / fit.scaleX;
    proposal.exact[1] = printedWith.printOffsetY - fit.offsetY * s0y / fit.scaleY;
    proposal.exact[2] = s0x * 100 / fit.scaleX;
    proposal.exact[3] = s0y * 100 / fit.scaleY;
    // What no printer does is told, never turned into a calibration: a
    // mirrored or turned sheet, a size far from the paper's, values beyond
    // what the paper file holds.
    const double printerX = fit.scaleX * 100 / s0x, printerY = fit.scaleY * 100 / s0y;
    if (fit.scaleX < 0 || fit.scaleY < 0)
        proposal.refused = "the scan is mirrored (scanned through the back of the sheet, or the image flipped); "
                           "no calibration undoes that: scan the printed side of the sheet";
    else if (fit.quarterTurns() != 0)
        proposal.refused = "the sheet lies " + quSheet_turnText(fit.quarterTurns() * 90) +
                           " on the scan; scan it upright";
    else if (std::abs(printerX - 100) > quSheetPlausibleScaleError ||
             std::abs(printerY - 100) > quSheetPlausibleScaleError)
        proposal.refused = wxString::Format("the printer would have printed the sheet at %.1f %% x %.1f %% of its "
                                            "size, which no printer does (at most %g %% either way): the scan is "
                                            "not of the whole sheet at its size (scanned at another size, cut, or "
                                            "of another paper)",
                                            printerX, printerY, quSheetPlausibleScaleError);
    for (int i = 0; i < quPaperCalibrationCount; ++i)
    {
        const quPaperCalibrationField& field = quPaper_calibrationFields()[i];
        const double exact = proposal.exact[i];
        const wxString unit = wxString(field.unit) == "%" ? wxString(" %") : " (" + wxString(field.unit) + ")";
        const long rounded = std::lround(std::max(-1e6, std::min(1e6, exact)));
        if (rounded != field.held(static_cast<int>(rounded)))
        {
            if (proposal.refused.empty())
                proposal.refused = wxString::Format("%s would be %.2f%s, beyond what a paper file holds (%d to %d): "
                                                    "the printer, the paper or the scan is far off",
                                                    field.caption, exact, unit, field.minValue, field.maxValue);
            continue;
        }
        if (!proposal.refused.empty())
            continue;
        const int value = static_cast<int>(rounded);
        proposal.values.*field.member = value;
        if (std::abs(exact - value) >= 0.005)
            proposal.notes.push_back(wxString::Format("%s: %.2f%s rounded to %d: the paper file holds whole numbers",
                                                      field.caption, exact, unit, value));
    }
    if (!proposal.refused.empty())
    {
        proposal.values = printedWith;
        proposal.notes.clear();
    }
    return proposal;
}

bool quSheet_paperFile(const wxString& paperName, wxString& path, wxString& why)
{
    const std::vector<wxString> names = quPaper_names();
    if (std::find(names.begin(), names.end(), paperName) != names.end())
        path = quPaper_path(paperName);
    else if (!paperName.empty() && wxFileName::FileExists(paperName))
        path = paperName;
    else
    {
        why = paperName.empty() ? wxString("the sheet's job names no paper file")
                                : "the sheet's paper \"" + paperName + "\" has no paper file in the Paper folder";
        return false;
    }
    return true;
}

bool quSheet_applyCalibration(const wxString& path, const quCalibrationProposal& proposal, quPaperValues& before,
                              wxString& why)
{
    if (!quPaper_loadFile(path, before, &why))
        return false;
    quPaperValues after = before;
    for (const quPaperCalibrationField& field : quPaper_calibrationFields())
        after.*field.member = proposal.values.*field.member;
    return quPaper_saveFile(path, after, &why);
}
