// Fuzz target for protocols and their links. The input is two files: the
// bytes up to the first zero byte are the protocol (input.xml), the bytes
// after it the protocol it may link ("linked.xml"; a zero byte cannot stand
// in a file that loads). The protocol is loaded, which follows its link, is
// linked itself, and the linked file is linked explicitly. A loaded protocol
// must save and load again to the same file: a round trip that changed it
// would change a lab's protocol at every save.
#include <cstring>
#include <vector>

#include "fuzzSupport.h"
#include "labels/quPrintM.h"
#include "model/quProtocol.h"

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
