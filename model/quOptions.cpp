/*
 * Runs the work on print options off one static table of keys: resetting, XML writing and reading,
 * and comparison loop over it and reach each option through the member pointer that the entry's
 * type selects. An entry's settings decide whether a pass touches its option, so a new option
 * needs a member and a table line, not code in each method. The two dates have no key, and
 * operator== compares them by hand. Single options travel as text by way of quOptions_findKey,
 * valueText and quOptions_setText.
 */
#include "model/quOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/quText.h"
#include "core/quXml.h"
#include "model/quRecords.h"

namespace
{
using O = quOptions;

// Fills quOptionKey by position, so the values must follow the order of its fields. The two bools
// end up as 0 or 1 in int fields, and the loops turn them back with "!= 0".
quOptionKey flag(const char* key, bool O::*member, bool stored, bool whenMissing, bool resets, bool resetValue)
{
    return {key, quOptionKey::FLAG, stored, member, nullptr, nullptr, whenMissing, resets, resetValue};
}

// Both the value for a missing key and the reset value are fixed at 0; a number with another
// default would need more parameters here.
quOptionKey number(const char* key, int O::*member, bool stored, bool resets)
{
    return {key, quOptionKey::NUMBER, stored, nullptr, member, nullptr, 0, resets, 0};
}

quOptionKey text(const char* key, wxString O::*member, bool stored, bool resets)
{
    return {key, quOptionKey::TEXT, stored, nullptr, nullptr, member, 0, resets, 0};
}
} // namespace

// The table is built on the first call and lives until the program ends, so pointers into it stay
// valid. A flag's value for a missing key and its reset value can differ: "no_day" reads as true
// from an "options" element without it, but reset() sets it to false.
const std::vector<quOptionKey>& quOptions_keys()
{
    // Stored keys in the order a protocol file holds them, then the options
    // that only the page and the command line set.
    static const std::vector<quOptionKey> s_keys = {
        flag("no_day", &O::noDay, true, true, true, false),
        flag("no_month", &O::noMonth, true, true, true, false),
        flag("no_date", &O::noDate, true, true, true, false),
        flag("media_fill", &O::mediaFill, true, true, true, false),
        number("extra_gowns", &O::extraGowns, true, true),
        number("extra_airs", &O::extraAirs, true, true),
        number("random_gloves", &O::randomGloves, true, true),
        number("random_goggles", &O::randomGoggles, true, true),
        number("anaerobe_choice", &O::anaerobeChoice, true, true),
        flag("extra", &O::extra, true, true, true, true),
        number("repeat_times", &O::repeatNumTimes, true, true),
        flag("repeat_new_page", &O::repeatOnNewPage, true, true, true, false),
        number("notebook_page", &O::notebookPage, true, false),
        text("paper_choice", &O::paperChoice, true, false),
        text("link_0", &O::link0, true, false),
        // Not stored in a protocol.
        number("date_orient", &O::dateOrient, false, false),
        text("wo", &O::wo, false, true),
        text("autoclave_code", &O::autoclaveCode, false, true),
        number("autoclave_num", &O::autoclaveLabelNum, false, true),
        number("autoclave_mode", &O::autoclaveLabelMode, false, true),
        flag("autoclave_ster_date", &O::autoclaveSterDate, false, false, true, false),
        number("generic_num", &O::genericSampleNum, false, true),
        number("generic_choice", &O::genericSampleChoice, false, true),
    };
    return s_keys;
}

// Matches the exact spelling, case included. The result points into the static table, so the
// caller must not free it.
const quOptionKey* quOptions_findKey(const wxString& key)
{
    for (const quOptionKey& k : quOptions_keys())
        if (key == k.key)
            return &k;
    return nullptr;
}

// The result is not the same as a new quOptions: `extra` starts as false but is set to true here.
void quOptions::reset()
{
    for (const quOptionKey& k : quOptions_keys())
    {
        if (!k.resets)
            continue;
        switch (k.type)
        {
        case quOptionKey::FLAG: this->*k.flag = k.resetValue != 0; break;
        case quOptionKey::NUMBER: this->*k.number = k.resetValue; break;
        case quOptionKey::TEXT: (this->*k.text).clear(); break;
        }
    }
}

void quOptions::writeXml(TiXmlElement& parent) const
{
    TiXmlElement options("options");
    for (const quOptionKey& k : quOptions_keys())
    {
        if (!k.stored)
            continue;
        switch (k.type)
        {
        case quOptionKey::FLAG: quXmlSetFirst(k.key, options, this->*k.flag); break;
        case quOptionKey::NUMBER: quXmlSetFirst(k.key, options, this->*k.number); break;
        case quOptionKey::TEXT: quXmlSetFirst(k.key, options, this->*k.text); break;
        }
    }
    // TinyXML inserts a copy of the element, so it has to be complete before this call.
    parent.InsertEndChild(options);
}

wxString quOptions::valueText(const quOptionKey& key) const
{
    switch (key.type)
    {
    case quOptionKey::FLAG: return this->*key.flag ? "1" : "0";
    case quOptionKey::NUMBER: return wxString::Format("%d", this->*key.number);
    case quOptionKey::TEXT: return this->*key.text;
    }
    return wxString();
}

bool quOptions::readXml(const TiXmlElement* parent)
{
    const TiXmlElement* options = parent ? parent->FirstChildElement("options") : nullptr;
    if (!options)
        return false;
    readElement(*options);
    return true;
}

void quOptions::readElement(const TiXmlElement& element)
{
    const TiXmlElement* options = &element;
    for (const quOptionKey& k : quOptions_keys())
    {
        // Options without a stored key keep the value they had before the read.
        if (!k.stored)
            continue;
        switch (k.type)
        {
        case quOptionKey::FLAG: this->*k.flag = quXmlGetFirst_bool(k.key, options, k.whenMissing != 0); break;
        case quOptionKey::NUMBER: this->*k.number = quXmlGetFirst_S32(k.key, options, k.whenMissing); break;
        case quOptionKey::TEXT: this->*k.text = quXmlGetFirst_wxString(k.key, options, wxString()); break;
        }
    }
}

bool quOptions::operator==(const quOptions& o) const
{
    for (const quOptionKey& k : quOptions_keys())
    {
        // Keys that are not stored count too, so two values that write the same XML can still be
        // unequal.
        const bool same = k.type == quOptionKey::FLAG     ? this->*k.flag == o.*k.flag
                          : k.type == quOptionKey::NUMBER ? this->*k.number == o.*k.number
                                                          : this->*k.text == o.*k.text;
        if (!same)
            return false;
    }
    // Compares calendar days; a different time of day makes no difference.
    return date.IsSameDate(o.date) && autoclaveExpDate.IsSameDate(o.autoclaveExpDate);
}

// On failure the option keeps its old value, and `why` is written in that case alone.
bool quOptions_setText(quOptions& options, const quOptionKey& key, const wxString& value, wxString* why)
{
    auto fail = [&](const wxString& expected) {
        if (why)
            *why = wxString::Format("%s takes %s, not \"%s\"", key.key, expected, value);
        return false;
    };
    switch (key.type)
    {
    case quOptionKey::TEXT:
        if (value.length() > static_cast<size_t>(quFieldMaxChars))
        {
            if (why)
                *why = wxString::Format("%s takes a text of at most %s characters, not one of %s", key.key,
                                        quGroupedNumber(quFieldMaxChars),
                                        quGroupedNumber(static_cast<long long>(value.length())));
            return false;
        }
        options.*key.text = value;
        return true;
    case quOptionKey::FLAG:
        // Nothing but these two exact texts passes; "true", " 1" and an empty text are refused.
        if (value == "1" || value == "0")
        {
            options.*key.flag = value == "1";
            return true;
        }
        return fail("1 or 0");
    case quOptionKey::NUMBER:
    {
        const std::string text = value.ToStdString();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good number.
        errno = 0;
        // An empty text skips strtol and leaves `end` null; the next condition tests for empty
        // first and so does not dereference it.
        const long n = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
        // "12a" fails because `end` stops at the "a". 3000000000 fails on ERANGE where long has 32
        // bits, and on INT_MAX where it has 64.
        if (text.empty() || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX)
            return fail("a whole number");
        options.*key.number = static_cast<int>(n);
        return true;
    }
    }
    return false;
}
