// Fuzz target for the XML file layer itself: the pass before the parser and
// the parser. Whatever is accepted must reach the parser as valid UTF-8
// without zero bytes, preparing it again must change nothing, and the parsed
// document must save (the saving side checks that it would load again) and
// load back with the same elements and attribute values, which is what
// protocol and paper files are made of. (How the parser prints texts between
// elements may change their white space; no file of the program has any.)
#include <cstring>

#include "core/quText.h"
#include "core/quXmlFile.h"
#include "fuzzSupport.h"

namespace
{
// The elements under `node` with their attributes, in document order.
void elements(const TiXmlNode* node, std::string& out)
{
    for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        out += '<';
        out += e->Value();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            out.append(" ").append(a->Name()).append("=").append(std::to_string(std::strlen(a->Value())))
                .append(":").append(a->Value());
        out += '>';
        elements(e, out);
        out += "</>";
    }
}

std::string elements(const TiXmlDocument& doc)
{
    std::string out;
    elements(&doc, out);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quFuzz::setUp({"saved.xml", "again.xml"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const quFuzz::InFolder inFolder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string prepared;
    if (!quXmlPrepareText(text, &prepared))
        return 0;
    if (!quIsUtf8(prepared.data(), prepared.size()) || prepared.find('\0') != std::string::npos)
        quFuzz::fail("the parser is given text that is not UTF-8");
    std::string twice;
    if (!quXmlPrepareText(prepared, &twice) || twice != prepared)
        quFuzz::fail("preparing a prepared text changes it");

    TiXmlDocument doc;
    if (!quXmlParseText(text, doc))
        return 0;
    wxString why;
    if (!quXmlSaveFile(doc, "saved.xml", &why))
    {
        // Only what could not be read again may be refused.
        if (why.Find("could not read the saved file again") == wxNOT_FOUND &&
            why.Find("more than the") == wxNOT_FOUND)
            quFuzz::fail("a parsed document cannot be saved");
        return 0;
    }
    TiXmlDocument back;
    if (!quXmlLoadFile("saved.xml", back, &why))
        quFuzz::fail("a saved document does not load again");
    if (elements(back) != elements(doc))
        quFuzz::fail("a saved document does not load back to the same elements and values");
    return 0;
}
