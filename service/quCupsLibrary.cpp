// The CUPS library is loaded when the print service is first asked something,
// not when a program starts: libcups and the two dozen libraries it needs
// (TLS, Kerberos, Avahi, D-Bus ...) take a third of the command line's start,
// and most commands never print. The functions of libcups that Quillon calls
// are defined here under their own names; the first call loads
// libcups.so.2 and each goes on to the library's own function.
//
// When the library cannot be loaded, every call fails as the service would
// fail when it cannot be reached (no printers, no connection, no job), and
// cupsLastErrorString() says why.
#include <dlfcn.h>
#include <string>

#include <cups/cups.h>

namespace
{
constexpr const char* kLibrary = "libcups.so.2";

struct Library
{
    void* handle = nullptr;
    std::string why;
    Library()
    {
        handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            const char* error = dlerror();
            why = std::string("the print service library ") + kLibrary + " cannot be loaded" +
                  (error ? std::string(": ") + error : std::string());
        }
    }
};

const Library& library()
{
    static const Library s_library;
    return s_library;
}

// The library's own function `name` of the type of `ours`, or null.
template <class Function> Function* real(Function*, const char* name)
{
    void* handle = library().handle;
    return handle ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}
} // namespace

// Each function looks its real one up once.
#define QU_REAL(name) static auto* const f = real(&name, #name)

extern "C" {

int cupsGetDests2(http_t* http, cups_dest_t** dests)
{
    QU_REAL(cupsGetDests2);
    if (!f)
    {
        *dests = nullptr;
        return 0;
    }
    return f(http, dests);
}

cups_dest_t* cupsGetNamedDest(http_t* http, const char* name, const char* instance)
{
    QU_REAL(cupsGetNamedDest);
    return f ? f(http, name, instance) : nullptr;
}

void cupsFreeDests(int num_dests, cups_dest_t* dests)
{
    QU_REAL(cupsFreeDests);
    if (f)
        f(num_dests, dests);
}

const char* cupsGetOption(const char* name, int num_options, cups_option_t* options)
{
    QU_REAL(cupsGetOption);
    return f ? f(name, num_options, options) : nullptr;
}

int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options)
{
    QU_REAL(cupsAddOption);
    return f ? f(name, value, num_options, options) : num_options;
}

void cupsFreeOptions(int num_options, cups_option_t* options)
{
    QU_REAL(cupsFreeOptions);
    if (f)
        f(num_options, options);
}

void cupsSetServer(const char* server)
{
    QU_REAL(cupsSetServer);
    if (f)
        f(server);
}

const char* cupsServer(void)
{
    QU_REAL(cupsServer);
    return f ? f() : "";
}

http_encryption_t cupsEncryption(void)
{
    QU_REAL(cupsEncryption);
    return f ? f() : HTTP_ENCRYPTION_IF_REQUESTED;
}

ipp_status_t cupsLastError(void)
{
    QU_REAL(cupsLastError);
    return f ? f() : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

const char* cupsLastErrorString(void)
{
    QU_REAL(cupsLastErrorString);
    return f ? f() : library().why.c_str();
}

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource)
{
    QU_REAL(cupsDoRequest);
    if (f)
        return f(http, request, resource);
    // Like the library, the request is freed.
    ippDelete(request);
    return nullptr;
}

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options, cups_option_t* options)
{
    QU_REAL(cupsCreateJob);
    return f ? f(http, name, title, num_options, options) : 0;
}

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname, const char* format,
                                int last_document)
{
    QU_REAL(cupsStartDocument);
    return f ? f(http, name, job_id, docname, format, last_document) : HTTP_STATUS_ERROR;
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length)
{
    QU_REAL(cupsWriteRequestData);
    return f ? f(http, buffer, length) : HTTP_STATUS_ERROR;
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name)
{
    QU_REAL(cupsFinishDocument);
    return f ? f(http, name) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge)
{
    QU_REAL(cupsCancelJob2);
    return f ? f(http, name, job_id, purge) : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family, http_encryption_t encryption,
                     int blocking, int msec, int* cancel)
{
    QU_REAL(httpConnect2);
    return f ? f(host, port, addrlist, family, encryption, blocking, msec, cancel) : nullptr;
}

void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data)
{
    QU_REAL(httpSetTimeout);
    if (f)
        f(http, timeout, cb, user_data);
}

void httpClose(http_t* http)
{
    QU_REAL(httpClose);
    if (f)
        f(http);
}

int ippPort(void)
{
    QU_REAL(ippPort);
    return f ? f() : 631;
}

ipp_t* ippNewRequest(ipp_op_t op)
{
    QU_REAL(ippNewRequest);
    return f ? f(op) : nullptr;
}

void ippDelete(ipp_t* ipp)
{
    QU_REAL(ippDelete);
    if (f)
        f(ipp);
}

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name,
                              const char* language, const char* value)
{
    QU_REAL(ippAddString);
    return f ? f(ipp, group, value_tag, name, language, value) : nullptr;
}

ipp_attribute_t* ippAddStrings(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, int num_values,
                               const char* language, const char* const* values)
{
    QU_REAL(ippAddStrings);
    return f ? f(ipp, group, value_tag, name, num_values, language, values) : nullptr;
}

ipp_attribute_t* ippAddInteger(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, int value)
{
    QU_REAL(ippAddInteger);
    return f ? f(ipp, group, value_tag, name, value) : nullptr;
}

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag)
{
    QU_REAL(ippFindAttribute);
    return f ? f(ipp, name, value_tag) : nullptr;
}

const char* ippGetString(ipp_attribute_t* attr, int element, const char** language)
{
    QU_REAL(ippGetString);
    return f ? f(attr, element, language) : nullptr;
}

int ippGetInteger(ipp_attribute_t* attr, int element)
{
    QU_REAL(ippGetInteger);
    return f ? f(attr, element) : 0;
}

int ippGetCount(ipp_attribute_t* attr)
{
    QU_REAL(ippGetCount);
    return f ? f(attr) : 0;
}

} // extern "C"
