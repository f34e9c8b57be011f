#pragma once
#include <vector>
#include <wx/string.h>

// The system's print service (CUPS), reached through libcups without a
// dialog: the queues it offers, and a PDF file handed to one of them. The
// server is the one libcups chooses (CUPS_SERVER, the user's client.conf,
// else the local one). Every request has a time limit; a server that does
// not answer within it is an error like any other.
//
// Each operation returns false with the reason in words when the service
// cannot be reached, does not know the queue or refuses the job.

// One print queue as the service describes it.
struct quPrinterInfo
{
    enum State
    {
        IDLE = 3,
        PRINTING = 4,
        STOPPED = 5
    };

    wxString name;
    bool isDefault = false;
    int state = IDLE;
    bool accepting = true;
    wxString info;         // the queue's description
    wxString reasons;      // printer-state-reasons, "none" when all is well
    wxString stateMessage; // what the service says about the state, may be empty

    // "idle", "printing" or "stopped".
    wxString stateText() const;
    // Why a job sent now would not print, or the empty text when it would.
    wxString refusal() const;
};

class quPrintService
{
public:
    // `timeoutSeconds`: how long any one operation (connecting, a request,
    // sending the file) may take in all.
    explicit quPrintService(int timeoutSeconds = 60);
    ~quPrintService();
    quPrintService(const quPrintService&) = delete;
    quPrintService& operator=(const quPrintService&) = delete;

    // The server libcups talks to: a host name or the path of a socket.
    static wxString serverName();

    // Every queue, in the service's order.
    bool listPrinters(std::vector<quPrinterInfo>& printers, wxString& why);
    // The queue `name`, or the default queue for an empty name.
    bool findPrinter(const wxString& name, quPrinterInfo& printer, wxString& why);
    // Sends the PDF file `path` to `printer` as one job titled `title`
    // (`copies` times, by the service) and returns once the service has taken
    // the whole document (`jobId` set). A queue that is stopped or does not
    // accept jobs is refused before anything is sent; a job the service
    // cancels or aborts on arrival is a failure.
    bool printPdf(const quPrinterInfo& printer, const wxString& path, const wxString& title, int& jobId,
                  wxString& why, int copies = 1);

private:
    struct Impl;
    Impl* m_p;
    bool connect(wxString& why);
};
