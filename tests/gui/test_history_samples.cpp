#include <memory>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/quFrame.h"
#include "core/quSampleId.h"
#include "history/quHistory.h"
#include "history/quHistoryFormat.h"
#include "labels/quPrintM.h"
#include "model/quDocState.h"
#include "model/quProtocol.h"
#include "print/quDialogs.h"
#include "print/quHistoryWindow.h"
#include "printTestHelpers.h"
#include "quGuiTest.h"

// Sample IDs in the "Print History" window: a label found by its ID, typed
// or read by a code reader; labels voided with a reason, once; and a reprint
// of voided labels only when the user says so. The labels are exported
// through the window's own Export PDF, so they carry the IDs a job gives.

namespace
{
struct Asked
{
    wxString text;
    wxString caption;
    long style = 0;
};

// A workspace with the 85-label round protocol on the 5167 stock; every
// dialog is answered here.
class HistorySamples : public ::testing::Test
{
protected:
    quTest::TempDir m_dir;
    std::unique_ptr<quTest::ChangeDir> m_cd;
    const wxString m_protocol = "Protocols/Round/Round85.xml";
    // Messages and questions, and the answer to questions.
    std::vector<Asked> m_asked;
    int m_answer = wxNO;
    // The reasons asked for, and the answer: the text given, or cancelled.
    std::vector<Asked> m_reasonsAsked;
    wxString m_reason;
    bool m_reasonGiven = true;
    wxString m_savePath;
    int m_printed = 0;

    void SetUp() override
    {
        m_cd = std::make_unique<quTest::ChangeDir>(m_dir.path());
        m_dir.write(m_protocol, quTest::readFile(quTest::sourceDir() + "/tests/e2e/fixtures/print_round.xml"));
        quDialog_setMessageHook([this](const wxString& text, const wxString& caption, long style, wxWindow*) {
            m_asked.push_back({text, caption, style});
            return style & wxYES_NO ? m_answer : int(wxOK);
        });
        quDialog_setTextEntryHook([this](const wxString& text, const wxString& caption, wxString& value) {
            m_reasonsAsked.push_back({text, caption, 0});
            value = m_reason;
            return m_reasonGiven;
        });
        quDialog_setFileHook([this](wxFileDialog&, wxString& path) {
            path = m_savePath;
            return !path.empty();
        });
        quDialog_setPrintHook([this](wxPrinter&, wxWindow*, wxPrintout&) {
            ++m_printed;
            return quPRINT_DONE;
        });
        quTest::startOn5167();
        wxString why;
        ASSERT_TRUE(quPrint_createXml(m_protocol, &why)) << why;
        quDoc_setFile(m_protocol);
    }

    void TearDown() override
    {
        if (quHistoryWindow::instance())
            quHistoryWindow::instance()->Destroy();
        quTest::yield();
        quDialog_setMessageHook(nullptr);
        quDialog_setTextEntryHook(nullptr);
        quDialog_setFileHook(nullptr);
        quDialog_setPrintHook(nullptr);
        quDialog_setShowHook(nullptr);
        quDoc_setFile("");
        quPrint_resetAll();
        quPrint_freeAll();
    }

    // Exports the protocol's labels with the window's Export PDF; the job
    // with its labels.
    quHistoryJob exportLabels(const wxString& name)
    {
        m_savePath = m_dir.file(name);
        quTest::command(quFrame::ID_EXPORT_PDF);
        EXPECT_TRUE(wxFileExists(m_savePath)) << name;
        quHistory history(m_dir.path());
        const std::vector<quHistoryJob> jobs = history.query();
        quHistoryJob job;
        EXPECT_FALSE(jobs.empty());
        if (!jobs.empty())
        {
            EXPECT_TRUE(history.loadJob(jobs.front().id, job));
        }
        return job;
    }

    quHistorySample sample(const wxString& id)
    {
        quHistory history(m_dir.path());
        quHistorySample found;
        EXPECT_TRUE(history.findSample(id, found)) << id;
        return found;
    }

    int jobCount()
    {
        quHistory history(m_dir.path());
        return static_cast<int>(history.query().size());
    }

    static quHistoryWindow* openWindow()
    {
        quTest::command(quFrame::ID_HISTORY);
        return quHistoryWindow::instance();
    }

    static void press(quHistoryWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window->FindWindow(id));
        window->GetEventHandler()->ProcessEvent(event);
    }

    // The sample ID typed into the field, then Enter, as a code reader
    // types it.
    static void enter(quHistoryWindow* window, const wxString& typed)
    {
        wxTextCtrl* field = window->getSampleIdField();
        field->ChangeValue(typed);
        wxCommandEvent event(wxEVT_TEXT_ENTER, quHistoryWindow::ID_SAMPLE_ID);
        event.SetEventObject(field);
        event.SetString(typed);
        field->GetEventHandler()->ProcessEvent(event);
    }

    // The row of the label list showing label `seq`.
    static long rowOf(quHistoryWindow* window, int seq)
    {
        const std::vector<quHistoryLabel>& labels = window->getJob().labels;
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i].seq == seq)
                return static_cast<long>(i);
        return -1;
    }
};

bool has(const wxString& text, const wxString& part)
{
    return text.Find(part) != wxNOT_FOUND;
}

// `id` as a person might copy it: small letters, in groups with a blank and
// a dash between.
wxString copiedByHand(const wxString& id)
{
    return id.Left(4).Lower() + " " + id.Mid(4, 4).Lower() + "-" + id.Mid(8).Lower();
}
} // namespace

// An ID typed with Enter shows its job and label, even when the filters hid
// the job, and says where the label was printed, from which protocol and
// point, for which sampling date, and that it was neither reprinted nor
// voided; the field is ready for the next ID.
TEST_F(HistorySamples, SampleIdShowsItsJobAndLabel)
{
    const quHistoryJob first = exportLabels("first.pdf");
    const quHistoryJob second = exportLabels("second.pdf");
    ASSERT_EQ(first.labels.size(), 85u);
    const quHistoryLabel& label = first.labels.at(29);
    ASSERT_EQ(quSampleId::shapeOf(label.sampleId), quSampleId::Shape::VALID) << label.sampleId;

    quHistoryWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getJob().id, second.id) << "the newest job is shown first";
    window->setSearch("no such protocol");
    ASSERT_EQ(window->getJobCount(), 0);

    enter(window, copiedByHand(label.sampleId));
    EXPECT_EQ(window->getJobCount(), 2) << "the filter that hid the job is cleared";
    EXPECT_EQ(window->getJob().id, first.id);
    const long jobRow = window->getJobSummary(0).id == first.id ? 0 : 1;
    EXPECT_TRUE(window->getJobList()->GetItemState(jobRow, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);
    EXPECT_EQ(window->getSelectedLabels(), std::vector<int>{30});
    EXPECT_EQ(window->getLabelList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), rowOf(window, 30))
        << "the label found is the list's current one: a click elsewhere chooses another instead";
    EXPECT_EQ(window->getLabelList()->GetItemText(rowOf(window, 30), quHistoryWindow::LABEL_ID), label.sampleId);

    const wxString said = window->getSampleText();
    EXPECT_FALSE(window->sampleTextIsProblem()) << said;
    const wxString samplingDate = quProtocol_options().date.FormatISODate();
    for (const wxString& part :
         {label.sampleId + ": printed in job " + wxString::Format("%lld", first.id), wxString("sheet 1, cell 10,2"),
          "Protocol " + m_protocol, wxString("Point S029"), "sampling date " + samplingDate,
          wxString("Not reprinted"), wxString("Not voided")})
        EXPECT_TRUE(has(said, part)) << part << " in:\n" << said;

    // What is typed next replaces the ID.
    long from = 0, to = 0;
    window->getSampleIdField()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, window->getSampleIdField()->GetLastPosition());
    EXPECT_GT(to, 0);
}

// A code reader types the ID and Enter, label after label, through the
// display: each ID shows its label, the field taking the next one whole.
TEST_F(HistorySamples, ACodeReaderReadsOneLabelAfterAnother)
{
    const quHistoryJob job = exportLabels("round.pdf");
    ASSERT_EQ(job.labels.size(), 85u);
    quHistoryWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(quTest::activate(window));
    window->getSampleIdField()->SetFocus();
    ASSERT_TRUE(quTest::waitUntil([window] { return wxWindow::FindFocus() == window->getSampleIdField(); }));

    wxUIActionSimulator keys;
    for (int seq : {7, 62})
    {
        keys.Text(job.labels.at(seq - 1).sampleId.ToStdString().c_str());
        keys.Char(WXK_RETURN);
        EXPECT_TRUE(quTest::waitUntil([&] { return window->getSelectedLabels() == std::vector<int>{seq}; }))
            << "label " << seq << "; the field holds " << window->getSampleIdField()->GetValue();
        EXPECT_TRUE(has(window->getSampleText(), job.labels.at(seq - 1).sampleId + ": printed in job"))
            << window->getSampleText();
    }
}

// An ID with a wrong character or two swapped is told apart from a well
// formed ID that no label carries, and from text that is no ID; none of
// them changes the job shown.
TEST_F(HistorySamples, MistypedAndUnknownIdsAreToldApart)
{
    const quHistoryJob job = exportLabels("round.pdf");
    const std::string id = job.labels.at(0).sampleId.ToStdString();
    ASSERT_EQ(id.size(), 11u);
    std::string swapped = id;
    std::swap(swapped[3], swapped[4]);
    if (swapped == id)
        std::swap(swapped[0], swapped[1]);
    std::string wrong = id;
    wrong[5] = wrong[5] == 'A' ? 'B' : 'A';
    const std::string unknown = "22222222222"; // every value zero: the check holds

    quHistoryWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->selectLabels({5});
    struct Case
    {
        std::string typed;
        wxString says;
    };
    const Case cases[] = {
        {swapped, swapped + " is mistyped: its check character does not match"},
        {wrong, wrong + " is mistyped: its check character does not match"},
        {unknown, "No label on record carries 22222222222 (its check character is right"},
        {"S004", "\"S004\" is not a sample ID"},
    };
    for (const Case& c : cases)
    {
        window->getSampleIdField()->ChangeValue(c.typed);
        press(window, quHistoryWindow::ID_FIND);
        EXPECT_TRUE(has(window->getSampleText(), c.says)) << c.typed << ": " << window->getSampleText();
        EXPECT_TRUE(window->sampleTextIsProblem()) << c.typed;
        EXPECT_EQ(window->getJob().id, job.id);
        EXPECT_EQ(window->getSelectedLabels(), std::vector<int>{5}) << c.typed;
    }
    EXPECT_TRUE(m_asked.empty()) << "told in the window, not in a message box";
}

// "Void..." asks why, voids the chosen labels' IDs with the reason, who and
// when, and marks them in the label list; voided again, an ID is not voided
// twice: the window says when, by whom and why it was. Without a reason
// nothing is voided.
TEST_F(HistorySamples, VoidAsksWhyMarksTheLabelsAndIsNotRepeated)
{
    const quHistoryJob job = exportLabels("round.pdf");
    const wxString id2 = job.labels.at(1).sampleId, id3 = job.labels.at(2).sampleId;
    quHistoryWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    wxWindow* voidButton = window->FindWindow(quHistoryWindow::ID_VOID);
    ASSERT_NE(voidButton, nullptr);
    EXPECT_FALSE(voidButton->IsEnabled()) << "no label chosen";

    // No reason, no void: the dialog cancelled, or left empty.
    window->selectLabels({2});
    EXPECT_TRUE(voidButton->IsEnabled());
    struct NoReason
    {
        bool given;
        wxString reason;
    };
    for (const NoReason& n : {NoReason{false, "plate dropped"}, NoReason{true, "   "}})
    {
        m_reasonGiven = n.given;
        m_reason = n.reason;
        press(window, quHistoryWindow::ID_VOID);
        EXPECT_FALSE(sample(id2).voided) << n.given;
        EXPECT_TRUE(window->getVoids().empty());
    }
    EXPECT_TRUE(has(window->getSampleText(), "a reason is needed")) << window->getSampleText();

    m_reasonGiven = true;
    m_reason = "plate dropped";
    m_reasonsAsked.clear();
    window->selectLabels({2, 3});
    press(window, quHistoryWindow::ID_VOID);
    ASSERT_EQ(m_reasonsAsked.size(), 1u);
    EXPECT_EQ(m_reasonsAsked[0].caption, "Void Labels");
    EXPECT_TRUE(has(m_reasonsAsked[0].text, id2 + ", " + id3)) << m_reasonsAsked[0].text;
    EXPECT_FALSE(window->sampleTextIsProblem()) << window->getSampleText();
    EXPECT_TRUE(has(window->getSampleText(), "Voided " + id2 + ": plate dropped")) << window->getSampleText();
    for (const wxString& id : {id2, id3})
    {
        const quHistorySample voided = sample(id);
        EXPECT_TRUE(voided.voided) << id;
        EXPECT_EQ(voided.voidReason, "plate dropped");
        EXPECT_EQ(voided.voidedBy, wxGetUserId());
        EXPECT_FALSE(voided.voidedUtc.empty());
    }
    EXPECT_FALSE(sample(job.labels.at(0).sampleId).voided) << "only the chosen labels";
    // The voided mark in the label list.
    quTextList* labels = window->getLabelList();
    EXPECT_EQ(labels->GetItemText(rowOf(window, 1), quHistoryWindow::LABEL_VOIDED), "");
    EXPECT_EQ(labels->GetItemText(rowOf(window, 2), quHistoryWindow::LABEL_VOIDED), "Yes: plate dropped");
    EXPECT_EQ(labels->GetItemText(rowOf(window, 3), quHistoryWindow::LABEL_VOIDED), "Yes: plate dropped");

    // Voided again, for another reason: not voided twice, and told when, by
    // whom and why it was. The other label chosen is voided.
    const quHistorySample before = sample(id2);
    m_reasonsAsked.clear();
    m_reason = "wrong room";
    window->selectLabels({2});
    press(window, quHistoryWindow::ID_VOID);
    EXPECT_TRUE(m_reasonsAsked.empty()) << "nothing left to void: no reason asked";
    const wxString said = window->getSampleText();
    EXPECT_TRUE(window->sampleTextIsProblem());
    for (const wxString& part : {id2 + " was voided before", quHistory_localTime(before.voidedUtc),
                                 "by " + before.voidedBy, wxString("plate dropped"), wxString("not voided again")})
        EXPECT_TRUE(has(said, part)) << part << " in: " << said;
    EXPECT_EQ(sample(id2).voidReason, "plate dropped");
    EXPECT_EQ(sample(id2).voidedUtc, before.voidedUtc);

    window->selectLabels({2, 4});
    press(window, quHistoryWindow::ID_VOID);
    ASSERT_EQ(m_reasonsAsked.size(), 1u);
    EXPECT_TRUE(has(m_reasonsAsked[0].text, job.labels.at(3).sampleId));
    EXPECT_FALSE(has(m_reasonsAsked[0].text, id2)) << "asked only for the ID not voided yet";
    EXPECT_EQ(sample(job.labels.at(3).sampleId).voidReason, "wrong room");
    EXPECT_TRUE(has(window->getSampleText(), id2 + " was voided before")) << window->getSampleText();

    // Looked up, a voided ID says so.
    enter(window, id3);
    EXPECT_TRUE(has(window->getSampleText(), "Voided " + quHistory_localTime(sample(id3).voidedUtc) + " by " +
                                                 wxGetUserId()))
        << window->getSampleText();
    EXPECT_TRUE(has(window->getSampleText(), ": plate dropped")) << window->getSampleText();
    EXPECT_TRUE(m_asked.empty()) << "no message box: " << (m_asked.empty() ? wxString() : m_asked[0].text);
}

// A reprint of a voided label asks first, No the answer of Enter: No prints,
// exports and records nothing; Yes reprints it with its ID, marked R1.
TEST_F(HistorySamples, ReprintOfAVoidedLabelAsksFirst)
{
    const quHistoryJob original = exportLabels("round.pdf");
    const wxString id = original.labels.at(1).sampleId;
    {
        quHistory history(m_dir.path());
        quHistorySample voided;
        ASSERT_EQ(history.voidSample(id, "plate dropped", voided), quHistory::VoidResult::VOIDED);
    }
    quHistoryWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->selectLabels({2});

    struct Case
    {
        int answer;
        bool print; // through the print dialog, or exported
        bool reprinted;
    };
    const Case cases[] = {{wxNO, true, false}, {wxNO, false, false}, {wxYES, false, true}};
    for (const Case& c : cases)
    {
        m_asked.clear();
        m_answer = c.answer;
        m_printed = 0;
        m_savePath = m_dir.file(wxString::Format("again-%d.pdf", c.answer));
        const int jobsBefore = jobCount();
        bool done = false;
        quDialog_setShowHook([&](wxDialog& dialog) {
            auto* reprint = dynamic_cast<quReprintDialog*>(&dialog);
            EXPECT_NE(reprint, nullptr);
            if (!reprint)
                return int(wxID_CANCEL);
            EXPECT_EQ(reprint->getLabelsText(), "2");
            done = c.print ? reprint->printLabels() : reprint->exportLabels();
            return done ? int(wxID_OK) : int(wxID_CANCEL);
        });
        press(window, quHistoryWindow::ID_REPRINT);
        quDialog_setShowHook(nullptr);

        ASSERT_EQ(m_asked.size(), 1u) << c.answer;
        EXPECT_EQ(m_asked[0].caption, "Reprint");
        EXPECT_TRUE(has(m_asked[0].text, id)) << m_asked[0].text;
        EXPECT_TRUE(has(m_asked[0].text, "voided")) << m_asked[0].text;
        EXPECT_EQ(m_asked[0].style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
        EXPECT_EQ(done, c.reprinted);
        EXPECT_EQ(m_printed, 0) << "the print dialog is not reached";
        EXPECT_EQ(wxFileExists(m_savePath), c.reprinted);
        EXPECT_EQ(jobCount(), jobsBefore + (c.reprinted ? 1 : 0));
    }

    // The reprint is on record with the ID, marked R1, and shown.
    const quHistorySample again = sample(id);
    ASSERT_EQ(again.prints.size(), 2u);
    EXPECT_EQ(again.prints[1].label.reprint, 1);
    EXPECT_EQ(again.prints[1].job.reprintOf, original.id);
    EXPECT_TRUE(again.voided) << "printed again, still voided";
    EXPECT_EQ(window->getJob().id, again.prints[1].job.id);
    EXPECT_EQ(window->getLabelList()->GetItemText(0, quHistoryWindow::LABEL_ID), id + " R1");
    EXPECT_EQ(window->getLabelList()->GetItemText(0, quHistoryWindow::LABEL_VOIDED), "Yes: plate dropped");
    enter(window, id);
    EXPECT_TRUE(has(window->getSampleText(), "Reprinted once: R1 in job " +
                                                 wxString::Format("%lld", again.prints[1].job.id)))
        << window->getSampleText();
}
