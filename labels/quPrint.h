#pragma once
#include <array>
#include <wx/string.h>

#include "model/quKinds.h"

// One printed label: six lines, each with a left- and a right-aligned text,
// and a date text that the printout places by the date orientation option.
class quPrint
{
public:
    static constexpr int LINES = 6;

    quPrint() = default;
    quPrint(const quPrint& other) = default;
    quPrint& operator=(const quPrint& other) = default;
    void copy(const quPrint& other) { if (this != &other) *this = other; }
    void reset();

    static bool legalLine(int i) { return i >= 0 && i < LINES; }
    // Out-of-range lines read as line 0 and are never written.
    wxString getLineLeft(int i) const { return m_left[legalLine(i) ? i : 0]; }
    wxString getLineRight(int i) const { return m_right[legalLine(i) ? i : 0]; }
    void setLineLeft(int i, const wxString& text) { if (legalLine(i)) m_left[i] = text; }
    void setLineRight(int i, const wxString& text) { if (legalLine(i)) m_right[i] = text; }

    wxString getDate() const { return m_date; }
    void setDate(const wxString& date) { m_date = date; }

    // The sample ID the label carries once it is printed (empty before),
    // and which reprint of that ID it is (0: the first print). Not part of
    // the label's texts: two labels with the same texts are equal.
    const wxString& getSampleId() const { return m_sampleId; }
    int getReprint() const { return m_reprint; }
    void setSampleId(const wxString& id, int reprint = 0)
    {
        m_sampleId = id;
        m_reprint = reprint;
    }

    // The sampling point the rules made the label for: its kind, column and
    // row in that column (from 0). A label made for no point (extra and
    // random plates, forms, autoclave labels, blank fill, a recorded label)
    // has none. Not part of the label's texts either.
    struct Point
    {
        quKind kind = quKIND_COUNT; // quKIND_COUNT: no point
        int column = 0;
        int row = 0;
        bool known() const { return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < quKIND_COUNT; }
        bool operator==(const Point& o) const { return kind == o.kind && column == o.column && row == o.row; }
    };
    const Point& getPoint() const { return m_point; }
    void setPoint(const Point& point) { m_point = point; }

    wxString getLine0Left() const { return m_left[0]; }
    wxString getLine1Left() const { return m_left[1]; }
    wxString getLine2Left() const { return m_left[2]; }
    wxString getLine3Left() const { return m_left[3]; }
    wxString getLine4Left() const { return m_left[4]; }
    wxString getLine5Left() const { return m_left[5]; }
    wxString getLine0Right() const { return m_right[0]; }
    wxString getLine1Right() const { return m_right[1]; }
    wxString getLine2Right() const { return m_right[2]; }
    wxString getLine3Right() const { return m_right[3]; }
    wxString getLine4Right() const { return m_right[4]; }
    wxString getLine5Right() const { return m_right[5]; }
    void setLine0Left(const wxString& t) { m_left[0] = t; }
    void setLine1Left(const wxString& t) { m_left[1] = t; }
    void setLine2Left(const wxString& t) { m_left[2] = t; }
    void setLine3Left(const wxString& t) { m_left[3] = t; }
    void setLine4Left(const wxString& t) { m_left[4] = t; }
    void setLine5Left(const wxString& t) { m_left[5] = t; }
    void setLine0Right(const wxString& t) { m_right[0] = t; }
    void setLine1Right(const wxString& t) { m_right[1] = t; }
    void setLine2Right(const wxString& t) { m_right[2] = t; }
    void setLine3Right(const wxString& t) { m_right[3] = t; }
    void setLine4Right(const wxString& t) { m_right[4] = t; }
    void setLine5Right(const wxString& t) { m_right[5] = t; }

    bool operator==(const quPrint& other) const
    {
        return m_left == other.m_left && m_right == other.m_right && m_date == other.m_date;
    }

private:
    std::array<wxString, LINES> m_left;
    std::array<wxString, LINES> m_right;
    wxString m_date;
    wxString m_sampleId;
    int m_reprint = 0;
    Point m_point;
};

// The point of a label in words, counted from 1 as the window and the
// command line show them: "air, column 2, point 3"; empty for none.
wxString quPrint_pointText(const quPrint::Point& point);
