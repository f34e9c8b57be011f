/*
 * Keeps the undo history of the window's document and tells how the document differs from its
 * saved state. A change is made in the document first and then reported with quEdits_commit, which
 * compares texts of the two states and stores the earlier one as a step. Undo and redo move steps
 * between two stacks and put the stored state back. The saved text is kept apart from the steps:
 * quEdits_markSaved sets it, and the modified mark and the summary of unsaved edits are worked out
 * from it.
 */
#include "app/quEdits.h"

#include <algorithm>
#include <map>
#include <vector>

#include <tinyxml.h>

#include "core/quXml.h"
#include "model/quDocState.h"
#include "model/quKinds.h"

namespace
{
// One state of the document as Undo puts it back.
struct Snapshot
{
    quDocument document;
    std::string text; // quEdits_stateText(document)
};

// A step: the state before a change, what the change was and where.
struct Step
{
    Snapshot before;
    wxString what;
    quEditPlace place;
};

// `current` is the state at the last commit, and the end of each stack is its newest step. After
// edits A and B, `undo` holds the states before A and before B, and `current` the one after B.
struct History
{
    Snapshot current;
    std::vector<Step> undo;
    std::vector<Step> redo;
    // The merge key of the last commit; empty when the next change has to start a step of its own.
    wxString lastKey;
    bool known = false;
    // What the file holds, as quEdits_savedText gives it.
    std::string saved;
    // Tells a saved text that was taken from one that was not taken yet.
    bool savedKnown = false;
};

History& history()
{
    static History s_history;
    return s_history;
}

Snapshot snapshotOf(const quDocument& document)
{
    return {document, quEdits_stateText(document)};
}

// The document as it stands at the first call becomes the starting point. A change made before
// that is not seen as a step, so quEdits_reset belongs before the first edit.
void ensureStarted()
{
    History& h = history();
    if (!h.known)
    {
        h.current = snapshotOf(quDocument_window());
        h.known = true;
    }
}

// Puts the records and options of `from` into the window's document; its
// notebook page, paper choice, paper and file stay.
void restore(const quDocument& from)
{
    quDocument& document = quDocument_window();
    document.lists<quSurfaceM>() = from.lists<quSurfaceM>();
    document.lists<quGownM>() = from.lists<quGownM>();
    document.lists<quAirM>() = from.lists<quAirM>();
    document.lists<quWFIM>() = from.lists<quWFIM>();
    document.lists<quSampleM>() = from.lists<quSampleM>();
    // Both are noted first because assigning the options replaces them all.
    const int page = document.options.notebookPage;
    const wxString paper = document.options.paperChoice;
    document.options = from.options;
    document.options.notebookPage = page;
    document.options.paperChoice = paper;
}

std::string print(const TiXmlDocument& doc)
{
    // Stream printing leaves out indents and line breaks, so the texts can be compared as they
    // are.
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    doc.Accept(&printer);
    return printer.Str();
}

// A document text of quEdits_savedText without the paper chosen.
std::string withoutPaperChoice(const std::string& text)
{
    // Parsing and printing again could alter the text by itself, so both sides of a comparison
    // have to go through here.
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    if (TiXmlElement* root = doc.RootElement())
        if (TiXmlElement* options = root->FirstChildElement("options"))
            while (TiXmlElement* paper = options->FirstChildElement("paper_choice"))
                options->RemoveChild(paper);
    return print(doc);
}

// Serves undo and redo alike, with the two stacks swapped. With S0 in `undo` and S1 current, an
// undo puts S1 on `redo` under the same name and makes S0 current; a redo reverses that.
bool move(std::vector<Step>& from, std::vector<Step>& to, quEditPlace* place)
{
    History& h = history();
    ensureStarted();
    if (from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    if (place)
        *place = step.place;
    // The current state has to be stored before the next line replaces it.
    to.push_back({h.current, step.what, step.place});
    h.current = std::move(step.before);
    // A change after an undo or redo must not merge into an older step.
    h.lastKey.clear();
    restore(h.current.document);
    // Going back to the saved state clears the modified mark, and leaving it sets the mark.
    quEdits_updateModified();
    return true;
}

// ---- What differs from the file, in words ----

struct KindWords
{
    const char* one;
    const char* many;
};

// By quKind.
const KindWords s_aKindWords[quKIND_COUNT] = {{"surface", "surfaces"},
                                              {"gown operator", "gown operators"},
                                              {"air position", "air positions"},
                                              {"water port", "water ports"},
                                              {"sample", "samples"}};

// Gives for example "1 sample added" or "3 samples added".
wxString counted(int n, const KindWords& words, const char* done)
{
    return wxString::Format("%d %s %s", n, n == 1 ? words.one : words.many, done);
}

// The records of one kind in a protocol text: each as its text without its
// tick, and its tick.
struct Records
{
    // The two lists run in parallel: ticks[i] belongs to texts[i].
    std::vector<std::string> texts;
    std::vector<bool> ticks;
};

std::map<int, Records> recordsOf(const TiXmlElement* root)
{
    std::map<int, Records> out;
    if (!root)
        return out;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        for (const quKindInfo& kind : quKinds())
        {
            // An element belongs to a kind when its name is the kind's name plus exactly one
            // character: for "abc", "abc1" counts, but "abc" and "abc12" do not.
            const std::string element = kind.element;
            if (e->ValueStr().compare(0, element.size(), element) != 0 || e->ValueStr().size() != element.size() + 1)
                continue;
            // Works on a copy, since the tick is taken out. It is read before that, and a record
            // without one counts as not ticked.
            TiXmlElement copy(*e);
            const bool tick = quXmlGetFirst_bool("check", &copy, false);
            while (TiXmlElement* check = copy.FirstChildElement("check"))
                copy.RemoveChild(check);
            TiXmlPrinter printer;
            printer.SetStreamPrinting();
            copy.Accept(&printer);
            Records& records = out[kind.kind];
            records.texts.push_back(printer.Str());
            records.ticks.push_back(tick);
        }
    }
    return out;
}
} // namespace

std::string quEdits_savedText(const quDocument& document)
{
    TiXmlDocument doc;
    document.buildXml(doc);
    // The notebook page is left out, so turning to another page does not count as an unsaved edit.
    if (TiXmlElement* root = doc.RootElement())
        if (TiXmlElement* options = root->FirstChildElement("options"))
            while (TiXmlElement* page = options->FirstChildElement("notebook_page"))
                options->RemoveChild(page);
    return print(doc);
}

std::string quEdits_stateText(const quDocument& document)
{
    TiXmlDocument doc;
    TiXmlElement* root = new TiXmlElement("state");
    // The document owns the elements linked into it and frees them.
    doc.LinkEndChild(root);
    document.forEachKind([root](const auto& lists) {
        for (const auto& list : lists)
            for (int i = 0; i < list.size(); ++i)
            {
                TiXmlElement* element = new TiXmlElement(list.elementName().c_str());
                // Two records with the same content still differ when only one of them is a link.
                element->SetAttribute("link", list.get(i)->isLink() ? 1 : 0);
                list.get(i)->writeXml(*element);
                root->LinkEndChild(element);
            }
    });
    TiXmlElement* options = new TiXmlElement("options");
    root->LinkEndChild(options);
    for (const quOptionKey& key : quOptions_keys())
    {
        // The page and the paper stay out because restore keeps them: a step that changed only
        // these would undo nothing.
        const std::string name = key.key;
        if (name == "notebook_page" || name == "paper_choice")
            continue;
        quXmlSetFirst(key.key, *options, document.options.valueText(key));
    }
    // The dates are written separately from the option keys, so a change of a date makes a step
    // too.
    quXmlSetFirst("date", *options, document.options.date.FormatISODate());
    quXmlSetFirst("autoclave_exp_date", *options, document.options.autoclaveExpDate.FormatISODate());
    return print(doc);
}

// Forgets all steps but not the saved text, so a document with unsaved edits still counts as
// modified afterwards.
void quEdits_reset()
{
    History& h = history();
    h.current = snapshotOf(quDocument_window());
    h.known = true;
    h.undo.clear();
    h.redo.clear();
    h.lastKey.clear();
}

bool quEdits_commit(const wxString& what, const wxString& mergeKey, const quEditPlace& place)
{
    History& h = history();
    ensureStarted();
    // Taken after the change was made; `current` still holds the state before it.
    Snapshot now = snapshotOf(quDocument_window());
    const bool changed = now.text != h.current.text;
    if (changed)
    {
        // Merging keeps the older step and drops the state in between. Typing "1" and then "12"
        // with one key stores only the state before "1", so a single undo goes back there. An
        // empty key does not merge.
        const bool merge = !mergeKey.empty() && mergeKey == h.lastKey && !h.undo.empty() && h.redo.empty();
        if (!merge)
            h.undo.push_back({std::move(h.current), what, place});
        // Undone steps no longer fit once the document took another course.
        h.redo.clear();
        h.current = std::move(now);
        h.lastKey = mergeKey;
    }
    // Runs without a new step as well: the paper chosen is not part of the state text, yet it can
    // differ from the saved one.
    quEdits_updateModified();
    return changed;
}

// The next change becomes a step of its own even if it comes with the same key.
void quEdits_endMerge()
{
    history().lastKey.clear();
}

bool quEdits_canUndo()
{
    return !history().undo.empty();
}

bool quEdits_canRedo()
{
    return !history().redo.empty();
}

wxString quEdits_undoName()
{
    return history().undo.empty() ? wxString() : history().undo.back().what;
}

wxString quEdits_redoName()
{
    return history().redo.empty() ? wxString() : history().redo.back().what;
}

int quEdits_undoCount()
{
    return static_cast<int>(history().undo.size());
}

int quEdits_redoCount()
{
    return static_cast<int>(history().redo.size());
}

bool quEdits_undo(quEditPlace* place)
{
    return move(history().undo, history().redo, place);
}

bool quEdits_redo(quEditPlace* place)
{
    return move(history().redo, history().undo, place);
}

void quEdits_markSaved()
{
    History& h = history();
    h.saved = quEdits_savedText(quDocument_window());
    h.savedKnown = true;
}

bool quEdits_differsFromSaved()
{
    History& h = history();
    // Without a saved state the document as it is now becomes that state, and the answer is false.
    if (!h.savedKnown)
        quEdits_markSaved();
    const std::string now = quEdits_savedText(quDocument_window());
    if (now == h.saved)
        return false;
    // A protocol without a file keeps no paper yet: the paper chosen goes
    // into it with its first save, but choosing one alone leaves nothing to
    // save.
    if (quDoc_getFile().empty())
        return withoutPaperChoice(now) != withoutPaperChoice(h.saved);
    return true;
}

void quEdits_updateModified()
{
    quDoc_setModified(quEdits_differsFromSaved());
}

wxString quEdits_unsavedSummary()
{
    History& h = history();
    // Without a saved state there is nothing to compare with.
    if (!h.savedKnown)
        return wxString();
    TiXmlDocument saved, now;
    saved.Parse(h.saved.c_str());
    now.Parse(quEdits_savedText(quDocument_window()).c_str());
    const TiXmlElement* savedRoot = saved.RootElement();
    const TiXmlElement* nowRoot = now.RootElement();
    std::map<int, Records> before = recordsOf(savedRoot);
    std::map<int, Records> after = recordsOf(nowRoot);

    wxArrayString lines;
    int ticks = 0;
    for (const quKindInfo& kind : quKinds())
    {
        // A kind with no records gets an empty entry here, so the counts below need no special
        // case.
        const Records& b = before[kind.kind];
        const Records& a = after[kind.kind];
        // Records found in both (by their text, in order) keep their place;
        // the rest was added, removed or edited.
        std::vector<bool> used(b.texts.size(), false);
        int kept = 0;
        // Each earlier record is matched at most once, so duplicates are counted properly: two
        // equal records before and three now give two kept and one added. Ticks are compared only
        // within such pairs.
        for (size_t i = 0; i < a.texts.size(); ++i)
            for (size_t j = 0; j < b.texts.size(); ++j)
                if (!used[j] && a.texts[i] == b.texts[j])
                {
                    used[j] = true;
                    ++kept;
                    ticks += a.ticks[i] != b.ticks[j] ? 1 : 0;
                    break;
                }
        int added = static_cast<int>(a.texts.size()) - kept;
        int removed = static_cast<int>(b.texts.size()) - kept;
        // One removed and one added record count together as one edited. With 5 records before, 6
        // now and 4 kept, 2 were added and 1 removed, which reads as 1 edited and 1 added.
        const int edited = std::min(added, removed);
        added -= edited;
        removed -= edited;
        wxArrayString parts;
        if (edited > 0)
            parts.Add(counted(edited, s_aKindWords[kind.kind], "edited"));
        if (added > 0)
            parts.Add(counted(added, s_aKindWords[kind.kind], "added"));
        if (removed > 0)
            parts.Add(counted(removed, s_aKindWords[kind.kind], "deleted"));
        // All records were found again and none is new, so only their order can differ.
        if (parts.empty() && kept == static_cast<int>(a.texts.size()) && a.texts != b.texts)
            parts.Add(wxString::Format("the order of the %s", s_aKindWords[kind.kind].many));
        for (const wxString& part : parts)
            lines.Add(part);
    }
    if (ticks > 0)
        lines.Add(wxString::Format(ticks == 1 ? "%d tick" : "%d ticks", ticks));

    // Collects the options by name, so their order in the text does not matter. The two names
    // skipped get lines of their own below.
    auto optionsText = [](const TiXmlElement* root, const char* skip1, const char* skip2) {
        const TiXmlElement* options = root ? root->FirstChildElement("options") : nullptr;
        if (!options)
            return std::map<std::string, std::string>();
        std::map<std::string, std::string> values;
        for (const TiXmlElement* e = options->FirstChildElement(); e; e = e->NextSiblingElement())
            if (e->ValueStr() != skip1 && e->ValueStr() != skip2)
                values[e->ValueStr()] = e->Attribute("val") ? e->Attribute("val") : "";
        return values;
    };
    const auto optionsBefore = optionsText(savedRoot, "paper_choice", "link_0");
    const auto optionsAfter = optionsText(nowRoot, "paper_choice", "link_0");
    if (optionsBefore != optionsAfter)
        lines.Add("the print options");
    // A missing option reads as empty, so a missing and an empty value count as equal.
    auto value = [](const TiXmlElement* root, const char* key) {
        const TiXmlElement* options = root ? root->FirstChildElement("options") : nullptr;
        return options ? quXmlGetFirst_wxString(key, options, wxString()) : wxString();
    };
    if (value(savedRoot, "link_0") != value(nowRoot, "link_0"))
        lines.Add("the linked protocol");
    if (value(savedRoot, "paper_choice") != value(nowRoot, "paper_choice"))
        lines.Add("the paper chosen");

    wxString text;
    for (const wxString& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
