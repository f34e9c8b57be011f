#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include <wx/string.h>

// Writing the files the program makes -- protocols, paper files, PDF files
// and the print history's pending file -- so that a file is only ever replaced
// by complete new content, and never written over when it is not a file of
// the kind being written:
// - symbolic links are followed; the file they finally name is replaced in
//   its own folder and the links stay links;
// - what is in the way is refused before anything is written: a folder, a
//   device, a named pipe, a socket, a read-only file, and a file that is not
//   of the kind written (see quOutputKind); an empty file may always be
//   replaced;
// - the new content goes to a temporary file in the target's folder that no
//   existing file or link can stand for: an unnamed one where the file system
//   has them, else a new file of a random name made with O_EXCL
//   (.<file>.quillon-save.<host>.<process>.<random>, short enough for any
//   file name). It is synced to disk, gets the old file's mode (and owner and
//   group where the writing user may set them) and is renamed over the
//   target; the folder is synced after the rename;
// - writers of one folder take turns for the rename (a lock on the folder).
//   A writer whose target was replaced, created or removed by someone else
//   since it opened it fails and leaves that file as it is, so a writer never
//   reports success while another one's bytes are in the file;
// - named temporary files that killed writers left are removed by the next
//   write of the same file;
// - every message names the file and the reason the system gave.

// What is written: decides which existing files may be replaced.
enum class quOutputKind
{
    PDF,      // only a file starting with "%PDF-"
    PROTOCOL, // only XML: a file whose first non-blank byte is '<'
    PAPER,    // the same
    JOURNAL,  // any regular file (the history's pending file)
};

class quOutputFile
{
public:
    quOutputFile();
    // An output not committed is discarded: nothing is left behind.
    ~quOutputFile();
    quOutputFile(const quOutputFile&) = delete;
    quOutputFile& operator=(const quOutputFile&) = delete;

    // Follows symbolic links to the final target (which need not exist),
    // checks that it may be written as `kind`, makes the temporary file and
    // remembers what the target was (absent, or its device, inode, size and
    // modification time). False, with the reason, when it may not be written;
    // nothing has been changed then.
    bool open(const wxString& path, quOutputKind kind, wxString& why);
    // Appends to the temporary file. False once a write failed; commit()
    // then says why.
    bool write(const void* data, size_t size);
    int fd() const;
    // Puts the complete file in place of the target (see above). False, with
    // the reason, when it cannot; the target is then as it was and the
    // temporary file is gone.
    bool commit(wxString& why);
    // Drops what was written; the target stays as it is.
    void discard();
    // The final target, links followed; empty before open().
    wxString targetPath() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// The checks open() makes, without making anything: false, with the reason,
// when `path` may not be written as `kind`.
bool quOutput_check(const wxString& path, quOutputKind kind, wxString& why);

// Writes `bytes` as the whole new content of `path`.
bool quOutput_writeFile(const wxString& path, quOutputKind kind, const std::string& bytes, wxString& why);

// Tests only: writers use a named temporary file even where an unnamed one
// would do (the way taken on file systems without unnamed files).
void quOutputFile_forceNamedTemporary(bool force);
