#include <cstdio>
#include <string>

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
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(nullptr, nullptr, 612, 792);
    cairo_t* cr = cairo_create(surface);
    explicit PdfPage(double scale = quPdfPointsPerUnit) { cairo_scale(cr, scale, scale); }
    ~PdfPage()
    {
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
    EXPECT_EQ(shapes.shaped(), 11u);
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
    EXPECT_EQ(shared->shaped(), 15u);
}

TEST(TextShapes, APainterDrawsTheLayoutItMeasured)
{
    PdfPage page;
    auto shapes = quTextShapes_new();
    quCairoPainter painter(page.cr, 8, shapes);
    const quTextExtent e = painter.measure("Settle plate", 8);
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
    const quPdfRequest request = request5167();
    ASSERT_EQ(quPdf_fitReport(labels, request).cutLabels, 0);
    const size_t reported = request.shapes->shaped();
    EXPECT_GT(reported, 0u);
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
    EXPECT_EQ(fresh.shapes->shaped(), once);
    std::remove(path.utf8_str().data());
}
