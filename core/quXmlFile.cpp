#include "core/quXmlFile.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/quFileIo.h"
#include "core/quOutputFile.h"
#include "core/quSha256.h"
#include "core/quText.h"

namespace
{
void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

std::string fsPath(const wxString& path)
{
    const wxScopedCharBuffer name = path.fn_str();
    return name.data() ? std::string(name.data()) : std::string();
}

bool startsWith(const std::string& s, size_t pos, const char* prefix)
{
    return s.compare(pos, std::strlen(prefix), prefix) == 0;
}

bool startsWithNoCase(const std::string& s, size_t pos, const char* prefix)
{
    const size_t len = std::strlen(prefix);
    if (pos + len > s.size())
        return false;
    for (size_t i = 0; i < len; ++i)
    {
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// ---- The pass before the parser ----
//
// It follows the parser's own reading of the text (which node starts where,
// where an attribute value or a text ends) so that the values it rewrites are
// the values the parser reads. Where the parser would stop with an error, the
// pass stops rewriting, copies the rest and lets the parser report it.
class Preparer
{
public:
    Preparer(const std::string& in, std::string* out, int depthLimit)
        : m_in(in), m_n(in.size()), m_out(out), m_depthLimit(depthLimit)
    {
    }

    // False when the text is refused (`why` says why).
    bool run()
    {
        if (m_out)
        {
            m_out->clear();
            m_out->reserve(m_n + m_n / 8 + 16);
        }
        for (;;)
        {
            skipWhiteSpace();
            // Outside the root the parser reads nodes only; anything else ends it.
            if (m_pos >= m_n || m_in[m_pos] != '<')
                break;
            const Step step = node();
            if (step == REFUSED)
                return false;
            if (step == STOP)
                break;
            if (step == OPENED)
            {
                const Step inner = content();
                if (inner == REFUSED)
                    return false;
                if (inner == STOP)
                    break;
            }
        }
        flush(m_n);
        return true;
    }

    wxString why;
    int deepest = 0;

private:
    enum Step
    {
        DONE,    // a node was read
        OPENED,  // an element's start tag was read, its content follows
        STOP,    // the parser fails here; the rest is copied
        REFUSED, // the text is refused
    };

    static bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    // The parser takes every byte from 127 up as a letter.
    static bool isAlpha(unsigned char c) { return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isNameStart(unsigned char c) { return isAlpha(c) || c == '_'; }
    static bool isNameChar(unsigned char c)
    {
        return isAlpha(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
    }

    unsigned char at(size_t i) const { return i < m_n ? static_cast<unsigned char>(m_in[i]) : 0; }

    int lineAt(size_t pos) const
    {
        int line = 1;
        const size_t end = pos < m_n ? pos : m_n;
        for (size_t i = 0; i < end; ++i)
            if (m_in[i] == '\n')
                ++line;
        return line;
    }

    Step refuse(const wxString& reason)
    {
        why = reason;
        return REFUSED;
    }

    // White space as the parser skips it, byte order marks included.
    size_t skipSpace(size_t p) const
    {
        while (p < m_n)
        {
            if (at(p) == 0xEF && at(p + 1) == 0xBB && at(p + 2) == 0xBF)
                p += 3;
            else if (at(p) == 0xEF && at(p + 1) == 0xBF && (at(p + 2) == 0xBE || at(p + 2) == 0xBF))
                p += 3;
            else if (isSpace(at(p)))
                ++p;
            else
                break;
        }
        return p;
    }
    void skipWhiteSpace() { m_pos = skipSpace(m_pos); }

    size_t readName(size_t p) const
    {
        if (p >= m_n || !isNameStart(at(p)))
            return p;
        while (p < m_n && isNameChar(at(p)))
            ++p;
        return p;
    }

    // Copies the text up to `to` that no rule rewrote: well-formed UTF-8 as
    // it is, any other byte as Windows-1252.
    void flush(size_t to)
    {
        if (!m_out || to <= m_copied)
        {
            if (to > m_copied)
                m_copied = to;
            return;
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_in.data());
        size_t i = m_copied;
        while (i < to)
        {
            if (p[i] < 0x80)
            {
                const size_t start = i;
                while (i < to && p[i] < 0x80)
                    ++i;
                m_out->append(m_in, start, i - start);
                continue;
            }
            const size_t len = quUtf8SequenceLength(p + i, to - i);
            if (len)
            {
                m_out->append(m_in, i, len);
                i += len;
            }
            else
                quAppendWindows1252(*m_out, p[i++]);
        }
        m_copied = to;
    }

    bool countNode(size_t pos)
    {
        if (++m_nodes > quXmlMaxNodes)
        {
            why = wxString::Format("it holds more than %lld elements, comments and texts (the limit is reached on line %d)",
                                   quXmlMaxNodes, lineAt(pos));
            return false;
        }
        return true;
    }

    enum Entity
    {
        ENTITY,     // a valid entity or character reference
        BARE,       // an ampersand that starts none
        NOT_A_CHAR, // a reference to NUL, a surrogate or beyond Unicode
    };

    // What the ampersand at `i` starts, within a value that ends at `end`.
    Entity entityAt(size_t i, size_t end, size_t& length, unsigned long& code) const
    {
        static const char* const s_names[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
        if (at(i + 1) == '#' && i + 1 < end)
        {
            size_t j = i + 2;
            const bool hex = j < end && m_in[j] == 'x';
            if (hex)
                ++j;
            const size_t digits = j;
            code = 0;
            while (j < end)
            {
                const unsigned char c = at(j);
                unsigned d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    break;
                code = code * (hex ? 16 : 10) + d;
                if (code > 0x10FFFF)
                    code = 0x110000; // stays out of range, cannot overflow
                ++j;
            }
            if (j == digits || j >= end || m_in[j] != ';')
                return BARE;
            length = j + 1 - i;
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return NOT_A_CHAR;
            return ENTITY;
        }
        for (const char* name : s_names)
        {
            const size_t len = std::strlen(name);
            if (i + 1 + len <= end && m_in.compare(i + 1, len, name) == 0)
            {
                length = len + 1;
                return ENTITY;
            }
        }
        return BARE;
    }

    // An attribute value or a text, [begin, end): a value that is not UTF-8 is
    // Windows-1252 as a whole; with `entities`, a bare ampersand is escaped
    // and a reference to no character refused.
    bool value(size_t begin, size_t end, bool entities)
    {
        flush(begin);
        const bool utf8 = quIsUtf8(m_in.data() + begin, end - begin);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_in.data());
        size_t i = begin;
        while (i < end)
        {
            const unsigned char c = p[i];
            if (c == '&' && entities)
            {
                size_t length = 1;
                unsigned long code = 0;
                const Entity kind = entityAt(i, end, length, code);
                if (kind == BARE)
                {
                    if (m_out)
                        m_out->append("&amp;");
                    ++i;
                    continue;
                }
                if (kind == NOT_A_CHAR)
                {
                    std::string ref = m_in.substr(i, length > 24 ? 20 : length);
                    if (length > 24)
                        ref += "...";
                    why = wxString::Format(code == 0 ? "it holds a character reference to NUL (%s) on line %d"
                                                     : "it holds a character reference to no Unicode character (%s) on line %d",
                                           ref.c_str(), lineAt(i));
                    return false;
                }
                if (m_out)
                    m_out->append(m_in, i, length);
                i += length;
                continue;
            }
            if (!m_out)
            {
                ++i;
                continue;
            }
            if (c < 0x80)
            {
                *m_out += static_cast<char>(c);
                ++i;
            }
            else if (utf8)
            {
                const size_t len = quUtf8SequenceLength(p + i, end - i);
                m_out->append(m_in, i, len);
                i += len;
            }
            else
                quAppendWindows1252(*m_out, p[i++]);
        }
        m_copied = end;
        return true;
    }

    // A node at '<' (m_pos), in the order in which the parser tells them apart.
    Step node()
    {
        const size_t start = m_pos;
        if (!countNode(start))
            return REFUSED;
        if (startsWithNoCase(m_in, start, "<?xml"))
            return declaration();
        if (startsWith(m_in, start, "<!--"))
            return skipPast(start + 4, "-->");
        if (startsWith(m_in, start, "<![CDATA["))
            return skipPast(start + 9, "]]>");
        if (startsWithNoCase(m_in, start, "<!doctype"))
            return refuse(wxString::Format("it declares a document type (<!DOCTYPE ...> on line %d), "
                                           "which no protocol or paper file has",
                                           lineAt(start)));
        if (isNameStart(at(start + 1)))
            return element();
        // Anything else starting with '<' runs to the next '>'.
        return skipPast(start + 1, ">");
    }

    Step skipPast(size_t from, const char* end)
    {
        const size_t found = m_in.find(end, from);
        if (found == std::string::npos)
            return STOP;
        m_pos = found + std::strlen(end);
        return DONE;
    }

    // Reads an attribute at `p` as the parser does and moves `p` past its
    // value; with `rewrite` the value is given to value().
    Step attribute(size_t& p, bool rewrite)
    {
        p = skipSpace(p);
        const size_t nameEnd = readName(p);
        if (nameEnd == p)
            return STOP;
        p = skipSpace(nameEnd);
        if (at(p) != '=')
            return STOP;
        p = skipSpace(p + 1);
        if (p >= m_n)
            return STOP;
        const char quote = m_in[p];
        if (quote == '"' || quote == '\'')
        {
            const size_t close = m_in.find(quote, p + 1);
            if (close == std::string::npos || close + 1 >= m_n)
                return STOP;
            if (rewrite && !value(p + 1, close, true))
                return REFUSED;
            p = close + 1;
            return DONE;
        }
        // Unquoted: up to white space, '/' or '>', read without entities.
        const size_t begin = p;
        while (p < m_n && !isSpace(at(p)) && at(p) != '/' && at(p) != '>')
        {
            if (at(p) == '"' || at(p) == '\'')
                return STOP;
            ++p;
        }
        if (rewrite && !value(begin, p, false))
            return REFUSED;
        return DONE;
    }

    // <?xml ... >: the parser reads its version, encoding and standalone
    // attributes and steps over anything else up to a '>'.
    Step declaration()
    {
        size_t p = m_pos + 5;
        while (p < m_n)
        {
            if (at(p) == '>')
            {
                m_pos = p + 1;
                return DONE;
            }
            p = skipSpace(p);
            if (startsWithNoCase(m_in, p, "version") || startsWithNoCase(m_in, p, "encoding") ||
                startsWithNoCase(m_in, p, "standalone"))
            {
                if (attribute(p, false) != DONE)
                    return STOP;
            }
            else
            {
                while (p < m_n && at(p) != '>' && !isSpace(at(p)))
                    ++p;
            }
        }
        return STOP;
    }

    Step element()
    {
        const size_t start = m_pos;
        const size_t nameBegin = skipSpace(start + 1);
        const size_t nameEnd = readName(nameBegin);
        if (nameEnd == nameBegin)
            return STOP;
        size_t p = nameEnd;
        int attributes = 0;
        for (;;)
        {
            p = skipSpace(p);
            if (p >= m_n)
                return STOP;
            if (at(p) == '/')
            {
                if (at(p + 1) != '>')
                    return STOP;
                m_pos = p + 2;
                return DONE;
            }
            if (at(p) == '>')
            {
                if (static_cast<int>(m_open.size()) + 1 > m_depthLimit)
                {
                    deepest = m_depthLimit + 1;
                    return refuse(wxString::Format("its elements are nested more than %d levels deep (line %d)",
                                                   m_depthLimit, lineAt(start)));
                }
                m_open.emplace_back(nameBegin, nameEnd);
                if (static_cast<int>(m_open.size()) > deepest)
                    deepest = static_cast<int>(m_open.size());
                m_pos = p + 1;
                return OPENED;
            }
            if (++attributes > quXmlMaxElementAttributes)
                return refuse(wxString::Format("the element <%s> on line %d has more than %d attributes",
                                               elementName(nameBegin, nameEnd), lineAt(start),
                                               quXmlMaxElementAttributes));
            if (++m_attributes > quXmlMaxAttributes)
                return refuse(wxString::Format("it holds more than %lld attributes (the limit is reached on line %d)",
                                               quXmlMaxAttributes, lineAt(p)));
            const Step step = attribute(p, true);
            if (step != DONE)
                return step;
        }
    }

    wxString elementName(size_t begin, size_t end) const
    {
        std::string name = m_in.substr(begin, end - begin > 40 ? 40 : end - begin);
        return quFromFileText(name);
    }

    // The content of the open elements, up to the end tag of the outermost.
    Step content()
    {
        while (!m_open.empty())
        {
            skipWhiteSpace();
            if (m_pos >= m_n)
                return STOP;
            if (m_in[m_pos] != '<')
            {
                const size_t lt = m_in.find('<', m_pos);
                if (lt == std::string::npos)
                    return STOP;
                if (!countNode(m_pos) || !value(m_pos, lt, true))
                    return REFUSED;
                m_pos = lt;
                continue;
            }
            if (startsWith(m_in, m_pos, "</"))
            {
                const auto name = m_open.back();
                const size_t length = name.second - name.first;
                size_t p = m_pos + 2;
                if (m_in.compare(p, length, m_in, name.first, length) != 0)
                    return STOP;
                p = skipSpace(p + length);
                if (at(p) != '>')
                    return STOP;
                m_pos = p + 1;
                m_open.pop_back();
                continue;
            }
            const Step step = node();
            if (step == REFUSED || step == STOP)
                return step;
        }
        return DONE;
    }

    const std::string& m_in;
    const size_t m_n;
    std::string* m_out;
    const int m_depthLimit;
    size_t m_pos = 0;
    size_t m_copied = 0;
    long long m_nodes = 0;
    long long m_attributes = 0;
    std::vector<std::pair<size_t, size_t>> m_open; // names of the open elements
};

// UTF-16 (or UTF-32) text: a byte order mark, or '<' or white space with a
// zero byte beside it at the start.
bool looksLikeUtf16(const std::string& text)
{
    if (text.size() < 2)
        return false;
    const unsigned char a = text[0], b = text[1];
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))
        return true;
    auto xmlStart = [](unsigned char c) { return c == '<' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return (xmlStart(a) && b == 0) || (a == 0 && xmlStart(b));
}
} // namespace

bool quXmlPrepareText(const std::string& text, std::string* out, wxString* why)
{
    if (looksLikeUtf16(text))
    {
        setWhy(why, "it is written in UTF-16; protocol and paper files are UTF-8 (or Windows-1252) text");
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        setWhy(why, "it holds binary data, not XML text");
        return false;
    }
    Preparer preparer(text, out, quXmlMaxDepth);
    if (!preparer.run())
    {
        setWhy(why, preparer.why);
        return false;
    }
    return true;
}

int quXmlNestingDepth(const std::string& text, int limit)
{
    Preparer preparer(text, nullptr, limit);
    preparer.run();
    return preparer.deepest;
}

namespace
{
// XML declarations are read over, wherever they stand: the text is UTF-8 (or
// Windows-1252) whatever they say, and a saved file has none. (The depth of
// the recursion is bounded by the nesting limit.)
void dropDeclarations(TiXmlNode& parent)
{
    TiXmlNode* node = parent.FirstChild();
    while (node)
    {
        TiXmlNode* next = node->NextSibling();
        if (node->ToDeclaration())
            parent.RemoveChild(node);
        else if (node->ToElement())
            dropDeclarations(*node);
        node = next;
    }
}

bool parsePrepared(std::string& prepared, TiXmlDocument& doc, wxString* why)
{
    // Zero bytes after the text: the parser never reads past them.
    prepared.append(8, '\0');
    doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error())
    {
        const wxString desc = doc.ErrorDesc() ? wxString(doc.ErrorDesc()) : wxString("error");
        // The parser knows no line for some errors (the text ended early).
        setWhy(why, doc.ErrorRow() > 0
                        ? wxString::Format("it is not a readable XML file (%s, line %d)", desc, doc.ErrorRow())
                        : wxString::Format("it is not a readable XML file (%s)", desc));
        return false;
    }
    dropDeclarations(doc);
    if (!doc.FirstChild())
    {
        setWhy(why, "it is not a readable XML file (it holds nothing but a declaration)");
        return false;
    }
    return true;
}
} // namespace

bool quXmlParseText(const std::string& text, TiXmlDocument& doc, wxString* why)
{
    doc.Clear();
    std::string prepared;
    if (!quXmlPrepareText(text, &prepared, why))
        return false;
    return parsePrepared(prepared, doc, why);
}

unsigned long long quXmlContentHash(const char* data, size_t size)
{
    unsigned long long hash = 0xcbf29ce484222325ULL;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= p[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

namespace
{
// The stamp of a file that holds `text`.
quFileStamp stampOf(const std::string& text)
{
    quFileStamp stamp;
    stamp.known = true;
    stamp.size = static_cast<long long>(text.size());
    stamp.hash = quXmlContentHash(text.data(), text.size());
    stamp.sha256 = quSha256::of(text);
    return stamp;
}

// An open file descriptor, closed when it goes.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads a whole regular file of at most quXmlMaxFileSize bytes.
bool readWhole(const wxString& path, std::string& text, struct stat& st, wxString* why, int* openErr = nullptr)
{
    const std::string name = fsPath(path);
    if (name.empty())
    {
        setWhy(why, "the file does not exist");
        return false;
    }
    // Not blocking: a named pipe must not hang the program.
    Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
    {
        const int err = errno;
        if (openErr)
            *openErr = err;
        setWhy(why, err == ENOENT || err == ENOTDIR ? wxString("the file does not exist")
                                                    : "it cannot be opened (" + quErrnoText(err) + ")");
        return false;
    }
    if (::fstat(file.fd, &st) != 0)
    {
        setWhy(why, "it cannot be read (" + quErrnoText(errno) + ")");
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        setWhy(why, S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
        return false;
    }
    if (st.st_size > quXmlMaxFileSize)
    {
        setWhy(why, wxString::Format("it is too large (%lld bytes; the program reads protocol and paper files "
                                     "of up to %lld bytes)",
                                     static_cast<long long>(st.st_size), quXmlMaxFileSize));
        return false;
    }
    text.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;)
    {
        if (got == text.size())
        {
            // The file grew while being read.
            if (text.size() > static_cast<size_t>(quXmlMaxFileSize))
            {
                setWhy(why, wxString::Format("it is too large (more than %lld bytes)", quXmlMaxFileSize));
                return false;
            }
            text.resize(text.size() * 2 > static_cast<size_t>(quXmlMaxFileSize) + 1
                            ? static_cast<size_t>(quXmlMaxFileSize) + 1
                            : text.size() * 2);
        }
        const ssize_t n = ::read(file.fd, &text[got], text.size() - got);
        if (n < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            setWhy(why, "it cannot be read (" + quErrnoText(errno) + ")");
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return true;
}
} // namespace

bool quXmlLoadFile(const wxString& path, TiXmlDocument& doc, wxString* why, quFileStamp* stamp)
{
    doc.Clear();
    std::string prepared;
    {
        std::string text;
        struct stat st;
        if (!readWhole(path, text, st, why))
            return false;
        if (!quXmlPrepareText(text, &prepared, why))
            return false;
        if (stamp)
            *stamp = stampOf(text);
    }
    return parsePrepared(prepared, doc, why);
}

namespace
{
bool g_forceWholeParse = false;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t skipBlanks(const std::string& t, size_t at, size_t end)
{
    while (at < end && isBlank(t[at]))
        ++at;
    return at;
}

// Whether `c` may start an element's name, as the parser reads names (any
// byte of a UTF-8 sequence does).
bool startsName(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

// Counts the lines from `from` to `to` as the parser counts rows: "\r\n",
// "\n\r", "\n" and "\r" each end one.
void countLines(const std::string& t, size_t from, size_t to, int& line)
{
    for (size_t i = from; i < to; ++i)
    {
        const char c = t[i];
        if (c != '\n' && c != '\r')
            continue;
        ++line;
        const char other = c == '\n' ? '\r' : '\n';
        if (i + 1 < to && t[i + 1] == other)
            ++i;
    }
}

// Past the end of a tag `<...>` that starts at `at`, quoted values read
// over; npos when it is not closed.
size_t tagEnd(const std::string& t, size_t at, size_t end)
{
    char quote = 0;
    for (size_t i = at + 1; i < end; ++i)
    {
        const char c = t[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }
    return std::string::npos;
}

// Past `close` from `at`; npos when it is not there.
size_t past(const std::string& t, size_t at, size_t end, const char* close)
{
    const size_t found = t.find(close, at);
    return found == std::string::npos || found >= end ? std::string::npos : found + strlen(close);
}

// Past a comment starting at `at`; npos when it is not closed.
size_t commentEnd(const std::string& t, size_t at, size_t end)
{
    return past(t, at + 4, end, "-->");
}

// Past the element that starts at `at` (its '<'): its start tag, what it
// holds and its end tag, counted by nesting; npos where the text is laid out
// in a way this count does not follow (then the file is parsed whole).
size_t elementEnd(const std::string& t, size_t at, size_t end)
{
    int depth = 0;
    size_t i = at;
    while (i < end)
    {
        i = t.find('<', i);
        if (i == std::string::npos || i + 1 >= end)
            return std::string::npos;
        if (startsWith(t, i, "<!--"))
            i = commentEnd(t, i, end);
        else if (startsWith(t, i, "<![CDATA["))
            i = past(t, i + 9, end, "]]>");
        else if (t[i + 1] == '!' || t[i + 1] == '?')
            return std::string::npos;
        else if (t[i + 1] != '/' && !startsName(t[i + 1]))
            return std::string::npos;
        else if (t[i + 1] == '/')
        {
            i = tagEnd(t, i, end);
            if (i == std::string::npos || --depth < 0)
                return std::string::npos;
            if (depth == 0)
                return i;
        }
        else
        {
            const size_t close = tagEnd(t, i, end);
            if (close == std::string::npos)
                return std::string::npos;
            const bool empty = t[close - 2] == '/';
            i = close;
            if (!empty)
                ++depth;
            else if (depth == 0)
                return i;
        }
        if (i == std::string::npos)
            return std::string::npos;
    }
    return std::string::npos;
}

struct ChildRange
{
    size_t begin = 0, end = 0;
    int line = 1; // the file's line where it starts
};

// The children of the root element `rootName` of a prepared text laid out as
// usual: optional declaration, comments and white space, the root without
// attributes holding elements, comments and white space, then nothing but
// comments and white space. False for anything else.
bool childRanges(const std::string& t, size_t end, const char* rootName, std::vector<ChildRange>& ranges)
{
    size_t i = 0;
    int line = 1;
    size_t counted = 0;
    auto lineAt = [&](size_t at) {
        countLines(t, counted, at, line);
        counted = at;
        return line;
    };
    // Before the root.
    for (;;)
    {
        i = skipBlanks(t, i, end);
        if (startsWith(t, i, "<!--"))
            i = commentEnd(t, i, end);
        else if (startsWith(t, i, "<?xml") && i + 5 < end && isBlank(t[i + 5]))
            i = past(t, i, end, "?>");
        else
            break;
        if (i == std::string::npos)
            return false;
    }
    const std::string open = std::string("<") + rootName;
    if (!startsWith(t, i, open.c_str()))
        return false;
    i = skipBlanks(t, i + open.size(), end);
    if (i >= end || t[i] != '>')
        return false;
    ++i;
    const std::string close = std::string("</") + rootName;
    for (;;)
    {
        i = skipBlanks(t, i, end);
        if (i >= end || t[i] != '<')
            return false;
        if (startsWith(t, i, "<!--"))
        {
            i = commentEnd(t, i, end);
            if (i == std::string::npos)
                return false;
            continue;
        }
        if (startsWith(t, i, close.c_str()))
        {
            i = skipBlanks(t, i + close.size(), end);
            if (i >= end || t[i] != '>')
                return false;
            ++i;
            break;
        }
        if (i + 1 >= end || !startsName(t[i + 1]))
            return false;
        ChildRange range;
        range.begin = i;
        range.end = elementEnd(t, i, end);
        if (range.end == std::string::npos)
            return false;
        range.line = lineAt(i);
        ranges.push_back(range);
        i = range.end;
    }
    // After the root.
    for (;;)
    {
        i = skipBlanks(t, i, end);
        if (i >= end)
            return true;
        if (!startsWith(t, i, "<!--"))
            return false;
        i = commentEnd(t, i, end);
        if (i == std::string::npos)
            return false;
    }
}

// The file's children read from the whole parsed tree.
quXmlChildren readWholeTree(std::string& prepared, const char* rootName, const std::function<void()>& start,
                            const quXmlChildVisitor& child, wxString* why)
{
    TiXmlDocument doc;
    if (!parsePrepared(prepared, doc, why))
        return quXmlChildren::NOT_READ;
    const TiXmlElement* root = doc.FirstChildElement(rootName);
    if (!root)
        return quXmlChildren::NO_ROOT;
    start();
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        if (!child(*e, 0))
            return quXmlChildren::STOPPED;
    return quXmlChildren::READ;
}
} // namespace

void quXmlFile_forceWholeParse(bool force)
{
    g_forceWholeParse = force;
}

quXmlChildren quXmlReadChildren(const wxString& path, const char* rootName, const std::function<void()>& start,
                                const quXmlChildVisitor& child, wxString* why, quFileStamp* stamp)
{
    std::string prepared;
    {
        std::string text;
        struct stat st;
        if (!readWhole(path, text, st, why))
            return quXmlChildren::NOT_READ;
        if (!quXmlPrepareText(text, &prepared, why))
            return quXmlChildren::NOT_READ;
        if (stamp)
            *stamp = stampOf(text);
    }
    std::vector<ChildRange> ranges;
    if (g_forceWholeParse || !childRanges(prepared, prepared.size(), rootName, ranges))
        return readWholeTree(prepared, rootName, start, child, why);
    start();
    std::string piece;
    for (const ChildRange& range : ranges)
    {
        // One child alone, with zero bytes after it as the parser wants.
        piece.assign(prepared, range.begin, range.end - range.begin);
        piece.append(8, '\0');
        TiXmlDocument doc;
        doc.Parse(piece.c_str(), nullptr, TIXML_ENCODING_UTF8);
        const TiXmlElement* element = doc.Error() ? nullptr : doc.RootElement();
        if (!element || doc.FirstChild() != element || element->NextSibling())
        {
            // The parser reads this child otherwise: the whole file tells.
            ranges.clear();
            ranges.shrink_to_fit();
            return readWholeTree(prepared, rootName, start, child, why);
        }
        dropDeclarations(doc);
        if (!child(*element, range.line - 1))
            return quXmlChildren::STOPPED;
    }
    return quXmlChildren::READ;
}

quFileChange quXmlFileChanged(const wxString& path, const quFileStamp& loaded)
{
    std::string text;
    struct stat st;
    int openErr = 0;
    if (!readWhole(path, text, st, nullptr, &openErr))
        return openErr == ENOENT || openErr == ENOTDIR ? quFileChange::Removed : quFileChange::Unreadable;
    return stampOf(text).sameContent(loaded) ? quFileChange::Unchanged : quFileChange::Changed;
}

bool quXmlSameFile(const wxString& a, const wxString& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat sa, sb;
    if (::stat(fsPath(a).c_str(), &sa) != 0 || ::stat(fsPath(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---- Saving ----

void quXmlFile_forceNamedTemporary(bool force)
{
    quOutputFile_forceNamedTemporary(force);
}

bool quXmlSaveFile(const TiXmlDocument& doc, const wxString& path, wxString* why, quFileStamp* stamp,
                   quOutputKind kind)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const std::string& text = printer.Str();

    // Never write what could not be read again.
    if (static_cast<long long>(text.size()) > quXmlMaxFileSize)
    {
        setWhy(why, wxString::Format("it would be %lld bytes long, more than the %lld bytes the program reads",
                                     static_cast<long long>(text.size()), quXmlMaxFileSize));
        return false;
    }
    wxString unreadable;
    if (!quXmlPrepareText(text, nullptr, &unreadable))
    {
        setWhy(why, "the program could not read the saved file again: " + unreadable);
        return false;
    }
    wxString reason;
    if (!quOutput_writeFile(path, kind, text, reason))
    {
        setWhy(why, reason);
        return false;
    }
    if (stamp)
        *stamp = stampOf(text);
    return true;
}
