/*
 * Pins down the text quPdf_outputProblem returns for a PDF path: empty when the path is usable,
 * otherwise the reason, compared word for word.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "labels/quPdfExport.h"

TEST(PdfOutput, AFileInAFolderThatExistsMayBeWritten)
{
    const wxString folder = wxFileName::GetTempDir();
    EXPECT_EQ(quPdf_outputProblem(folder + "/quillon-labels.pdf"), "");
    // Without a folder: the working folder.
    EXPECT_EQ(quPdf_outputProblem("labels.pdf"), "");
}

TEST(PdfOutput, AMissingFolderOrAFolderIsSaidBeforeAnythingIsLaidOut)
{
    const wxString folder = wxFileName::GetTempDir();
    EXPECT_EQ(quPdf_outputProblem(folder), "it is a folder");
    // The message names the path up to its last slash, without x.pdf.
    EXPECT_EQ(quPdf_outputProblem("no/such/folder/x.pdf"), "there is no folder no/such/folder");
}
