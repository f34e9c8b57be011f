/*
 * Talks to CUPS over one HTTP connection, opened by the first operation that needs it and kept
 * until the service object is destroyed. Listing, looking up and printing all pass through
 * connect(), which restarts the deadline that both the libcups wait callback and failure() compare
 * against. Queue data is copied out of libcups into quPrinterInfo, whose refusal() decides whether
 * printPdf() sends anything. Printing creates a job, streams the file as its single document and
 * then asks for the job's state; a failure while the document is being sent cancels the job again.
 */
#include "service/quPrintService.h"

#include <cerrno>

#include "core/quFileIo.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <cups/cups.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/quText.h"

namespace
{
using Clock = std::chrono::steady_clock;

wxString fromCups(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

std::string toCups(const wxString& text)
{
    // The UTF-8 buffer may be a temporary that ends with this statement, so the bytes are copied
    // into a string the caller owns.
    return std::string(text.utf8_str().data());
}

wxString lastError()
{
    return fromCups(cupsLastErrorString());
}

wxString destOption(const cups_dest_t& dest, const char* name)
{
    return fromCups(cupsGetOption(name, dest.num_options, dest.options));
}

quPrinterInfo infoOf(const cups_dest_t& dest)
{
    quPrinterInfo printer;
    printer.name = fromCups(dest.name);
    // A saved instance of a queue is named as CUPS writes it: queue "laser" with instance "draft"
    // becomes "laser/draft".
    if (dest.instance)
        printer.name += "/" + fromCups(dest.instance);
    printer.isDefault = dest.is_default != 0;
    // A missing or non-numeric printer-state leaves the queue at its initial IDLE; "5" makes it
    // STOPPED.
    long state = quPrinterInfo::IDLE;
    if (destOption(dest, "printer-state").ToLong(&state))
        printer.state = static_cast<int>(state);
    // Anything but the literal "false" counts as accepting, so a queue that does not report this
    // option is not refused for it.
    printer.accepting = destOption(dest, "printer-is-accepting-jobs") != "false";
    printer.info = destOption(dest, "printer-info");
    printer.reasons = destOption(dest, "printer-state-reasons");
    return printer;
}

// The names of `printers`, quoted, for messages.
wxString nameList(const std::vector<quPrinterInfo>& printers)
{
    wxString names;
    for (const quPrinterInfo& p : printers)
        names += (names.empty() ? "\"" : ", \"") + p.name + "\"";
    return names.empty() ? wxString("none") : names;
}
} // namespace

wxString quPrinterInfo::stateText() const
{
    switch (state)
    {
    case PRINTING: return "printing";
    case STOPPED: return "stopped";
    default: return "idle";
    }
}

wxString quPrinterInfo::refusal() const
{
    wxString detail;
    // The service's own sentence is preferred; the reason keywords are the fallback, so
    // "media-empty" would be shown as " (media-empty)".
    if (!stateMessage.empty())
        detail = ": " + stateMessage;
    else if (!reasons.empty() && reasons != "none")
        detail = " (" + reasons + ")";
    // Stopped is tested before not accepting, so a queue that is both is reported as stopped.
    if (state == STOPPED)
        return "the printer \"" + name + "\" is stopped" + detail +
               "; a job sent to it would wait instead of printing (start it with: cupsenable " + name + ")";
    if (!accepting)
        return "the printer \"" + name + "\" is not accepting jobs" + detail + " (let it accept with: cupsaccept " +
               name + ")";
    return wxString();
}

struct quPrintService::Impl
{
    http_t* http = nullptr;
    int timeoutSeconds = 60;
    Clock::time_point deadline;

    // Starts the time limit of one operation.
    void startClock() { deadline = Clock::now() + std::chrono::seconds(timeoutSeconds); }

    // libcups asks whether to go on waiting each time a wait has lasted a
    // second; it gives up when the operation's time is over.
    static int keepWaiting(http_t*, void* data)
    {
        // 1 tells libcups to keep waiting, 0 to give up. `data` is the Impl that connect()
        // registered with the connection.
        return Clock::now() < static_cast<Impl*>(data)->deadline ? 1 : 0;
    }

    wxString timedOut() const
    {
        return wxString::Format("the print service at %s did not answer within %d seconds",
                                quPrintService::serverName(), timeoutSeconds);
    }

    // The reason of the last failure: the time limit, or what libcups says.
    wxString failure() const { return Clock::now() >= deadline ? timedOut() : lastError(); }

    // What the service says about a stopped or refusing queue.
    wxString stateMessage(const cups_dest_t& dest)
    {
        const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
        if (!uri)
            return wxString();
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-state-message");
        // cupsDoRequest frees the request itself, so just the response is left to delete.
        ipp_t* response = cupsDoRequest(http, request, "/");
        wxString message;
        if (response)
        {
            if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
                message = fromCups(ippGetString(a, 0, nullptr));
            ippDelete(response);
        }
        return message;
    }

    // The state of job `jobId` of `printer` (IPP job-state), with its reasons.
    int jobState(const char* printerUri, int jobId, wxString& reasons)
    {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
        ipp_t* response = cupsDoRequest(http, request, "/");
        // 0 is no IPP job state (they start at 3); it stands for "not known" when there is no
        // answer or no job-state in it, and printPdf() does not treat it as a failure.
        int state = 0;
        if (response)
        {
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
                state = ippGetInteger(a, 0);
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
                for (int i = 0; i < ippGetCount(a); ++i)
                    reasons += (reasons.empty() ? "" : ", ") + fromCups(ippGetString(a, i, nullptr));
            ippDelete(response);
        }
        return state;
    }
};

quPrintService::quPrintService(int timeoutSeconds) : m_p(new Impl)
{
    // Zero or a negative limit becomes one second, so the deadline lies ahead when an operation
    // starts.
    m_p->timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 1;
}

quPrintService::~quPrintService()
{
    // The connection is closed before the Impl is deleted, because its timeout callback holds a
    // pointer to the Impl.
    if (m_p->http)
        httpClose(m_p->http);
    delete m_p;
}

wxString quPrintService::serverName()
{
    return fromCups(cupsServer());
}

bool quPrintService::connect(wxString& why)
{
    // Restarted even when the connection already exists; otherwise a later operation would run
    // against the deadline of an earlier one.
    m_p->startClock();
    if (m_p->http)
        return true;
    const wxString server = serverName();
    // libcups takes this limit in milliseconds: 60 seconds are passed as 60000.
    m_p->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             m_p->timeoutSeconds * 1000, nullptr);
    if (!m_p->http)
    {
        wxString reason = lastError();
        // A server name starting with "/" is the path of a local socket; if nothing exists there,
        // that says more than the libcups error.
        if (server.StartsWith("/") && !wxFileName::Exists(server))
            reason = "its socket does not exist";
        why = "cannot reach the print service at " + server + " (" + reason + "); is CUPS running?";
        return false;
    }
    // Waits are cut into one-second pieces, so a passed deadline is noticed about a second later
    // at most.
    httpSetTimeout(m_p->http, 1.0, &Impl::keepWaiting, m_p);
    return true;
}

bool quPrintService::listPrinters(std::vector<quPrinterInfo>& printers, wxString& why)
{
    printers.clear();
    if (!connect(why))
        return false;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(m_p->http, &dests);
    // Read right after the request, since a later libcups call may replace the last status.
    const ipp_status_t status = cupsLastError();
    for (int i = 0; i < count; ++i)
        printers.push_back(infoOf(dests[i]));
    cupsFreeDests(count, dests);
    // No queues is an error only if the request failed; "not found" is how a service without any
    // queue answers, and gives an empty list.
    if (count == 0 && status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND)
    {
        why = "the print service at " + serverName() + " did not list its printers: " + m_p->failure();
        return false;
    }
    return true;
}

bool quPrintService::findPrinter(const wxString& name, quPrinterInfo& printer, wxString& why)
{
    if (!connect(why))
        return false;
    const std::string wanted = toCups(name);
    cups_dest_t* dest = cupsGetNamedDest(m_p->http, name.empty() ? nullptr : wanted.c_str(), nullptr);
    if (!dest)
    {
        const ipp_status_t status = cupsLastError();
        // Status and reason are taken before listPrinters() below, which restarts the clock and
        // replaces the last libcups error.
        const wxString reason = m_p->failure();
        if (status != IPP_STATUS_OK && status != IPP_STATUS_ERROR_NOT_FOUND)
        {
            why = "the print service at " + serverName() + " did not answer: " + reason;
            return false;
        }
        std::vector<quPrinterInfo> known;
        wxString ignored;
        listPrinters(known, ignored);
        if (name.empty())
            why = "no default printer is set; choose one with --printer (printers: " + nameList(known) + ")";
        else
            why = "there is no printer \"" + name + "\" (printers: " + nameList(known) + ")";
        return false;
    }
    printer = infoOf(*dest);
    // The extra request for the state message is made just for a queue that would be refused, as
    // refusal() is what shows it.
    if (!printer.refusal().empty())
        printer.stateMessage = m_p->stateMessage(*dest);
    cupsFreeDests(1, dest);
    return true;
}

bool quPrintService::printPdf(const quPrinterInfo& printer, const wxString& path, const wxString& title,
                              int& jobId, wxString& why, int copies)
{
    jobId = 0;
    const wxString refusal = printer.refusal();
    if (!refusal.empty())
    {
        why = refusal;
        return false;
    }
    if (!connect(why))
        return false;
    // Opened before the job is created, so an unreadable file leaves no empty job in the queue.
    FILE* file = std::fopen(quToFileText(path).c_str(), "rb");
    if (!file)
    {
        why = "cannot read " + path + " (" + quErrnoText(errno) + ")";
        return false;
    }

    const std::string queue = toCups(printer.name);
    const std::string jobTitle = toCups(title);
    cups_dest_t* dest = cupsGetNamedDest(m_p->http, queue.c_str(), nullptr);
    // Copied because the destination is freed below. Left empty if the queue or its URI is not
    // found, which skips the job state check at the end.
    const std::string printerUri =
        dest ? std::string(cupsGetOption("printer-uri-supported", dest->num_options, dest->options)
                               ? cupsGetOption("printer-uri-supported", dest->num_options, dest->options)
                               : "")
             : std::string();
    if (dest)
        cupsFreeDests(1, dest);

    // For failures while the file is open. The message is built by the caller before this runs, so
    // cancelling the job cannot replace the libcups error it quotes.
    const auto fail = [&](const wxString& text) {
        std::fclose(file);
        if (jobId > 0)
            cupsCancelJob2(m_p->http, queue.c_str(), jobId, 0);
        jobId = 0;
        why = text;
        return false;
    };

    cups_option_t* options = nullptr;
    int optionCount = 0;
    // Counts of 1 or less add no option and leave the number to the queue's default.
    if (copies > 1)
        optionCount = cupsAddOption("copies", std::to_string(copies).c_str(), optionCount, &options);
    jobId = cupsCreateJob(m_p->http, queue.c_str(), jobTitle.c_str(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return fail("the printer \"" + printer.name + "\" refused the job: " + m_p->failure());
    const std::string document = toCups(wxFileName(path).GetFullName());
    // The final 1 marks this as the job's last document; CONTINUE means the service is ready for
    // the data.
    if (cupsStartDocument(m_p->http, queue.c_str(), jobId, document.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return fail("the printer \"" + printer.name + "\" refused the document: " + m_p->failure());
    char buffer[65536];
    size_t n = 0;
    // A file of 150000 bytes goes out in pieces of 65536, 65536 and 18928.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        if (cupsWriteRequestData(m_p->http, buffer, n) != HTTP_STATUS_CONTINUE)
            return fail("sending the document to \"" + printer.name + "\" failed: " + m_p->failure());
    // fread returns 0 at the end and on an error alike; without this check a half-read file would
    // be finished as if it were whole.
    if (std::ferror(file))
        return fail("cannot read " + path);
    std::fclose(file);
    file = nullptr;
    // Statuses up to OK_CONFLICTING are the successful ones. The file is already closed here, so
    // the cleanup is done by hand instead of through fail().
    if (cupsFinishDocument(m_p->http, queue.c_str()) > IPP_STATUS_OK_CONFLICTING)
    {
        why = "the printer \"" + printer.name + "\" did not take the job: " + m_p->failure();
        cupsCancelJob2(m_p->http, queue.c_str(), jobId, 0);
        jobId = 0;
        return false;
    }

    // Taken; a job the service threw away on arrival has not been printed.
    if (!printerUri.empty())
    {
        wxString reasons;
        const int state = m_p->jobState(printerUri.c_str(), jobId, reasons);
        // Other states, such as pending, held or processing, count as taken; the call does not
        // wait for the printing itself.
        if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        {
            why = wxString::Format("the print service %s job %d on \"%s\"%s",
                                   state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted", jobId, printer.name,
                                   reasons.empty() ? wxString() : " (" + reasons + ")");
            jobId = 0;
            return false;
        }
    }
    return true;
}
