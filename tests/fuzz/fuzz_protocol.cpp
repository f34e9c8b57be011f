// Fuzz target for protocols and their links. The input is two files: the
// bytes up to the first zero byte are the protocol (input.xml), the bytes
// after it the protocol it may link ("linked.xml"; a zero byte cannot stand
// in a file that loads). The protocol is loaded, which follows its link, is
// linked itself, and the linked file is linked explicitly. A loaded protocol
// must save and load again to the same file: a round trip that changed it
// would change a lab's protocol at every save. Reading the protocol one
// point at a time must give what parsing the whole file gives.
#include <cstring>
#include <vector>

#include "fuzzSupport.h"
#include "labels/quPrintM.h"
#include "model/quDocument.h"
#include "model/quProtocol.h"

namespace
{
// The outcome of loading `path`, the document as it would be saved and the
// elements not loaded, as one text.
std::string loaded(const char* path, bool whole)
{
    quXmlFile_forceWholeParse(whole);
    quDocument doc;
    wxString why;
    const bool ok = doc.load(path, &why);
    quXmlFile_forceWholeParse(false);
    TiXmlDocument xml;
    doc.buildXml(xml);
    TiXmlPrinter printer;
    xml.Accept(&printer);
    std::string text = (ok ? "ok\n" : "refused\n") + std::string(why.utf8_str().data()) + "\n" + printer.Str();
    for (const wxString& unknown : doc.unknownElements())
        text += std::string(unknown.utf8_str().data()) + "\n";
    return text + std::to_string(doc.unknownElementCount());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quFuzz::setUp({"input.xml", "linked.xml", "saved.xml", "again.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quFuzz::InFolder inFolder;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t first = zero ? static_cast<size_t>(zero - data) : size;
    quFuzz::writeBytes("input.xml", data, first);
    if (zero)
        quFuzz::writeBytes("linked.xml", zero + 1, size - first - 1);
    else
        std::remove("linked.xml");

    if (loaded("input.xml", false) != loaded("input.xml", true))
        quFuzz::fail("reading a protocol point by point differs from parsing it whole");
    if (quPrint_createXml("input.xml"))
    {
        if (!quPrint_writeXml("saved.xml") || !quPrint_createXml("saved.xml") || !quPrint_writeXml("again.xml"))
            quFuzz::fail("a loaded protocol does not save and load again");
        if (quFuzz::readBytes("saved.xml") != quFuzz::readBytes("again.xml"))
            quFuzz::fail("a saved protocol does not load back to itself");
        quProtocol_link("linked.xml");
        quProtocol_link("input.xml");
        quProtocol_unlink();
    }
    quPrint_linkXml("input.xml");
    quPrint_linkXml("linked.xml");
    quPrint_resetAll();
    return 0;
}
