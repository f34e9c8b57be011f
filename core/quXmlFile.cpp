#include "core/quXmlFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

static void setWhy(wxString* why, const wxString& text)
{
    if (why)
        *why = text;
}

int quXmlNestingDepth(const std::string& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const size_t lt = text.find('<', i);
        if (lt == std::string::npos)
            break;
        if (text.compare(lt, 4, "<!--") == 0)
        {
            const size_t end = text.find("-->", lt + 4);
            if (end == std::string::npos)
                break;
            i = end + 3;
            continue;
        }
        if (text.compare(lt, 9, "<![CDATA[") == 0)
        {
            const size_t end = text.find("]]>", lt + 9);
            if (end == std::string::npos)
                break;
            i = end + 3;
            continue;
        }
        const char next = lt + 1 < n ? text[lt + 1] : '\0';
        // Find the end of this tag, skipping quoted attribute values.
        size_t j = lt + 1;
        char quote = 0;
        while (j < n)
        {
            const char c = text[j];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
            ++j;
        }
        if (next == '/')
        {
            if (depth > 0)
                --depth;
        }
        else if (next != '?' && next != '!')
        {
            const bool selfClosing = j < n && j > lt && text[j - 1] == '/';
            if (!selfClosing)
            {
                ++depth;
                if (depth > deepest)
                    deepest = depth;
                if (deepest > limit)
                    return deepest;
            }
        }
        i = j + 1;
    }
    return deepest;
}

bool quXmlParseText(const std::string& text, TiXmlDocument& doc, wxString* why)
{
    doc.Clear();
    if (quXmlNestingDepth(text, quXmlMaxDepth) > quXmlMaxDepth)
    {
        setWhy(why, wxString::Format("its elements are nested more than %d levels deep", quXmlMaxDepth));
        return false;
    }
    // The parser steps over a multi-byte UTF-8 character as a whole, so a text
    // that ends inside one (a cut-off file) would be read past its end. Zero
    // bytes after the text stop it there.
    std::string padded;
    padded.reserve(text.size() + 8);
    padded.append(text).append(8, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error())
    {
        setWhy(why, wxString::Format("it is not a readable XML file (%s, line %d)",
                                     doc.ErrorDesc() ? doc.ErrorDesc() : "error", doc.ErrorRow()));
        return false;
    }
    if (text.find('\0') != std::string::npos)
    {
        setWhy(why, "it holds binary data, not XML text");
        return false;
    }
    return true;
}

bool quXmlLoadFile(const wxString& path, TiXmlDocument& doc, wxString* why)
{
    doc.Clear();
    struct stat st;
    const wxScopedCharBuffer fn = path.fn_str();
    if (path.empty() || ::stat(fn.data(), &st) != 0)
    {
        setWhy(why, "the file does not exist");
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        setWhy(why, S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file");
        return false;
    }
    if (st.st_size > quXmlMaxFileSize)
    {
        setWhy(why, wxString::Format("it is too large (%lld bytes; a protocol or paper file is far smaller)",
                                     static_cast<long long>(st.st_size)));
        return false;
    }
    wxLogNull noLog;
    wxFFile file;
    if (!file.Open(path, "rb"))
    {
        setWhy(why, wxString::Format("it cannot be opened (%s)", strerror(errno)));
        return false;
    }
    std::string text;
    text.resize(static_cast<size_t>(st.st_size));
    const size_t got = text.empty() ? 0 : file.Read(&text[0], text.size());
    if (got != text.size() || file.Error())
    {
        setWhy(why, "it cannot be read");
        return false;
    }
    return quXmlParseText(text, doc, why);
}

bool quXmlSaveFile(const TiXmlDocument& doc, const wxString& path, wxString* why)
{
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    const std::string text = printer.Str();

    wxLogNull noLog;
    wxFileName name(path);
    const wxString dir = name.GetPath().empty() ? wxString(".") : name.GetPath();
    if (!wxFileName::DirExists(dir))
    {
        setWhy(why, "its folder does not exist");
        return false;
    }
    if (wxFileName::DirExists(path))
    {
        setWhy(why, "a folder of that name is in the way");
        return false;
    }
    // Temporary file in the same folder, renamed over the target at the end.
    wxString tmpName = wxFileName::CreateTempFileName(dir + wxFILE_SEP_PATH + "." + name.GetFullName() + ".");
    if (tmpName.empty())
    {
        setWhy(why, wxString::Format("the folder cannot be written to (%s)", strerror(errno)));
        return false;
    }
    bool ok = false;
    {
        wxFile tmp;
        if (tmp.Open(tmpName, wxFile::write))
        {
            ok = tmp.Write(text.data(), text.size()) == text.size();
            ok = tmp.Flush() && ok;
            ok = ::fsync(tmp.fd()) == 0 && ok;
            ok = tmp.Close() && ok;
        }
    }
    if (!ok)
    {
        const int err = errno;
        wxRemoveFile(tmpName);
        setWhy(why, wxString::Format("the file could not be written (%s)", strerror(err)));
        return false;
    }
    // Keep the permissions of a file that is replaced.
    struct stat st;
    if (::stat(path.fn_str(), &st) == 0)
        ::chmod(tmpName.fn_str(), st.st_mode & 07777);
    else
        ::chmod(tmpName.fn_str(), 0644);
    if (::rename(tmpName.fn_str(), path.fn_str()) != 0)
    {
        const int err = errno;
        wxRemoveFile(tmpName);
        setWhy(why, wxString::Format("the file could not be replaced (%s)", strerror(err)));
        return false;
    }
    return true;
}
