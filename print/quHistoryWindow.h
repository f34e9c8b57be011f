#pragma once
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include "history/quHistory.h"
#include "labels/quCairoPainter.h"
#include "model/quPaperValues.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxDateEvent;
class wxDatePickerCtrl;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// A sheet of label stock drawn small: the cell outlines and the labels of
// one page in the cells they were (or will be) printed in. Cells before the
// first cell of a partly used sheet can be shown as used, chosen labels as
// marked; a click on a cell is reported.
class quSheetPreview : public wxPanel
{
public:
    explicit quSheetPreview(wxWindow* parent, wxWindowID id = wxID_ANY);

    // The labels with their pages and cells, on `paper`, the date placed by
    // `dateOrient`. Shows page 1.
    void setSheet(const quPaperValues& paper, int dateOrient, const std::vector<quHistoryLabel>& labels);
    void setPage(int page);
    int getPage() const { return m_iPage; }
    int getPageCount() const;
    // Cells before (firstRow, firstCol) on page 1 are drawn as used.
    void setUsedBefore(bool show, int firstRow = 0, int firstCol = 0);
    // Labels (by number) drawn on a marked cell.
    void setMarked(const std::set<int>& numbers);

    // The cell at a point of the panel; false outside every cell.
    bool cellAt(const wxPoint& point, int& row, int& col) const;
    // The panel point at the centre of cell (row, col).
    wxPoint cellCentre(int row, int col) const;
    // Called with the row and column of a clicked cell.
    std::function<void(int row, int col)> onCellClicked;

    // The labels drawn on the page shown (their numbers), for tests.
    std::vector<int> labelsOnPage() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    double scale() const;
    wxPoint origin() const;

    quPaperValues m_paper;
    int m_iDateOrient = 0;
    std::vector<quHistoryLabel> m_labels;
    int m_iPage = 1;
    bool m_bShowUsed = false;
    int m_iFirstRow = 0;
    int m_iFirstCol = 0;
    std::set<int> m_marked;
    // The labels' texts laid out and shaped as the export does it.
    quExportPage m_exportPage;
    std::shared_ptr<quTextShapes> m_shapes = quTextShapes_new();

    wxDECLARE_EVENT_TABLE();
};

// A report list of many rows whose texts are asked for when shown.
class quTextList : public wxListCtrl
{
public:
    quTextList(wxWindow* parent, wxWindowID id, long style);
    std::function<wxString(long row, long column)> text;
    void setRows(long rows);
    wxString OnGetItemText(long item, long column) const override;
};

// "Print History": the jobs of the print history, newest first, filtered by
// protocol (chosen from the list, or any whose name holds the text searched
// for), by the day they were printed and by the sampling date their labels
// carry; a job's labels in a list and on a sheet preview; "Reprint..." prints
// chosen labels again (quReprintDialog). A sample ID typed or scanned into
// "Sample ID" (Enter or "Find") shows its job and label and what the history
// knows of it; "Void..." voids the sample IDs of the labels chosen, for a
// reason asked for, and the label list marks voided labels. The lists'
// columns are as wide as their contents. The window opens with the focus in
// "Sample ID", where a code reader types; Esc closes it.
class quHistoryWindow : public wxFrame
{
public:
    enum { ID_PROTOCOL = 1, ID_FROM_ON, ID_FROM, ID_TO_ON, ID_TO, ID_JOBS, ID_LABELS, ID_PAGE, ID_REPRINT,
           ID_REFRESH, ID_CLOSE, ID_SEARCH, ID_SAMPLED_ON, ID_SAMPLED, ID_SAMPLE_ID, ID_FIND, ID_VOID };
    // Columns of the job list.
    // What a user looks for first comes first: when, sampled when, which
    // protocol, how many labels.
    enum { COL_JOB = 0, COL_TIME, COL_SAMPLED, COL_PROTOCOL, COL_LABELS, COL_SHEETS, COL_COPIES, COL_PAPER,
           COL_PRINTED_TO, COL_COMMAND, COL_USER, COL_HOST, COL_REPRINT_OF, JOB_COLUMNS };
    // Columns of the label list: where the label is, its sample ID (with
    // its reprint mark) and whether that was voided, then its texts.
    enum { LABEL_SEQ = 0, LABEL_SHEET, LABEL_ROW, LABEL_COL, LABEL_ID, LABEL_VOIDED, LABEL_LINE1,
           LABEL_DATE = LABEL_LINE1 + quHistoryLabel::LINES, LABEL_COLUMNS };

    // Shows the one window (made on first use, raised later) and reads the
    // history again.
    static quHistoryWindow* showWindow(wxWindow* parent);
    static quHistoryWindow* instance() { return s_pInstance; }
    ~quHistoryWindow() override;

    // Reads the jobs again with the current filters.
    void refresh();
    int getJobCount() const { return static_cast<int>(m_jobs.size()); }
    const quHistoryJob& getJobSummary(int row) const { return m_jobs[row]; }
    // Shows the job of list row `row` with its labels; false for no row.
    bool selectJob(int row);
    // The job shown, with its labels (id 0 when none).
    const quHistoryJob& getJob() const { return m_job; }

    // Filters: the protocol (empty: all) and the first and last day.
    std::vector<wxString> getProtocolChoices() const;
    void setProtocolFilter(const wxString& protocol);
    void setDateFilter(bool fromOn, const wxDateTime& from, bool toOn, const wxDateTime& to);
    // Only the jobs with a protocol whose path holds `text` (capitals aside).
    void setSearch(const wxString& text);
    // Only the jobs with labels that carry the sampling date `day`.
    void setSampledFilter(bool on, const wxDateTime& day = wxDateTime());
    // The sampling dates a listed job's labels carry ("12/17/26", the most
    // common first), as the "Sampled" column shows them.
    wxString getSampledText(int row) const;

    // Labels chosen in the label list, by number.
    std::vector<int> getSelectedLabels() const;
    void selectLabels(const std::vector<int>& numbers);

    // Looks up the sample ID `typed` (as quSampleId reads it): selects its
    // job (clearing the filters that hide it) and its label, and says what
    // the history knows of it; or says that it is mistyped, no ID, or on no
    // label on record. True when it was found.
    bool findSample(const wxString& typed);
    // What the window says of the last sample ID looked up or voided, one
    // line each; whether that was a problem.
    wxString getSampleText() const;
    bool sampleTextIsProblem() const { return m_bSampleProblem; }
    wxTextCtrl* getSampleIdField() const { return m_pSampleId; }
    // Voids the sample IDs of the labels chosen, for a reason asked for; an
    // ID voided before is not voided again (the window says when, by whom
    // and why). The number voided.
    int voidSelected();
    // The voided sample IDs among the labels of the job shown.
    const std::map<wxString, quHistorySample>& getVoids() const { return m_voids; }

    quTextList* getJobList() const { return m_pJobs; }
    quTextList* getLabelList() const { return m_pLabels; }
    quSheetPreview* getPreview() const { return m_pPreview; }

    void OnReprint(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnVoid(wxCommandEvent& event);

private:
    explicit quHistoryWindow(wxWindow* parent);
    void OnFilter(wxCommandEvent& event);
    void OnDate(wxDateEvent& event);
    void OnSearch(wxCommandEvent& event);
    // The jobs read last, narrowed by the search text and the sampling date.
    void showFiltered();
    void OnJobSelected(wxListEvent& event);
    void OnLabelsSelected(wxListEvent& event);
    void OnPage(wxSpinEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    wxString jobText(long row, long column) const;
    wxString labelText(long row, long column) const;
    void showJob();
    void markSelection();
    // The sample IDs of the labels chosen, each once, in list order.
    std::vector<wxString> selectedIds() const;
    void readVoids();
    void tellSample(const wxString& text, bool problem);
    // Shows every job of the history again, no filter set.
    void clearFilters();

    static quHistoryWindow* s_pInstance;

    wxChoice* m_pProtocol = nullptr;
    wxCheckBox* m_pFromOn = nullptr;
    wxDatePickerCtrl* m_pFrom = nullptr;
    wxCheckBox* m_pToOn = nullptr;
    wxDatePickerCtrl* m_pTo = nullptr;
    wxTextCtrl* m_pSearch = nullptr;
    wxCheckBox* m_pSampledOn = nullptr;
    wxDatePickerCtrl* m_pSampled = nullptr;
    quTextList* m_pJobs = nullptr;
    quTextList* m_pLabels = nullptr;
    quSheetPreview* m_pPreview = nullptr;
    wxSpinCtrl* m_pPage = nullptr;
    wxStaticText* m_pPages = nullptr;
    wxButton* m_pReprint = nullptr;
    wxTextCtrl* m_pSampleId = nullptr;
    wxStaticText* m_pSample = nullptr;
    bool m_bSampleProblem = false;
    // Set when the window is shown: the focus goes to "Sample ID" once the
    // window is active.
    bool m_bFocusSampleId = false;
    wxButton* m_pVoid = nullptr;
    wxStaticText* m_pStatus = nullptr;

    std::vector<quHistoryJob> m_allJobs; // as read with the history's filters
    std::vector<quHistoryJob> m_jobs;    // as listed
    std::map<long long, std::vector<wxString>> m_dates;
    wxString m_message;
    quHistoryJob m_job;
    std::map<wxString, quHistorySample> m_voids; // of the job shown

    wxDECLARE_EVENT_TABLE();
};

// Makes every column of `list` as wide as its title and the texts of its
// first rows need.
void quList_fitColumns(quTextList* list);

// "Reprint": which labels of a job to print again (numbers as 3-5,9), the
// first cell of the partly used sheet (chosen with the spin controls, Alt+R
// and Alt+O reach them, or by a click on the preview; it starts at the next
// free cell of the job's paper and output when the history knows one), and
// where: "Print..." through the print dialog or
// "Export PDF...". The reprint is on record as a new job naming the
// original.
class quReprintDialog : public wxDialog
{
public:
    enum { ID_LABELS = 1, ID_ROW, ID_COL, ID_PRINT, ID_EXPORT, ID_NEXT_CELL };

    quReprintDialog(wxWindow* parent, const quHistoryJob& job, const std::vector<int>& selected);

    wxString getLabelsText() const;
    void setLabelsText(const wxString& text);
    int getRow() const;
    int getCol() const;
    void setFirstCell(int row, int col);
    // "Next Free Cell": the first cell becomes the next free cell of the
    // last sheet of the job's paper on the job's own output (its printer, or
    // PDF files for an export), or the top left one of a new sheet; returns
    // why, as the dialog says it.
    wxString useNextFreeCell();
    quSheetPreview* getPreview() const { return m_pPreview; }

    // What the buttons do: prints (or exports to a file chosen in a file
    // dialog) and ends the dialog when the labels were printed. True when
    // they were; getRecordedJob() then names the new job (0 when the
    // history could not take it).
    bool printLabels();
    bool exportLabels();
    long long getRecordedJob() const { return m_iRecorded; }

private:
    void OnLabels(wxCommandEvent& event);
    void OnCell(wxSpinEvent& event);
    void OnNextCell(wxCommandEvent& event);
    // Sets the first cell to `next` and says why under the preview.
    wxString showNextCell(const quHistoryNextCell& next);
    // Alt and `letter` put the focus on `control`.
    void bindMnemonic(int letter, wxWindow* control);
    void OnPrint(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    // The chosen numbers; false with a message when they are not labels of
    // the job.
    bool chosen(std::vector<int>& numbers, bool tell);
    void updatePreview();
    bool reprint(const wxString& pdf);

    const quHistoryJob& m_job;
    quPaperValues m_paper;
    wxTextCtrl* m_pLabels = nullptr;
    wxSpinCtrl* m_pRow = nullptr;
    wxSpinCtrl* m_pCol = nullptr;
    wxStaticText* m_pSummary = nullptr;
    quSheetPreview* m_pPreview = nullptr;
    long long m_iRecorded = 0;

    wxDECLARE_EVENT_TABLE();
};
