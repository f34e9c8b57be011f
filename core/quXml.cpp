/*
 * Reads and writes simple values held in the "val" attribute of child elements. The named readers
 * go through firstVal, which gives null for whatever is missing and so leads to the default; the
 * writers turn their value into text and meet in appendValue. Text for the toolkit passes through
 * the file text conversion in both directions.
 */
#include "core/quXml.h"

#include <cctype>
#include <climits>

#include "core/quText.h"

wxPrintData* g_pPrintData = nullptr;
wxPageSetupDialogData* g_pPageSetupData = nullptr;

int quAtoi(const char* text)
{
    if (!text)
        return 0;
    // isspace is defined only for unsigned char values and EOF, so bytes above 0x7F must not
    // arrive as negative numbers.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p && std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Stops growing once past 2147483648, so a long long never overflows, while further digits
        // are still skipped. The limit is one above INT_MAX so that "-2147483648" is read exactly;
        // "99999999999" stops at 9999999999 and is clamped below.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

static const char* firstVal(const char* name, const TiXmlElement* parent)
{
    if (!parent || !name)
        return nullptr;
    const TiXmlElement* child = parent->FirstChildElement(name);
    if (!child)
        return nullptr;
    return child->Attribute("val");
}

bool quXmlGetFirst_bool(const char* name, const TiXmlElement* parent, bool def)
{
    const char* val = firstVal(name, parent);
    // The default stands in only for a missing value: a "val" without digits, such as "yes", reads
    // as 0 and gives false.
    return val ? quAtoi(val) != 0 : def;
}

int quXmlGetFirst_S32(const char* name, const TiXmlElement* parent, int def)
{
    const char* val = firstVal(name, parent);
    return val ? quAtoi(val) : def;
}

std::string quXmlGetFirst_string(const char* name, const TiXmlElement* parent, const std::string& def)
{
    const char* val = firstVal(name, parent);
    return val ? std::string(val) : def;
}

std::string quXmlGet_string(const TiXmlElement* element, const std::string& def)
{
    if (!element)
        return def;
    const char* val = element->Attribute("val");
    return val ? std::string(val) : def;
}

wxString quXmlGetFirst_wxString(const char* name, const TiXmlElement* parent, const wxString& def)
{
    const char* val = firstVal(name, parent);
    return val ? quFromFileText(val) : def;
}

static void appendValue(const char* name, TiXmlElement& parent, const std::string& text)
{
    TiXmlElement element(name);
    element.SetAttribute("val", text);
    // TinyXML inserts a copy of the element, so the local one may go out of scope.
    parent.InsertEndChild(element);
}

void quXmlSetFirst(const char* name, TiXmlElement& parent, bool value)
{
    appendValue(name, parent, value ? "1" : "0");
}

void quXmlSetFirst(const char* name, TiXmlElement& parent, int value)
{
    appendValue(name, parent, std::to_string(value));
}

void quXmlSetFirst(const char* name, TiXmlElement& parent, const wxString& value)
{
    appendValue(name, parent, quToFileText(value));
}

void quXmlSetFirst(const char* name, TiXmlElement& parent, const char* value)
{
    // The conversion to wxString selects that overload; passing the pointer on would call this
    // function again. Null is stored as empty text.
    quXmlSetFirst(name, parent, wxString::FromUTF8(value ? value : ""));
}

wxString quToString(int value)
{
    return wxString::FromAscii(std::to_string(value).c_str());
}
