/*
 * Tests a store of shaped text, which lets a text at a given size be shaped once and then reused
 * for measuring, painting and PDF export. The tests mostly read its counters: shaped() grows when
 * a text has to be shaped, size() tells what is held now, and shapedAsRuns() counts the texts that
 * took the glyph run path. Whole layouts from layoutShape are the yardstick for runs, first by
 * extent and then by comparing two PDFs byte for byte. One store can serve several measures, a
 * painter or a PDF request, so counts taken around a step show whether that step shaped anything.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "labels/quCairoPainter.h"
#include "labels/quPdfExport.h"
#include "labels/quPrintM.h"
#include "labels/quTextShapes.h"

namespace
{
// A cairo context on a PDF page that writes nowhere, scaled to the logical
// page as the export scales it.
struct PdfPage
{
    // With a null write function cairo discards the PDF output, so measuring needs no file.
    // Members are initialised in the order they are declared, and the context on the next line
    // needs the surface to exist.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 612, 792);
    cairo_t* cr = cairo_create(surface);
    explicit PdfPage(double scale = quPdfPointsPerUnit) { cairo_scale(cr, scale, scale); }
    ~PdfPage()
    {
        // The context holds a reference to the surface, so it goes first and the next call gives
        // up the remaining one.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// `count` labels that say the same, as a round of one site's plates.
void sameLabels(quPrintM& list, int count)
{
    quPrint label;
    label.setLine0Left("Settle plate RABS zone 1");
    label.setLineLeft(1, "Filling line 2");
    label.setLineLeft(2, "Grade A");
    label.setDate("12/17/26");
    for (int i = 0; i < count; ++i)
        list.append(label);
}

quPdfRequest request5167()
{
    quPdfRequest request;
    request.paper.use5167();
    return request;
}

wxString tempPdf()
{
    return wxFileName::CreateTempFileName("quillon-shapes-") + ".pdf";
}
} // namespace

TEST(TextShapes, ShapesADistinctTextAtASizeOnce)
{
    PdfPage page;
    const quTextShapes::Target target(page.cr);
    quTextShapes shapes;
    const quTextExtent first = shapes.shape(target, "Room 12", 8).extent;
    const quTextExtent again = shapes.shape(target, "Room 12", 8).extent;
    EXPECT_EQ(shapes.shaped(), 1u);
    EXPECT_EQ(first.width, again.width);
    EXPECT_GT(first.width, 0);
    EXPECT_GT(first.height, 0);

    // Another size or another text is another shape.
    EXPECT_LT(shapes.shape(target, "Room 12", 6).extent.width, first.width);
    shapes.shape(target, "Room 13", 8);
    // "Room 12" at 8, "Room 12" at 6 and "Room 13" at 8 make 3; the repeat at 8 added nothing.
    EXPECT_EQ(shapes.shaped(), 3u);
    EXPECT_EQ(shapes.size(), 3u);
}

TEST(TextShapes, KeepsAtMostItsCapacityAndDropsTheOneUsedLongestAgo)
{
    PdfPage page;
    const quTextShapes::Target target(page.cr);
    quTextShapes shapes(4);
    for (int i = 0; i < 10; ++i)
    {
        shapes.shape(target, "kept", 8); // used every time: stays
        shapes.shape(target, wxString::Format("S%d", i), 8);
    }
    EXPECT_EQ(shapes.size(), 4u);
    // "kept" is shaped in the first round and S0 to S9 once each, so 1 + 10 = 11. If the store
    // dropped the entry added first instead of the one used longest ago, "kept" would fall out at
    // S3 and be shaped again.
    EXPECT_EQ(shapes.shaped(), 11u);
    // The store now holds "kept", S7, S8 and S9, so these two lookups shape nothing. They also
    // leave S7 as the one used longest ago, and S0 takes its place below.
    shapes.shape(target, "kept", 8);
    shapes.shape(target, "S9", 8);
    EXPECT_EQ(shapes.shaped(), 11u);
    shapes.shape(target, "S0", 8); // dropped long ago
    EXPECT_EQ(shapes.shaped(), 12u);
    EXPECT_EQ(shapes.size(), 4u);
}

TEST(TextShapes, AContextOfAnotherKindStartsAnew)
{
    PdfPage page;
    // The two pages differ in scale alone, which is enough to make their targets unequal.
    PdfPage larger(1.0);
    const quTextShapes::Target target(page.cr);
    const quTextShapes::Target other(larger.cr);
    const quTextShapes::Target same(page.cr);
    EXPECT_TRUE(target.sameAs(same));
    EXPECT_FALSE(target.sameAs(other));

    quTextShapes shapes;
    shapes.shape(target, "Room 12", 8);
    shapes.shape(same, "Room 12", 8);
    EXPECT_EQ(shapes.shaped(), 1u);
    shapes.shape(other, "Room 12", 8);
    EXPECT_EQ(shapes.shaped(), 2u);
    // The size is 1 and not 2: shaping for an unequal target dropped the entry made for the first
    // one, so a store serves one kind of context at a time.
    EXPECT_EQ(shapes.size(), 1u);
}

TEST(TextShapes, MeasuresAsAPainterOfItsOwn)
{
    // A measure sharing a store with others measures as one alone does.
    auto shared = quTextShapes_new();
    quPangoMeasure alone(8);
    quPangoMeasure sharing(8, shared);
    quPangoMeasure another(8, shared);
    for (const wxString& text : {wxString("Room 12"), wxString(" "), wxString::FromUTF8("Tür 3 µ°é …"),
                                 wxString::FromUTF8("Вода очищенная 1"), wxString()})
        for (double points : {8.0, 6.5, 4.8})
        {
            const quTextExtent a = alone.measure(text, points);
            const quTextExtent b = sharing.measure(text, points);
            const quTextExtent c = another.measure(text, points);
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.baseline, b.baseline);
            EXPECT_EQ(b.width, c.width);
        }
    // Five texts at three sizes make 15. The empty string counts as a shape too, and the second
    // measure adds nothing because it finds what the first one stored.
    EXPECT_EQ(shared->shaped(), 15u);
}

TEST(TextShapes, APainterDrawsTheLayoutItMeasured)
{
    PdfPage page;
    auto shapes = quTextShapes_new();
    quCairoPainter painter(page.cr, 8, shapes);
    const quTextExtent e = painter.measure("Settle plate", 8);
    // Text and size in the call below must match what was measured, or drawing would need a shape
    // of its own and the count would move.
    const size_t shaped = shapes->shaped();
    painter.text({quLabelText::LEFT, "Settle plate", 8, quPoint(10, 10), quRect(10, 10, 200, 50), 0, false, false,
                  false});
    EXPECT_EQ(shapes->shaped(), shaped);
    EXPECT_GT(e.width, 0);
    EXPECT_EQ(cairo_status(page.cr), CAIRO_STATUS_SUCCESS);
}

TEST(TextShapes, TheExportShapesNothingItsFitReportShaped)
{
    // 160 labels with the same texts: two pages of the 5167 stock. The fit
    // report shapes their texts; the export of the same request draws them
    // without shaping any again.
    quPrintM labels;
    sameLabels(labels, 160);
    // The report and the export must get this same request, since the store hangs off
    // request.shapes. It is reached through a pointer, so its counts can grow although the request
    // is const.
    const quPdfRequest request = request5167();
    ASSERT_EQ(quPdf_fitReport(labels, request).cutLabels, 0);
    const size_t reported = request.shapes->shaped();
    EXPECT_GT(reported, 0u);
    // A label carries four texts, so shaping label by label would reach 160 x 4 = 640. A count
    // under 20 needs reuse across labels.
    EXPECT_LT(reported, 20u);

    const wxString path = tempPdf();
    wxString why;
    ASSERT_TRUE(quPdf_export(labels, request, path, &why)) << why;
    EXPECT_EQ(request.shapes->shaped(), reported);
    std::remove(path.utf8_str().data());
}

TEST(TextShapes, AnExportShapesARepeatedTextOnce)
{
    // Without a report first: the labels' texts come back on every label and
    // every page, and are shaped once.
    quPrintM labels;
    sameLabels(labels, 240);
    const quPdfRequest request = request5167();
    const wxString path = tempPdf();
    wxString why;
    ASSERT_TRUE(quPdf_export(labels, request, path, &why)) << why;
    const size_t once = request.shapes->shaped();
    EXPECT_GT(once, 0u);
    EXPECT_LT(once, 20u);

    // A request of its own shapes them anew, as many.
    const quPdfRequest fresh = request5167();
    quPrintM fewer;
    sameLabels(fewer, 80);
    ASSERT_TRUE(quPdf_export(fewer, fresh, path, &why)) << why;
    // 80 labels give the same count as 240, because it depends on the distinct texts and sizes and
    // not on how many labels or pages repeat them.
    EXPECT_EQ(fresh.shapes->shaped(), once);
    std::remove(path.utf8_str().data());
}

TEST(TextShapes, ARunOfGlyphsMeasuresAsAWholeLayout)
{
    PdfPage page;
    const quTextShapes::Target target(page.cr);
    quTextShapes shapes;
    // The list mixes kerning pairs, ligature candidates, accented and Cyrillic letters, a
    // combining accent, trailing spaces and symbols, where adding up single glyphs could drift
    // from a full layout.
    const wxString texts[] = {"Room 12",
                              " ",
                              "S1",
                              "12/17/26",
                              "Col 3 Row 19",
                              "AVAWAY Ty Te fi fl ffi",
                              "(MF)",
                              "Settle plate RABS zone 1",
                              wxString::FromUTF8("Ærøskøbing Süd – Tür 3 µ°é"),
                              wxString::FromUTF8("Вода очищенная 1"),
                              wxString::FromUTF8("Settle plate RABS zo…"),
                              wxString::FromUTF8("Kühlraum Nord-Ost, Gefrierfach Ebene 2 Ω≈ç"),
                              wxString::FromUTF8("e\u0301te\u0301"),
                              "Lot: MF-2024-07  ",
                              "0123456789",
                              "--/()",
                              wxString::FromUTF8("€ 12,50 ‰ “q”"),
                              wxString::FromUTF8("Łąka ǅ șiț"),
                              wxString::FromUTF8("a b © ® ‼"),
                              wxString::FromUTF8("‘½µ°’")};
    for (const wxString& text : texts)
        for (double points : {8.0, 7.3, 6.0, 4.8, 12.0})
        {
            // The caller owns the Shape from layoutShape and has to release it; the one from
            // shapes.shape stays with the store and is not released here. Extents are compared
            // without tolerance, so a run has to land on the same numbers.
            quTextShapes::Shape whole = quTextShapes::layoutShape(target, text, points);
            const quTextExtent e = shapes.shape(target, text, points).extent;
            EXPECT_EQ(e.width, whole.extent.width) << text << " at " << points;
            EXPECT_EQ(e.height, whole.extent.height) << text << " at " << points;
            EXPECT_EQ(e.baseline, whole.extent.baseline) << text << " at " << points;
            quTextShapes::release(whole);
        }
    // The plain texts of labels are shaped as runs.
    EXPECT_GE(shapes.shapedAsRuns(), 18u * 5u);
}

TEST(TextShapes, TextsBeyondOneRunAreWholeLayouts)
{
    PdfPage page;
    const quTextShapes::Target target(page.cr);
    quTextShapes shapes;
    shapes.shape(target, "Room 12", 8);
    // Shows that runs work on this target; without it, a count that stays put at the end would
    // prove nothing.
    ASSERT_EQ(shapes.shapedAsRuns(), 1u);
    // Empty, a tab, a line end, a soft hyphen, right to left.
    for (const wxString& text : {wxString(), wxString("a\tb"), wxString("a\nb"), wxString::FromUTF8("Sterili\u00adsation"),
                                 wxString::FromUTF8("\u05e9\u05dc\u05d5\u05dd")})
    {
        quTextShapes::Shape whole = quTextShapes::layoutShape(target, text, 8);
        const quTextExtent e = shapes.shape(target, text, 8).extent;
        EXPECT_EQ(e.width, whole.extent.width) << text;
        EXPECT_EQ(e.height, whole.extent.height) << text;
        quTextShapes::release(whole);
    }
    // The five texts leave the run count at 1 but still go through the store, so shaped is 1 + 5 =
    // 6.
    EXPECT_EQ(shapes.shapedAsRuns(), 1u);
    EXPECT_EQ(shapes.shaped(), 6u);
}

namespace
{
// Write function for cairo, which may call it many times with consecutive pieces of the file. The
// closure is the std::string given when the surface was created.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF of `texts` at 8 points, one a line, drawn through `shapeOf`
// and turned a little, as a calibrated page is.
template <class ShapeOf> std::string pdfOf(const std::vector<wxString>& texts, ShapeOf shapeOf)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendTo, &bytes, 612, 792);
    // Without a fixed date cairo writes the current time, and two documents made a second apart
    // would differ in their bytes.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-02T03:04:05Z");
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, quPdfPointsPerUnit, quPdfPointsPerUnit);
    {
        // The target is taken before the shift and the unequal stretch below, so shapes made for
        // the plain page scale are drawn under a slightly different transform. The inner block
        // ends the target's life before its context is destroyed.
        const quTextShapes::Target target(cr);
        cairo_translate(cr, 7, -3);
        cairo_scale(cr, 1.01, 0.99);
        int y = 10;
        for (const wxString& text : texts)
        {
            shapeOf(target, text).draw(cr, 13, y);
            y += 17;
        }
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the document through appendTo, so bytes is complete only after
    // this call.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}
} // namespace

TEST(TextShapes, ARunOfGlyphsIsDrawnAsAWholeLayoutDrawsIt)
{
    const std::vector<wxString> texts = {"Room 12", "S1", "12/17/26", "AVAWAY Ty Te fi fl ffi",
                                         wxString::FromUTF8("Ærøskøbing Süd – Tür 3 µ°é"),
                                         wxString::FromUTF8("Вода очищенная 1"), wxString::FromUTF8("Settle plate…"),
                                         "0123 / 456", wxString::FromUTF8("€ 12,50 Łąka ©")};
    quTextShapes shapes;
    const std::string runs = pdfOf(texts, [&](const quTextShapes::Target& target, const wxString& text) {
        return shapes.shape(target, text, 8);
    });
    // If a text had fallen back to a whole layout, the comparison below would set a layout against
    // a layout, so all nine must be runs.
    EXPECT_EQ(shapes.shapedAsRuns(), texts.size());
    std::vector<quTextShapes::Shape> kept;
    const std::string layouts = pdfOf(texts, [&](const quTextShapes::Target& target, const wxString& text) {
        // The lambda returns a copy for drawing, while the entry in kept is the one released. That
        // happens once per layout and after pdfOf has returned, so the layouts outlive the
        // drawing.
        kept.push_back(quTextShapes::layoutShape(target, text, 8));
        return kept.back();
    });
    for (quTextShapes::Shape& shape : kept)
        quTextShapes::release(shape);
    // Two empty documents would be equal as well, so the size is checked first.
    ASSERT_GT(runs.size(), 1000u);
    // Comparing with == keeps the binary contents out of the failure message.
    EXPECT_TRUE(runs == layouts) << "the two PDFs differ";
}
