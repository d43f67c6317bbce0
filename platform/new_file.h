#pragma once
// A new file that takes its name only once it is whole, and leaves nothing behind otherwise.

#include <optional>
#include <string>

#include "platform/file.h"

namespace platform {

// A file being written in a folder that takes a name only when Commit gives it one. Where the
// file system allows it the file has no name until then, so that nothing of it stays when the
// program ends first, even killed; elsewhere, and for a moment while Commit replaces a file, it
// has a hidden name of its own form, which this object removes when it is dropped uncommitted.
// A file under a hidden name carries a mark, an extended attribute that names it, and the next
// NewFile in that folder, or RemoveAbandonedIn, removes a marked one once the program that
// wrote it has ended. Where the file system keeps no extended attributes there is no mark, and
// what a killed program left under a hidden name stays: a file of that name may be the user's.
class NewFile {
  public:
    enum class Naming {
        UnnamedWherePossible,
        // A hidden name from the start, as on a file system that keeps no unnamed files.
        Hidden,
    };

    // Starts an empty file in folder (ending with '/', or empty for the working folder) with
    // the permission bits bits less the umask, once the abandoned hidden files there are gone.
    // Throws FileError naming the folder or the name.
    NewFile(const std::string& folder, uint32_t bits, Naming naming = Naming::UnnamedWherePossible);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // The file, open for reading and writing.
    File& Content() { return file_; }

    // Gives the file what file has that a rename onto file's name would lose: its group, its
    // extended attributes and its ACL. False when any of them cannot be given, as a group that
    // the user is not in, or an attribute that the file system or the user may not set; the
    // new file may then have some of them.
    bool TakeAttributesOf(const File& file);

    // Gives the file the name target at once, as RenameFile does: the name itself, whatever
    // stood there (a link is replaced, not followed). Then closes it. Throws FileError naming
    // target; the file is then still uncommitted.
    void Commit(const std::string& target);

    // Removes from folder the hidden names of new files whose programs have ended: plain files
    // of this user's, of the hidden names' form and with the mark that names them, that no one
    // holds. Says nothing when it cannot.
    static void RemoveAbandonedIn(const std::string& folder) noexcept;

  private:
    void LinkUnderHiddenName();

    std::string folder_;
    // The hidden name, while the file has one; before file_, whose start may set it.
    std::optional<std::string> hiddenName_;
    File file_;
};

}  // namespace platform
