#pragma once
// Opening the program's files by name, whatever stands at the name.
//
// Only a regular file is ever opened: a folder, a named pipe, a device or a
// socket at a file's name is refused before it is opened (the open of a
// named pipe waits for a writer, a device is nobody's data file) and looked
// at again on the open file, so that one put there in between is refused
// all the same, never waited on.
//
// A write follows a link only where the link is this user's own or the
// owner's of the folder it stands in, the rule the system itself keeps for
// links in folders that everybody may write to, here kept for every folder
// on the way: in a data folder shared with others, another user's link at a
// file's name cannot send the program's records into a file of that user's
// choosing. The operator's own links (a data file kept on another disk, a
// data folder moved elsewhere) and the system's are followed as ever.
//
// In a sticky folder that others may write to (its group or everyone: as
// the system's temporary folder, or a data disk's common folder), a write
// goes into an existing file only where the file too is this user's own or
// the folder owner's: the system's rule for the opens that create a file
// there, here kept for every write, appends included, and also where the
// program runs as the superuser. Another user's file at a data file's name
// in such a folder can then neither receive the station's records (to be
// read, changed or emptied by that user at will) nor hold them back in
// silence. A folder others may write to without the sticky bit (a group's
// folder where colleagues share one file) is left as it is.
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

class QFile;

namespace tv {

// As many links as the system itself follows in one path.
inline constexpr int kLinkBound = 40;

// The text of the link 'name' in the folder 'at' (as readlinkat(2) takes
// them: AT_FDCWD for the working folder, "" for a link open as a place);
// nothing where it cannot be read (errno tells why).
std::optional<QByteArray> linkText(int at, const char* name);

// Whose links a name is followed through.
enum class Links {
  Any,  // every link (reading)
  // Only this user's own and those of the folder's owner, and in a sticky
  // folder others may write to only a file of theirs (writing).
  Trusted,
  // A file of the program's own (the state folder's): as Trusted, and only
  // in a folder of this user's own (EPERM elsewhere, nothing read or
  // written there); another user's file at its name is none of the
  // program's (ENOENT: read as missing, replaced by the next whole write).
  Own,
};

// The error, in place of an errno (beyond the largest the system gives), of
// a write refused because the file at the name is another user's in a
// sticky folder others may write to. Never left in errno beyond the calls
// that give it, and told by systemErrorText() where a system error's text
// is made.
inline constexpr int kOtherUsersFileError = 4096;

// The text of a system error (errno) as the system words it, and of
// kOtherUsersFileError as the program does.
QString systemErrorText(int error);

// A descriptor that closes with the object.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over; the object then holds none.
  int release();
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Where a file's name leads once every link on the way is followed: the
// folder the file stands in (open for the calls that name a file in a
// folder) and its name there.
struct FilePlace {
  FileDescriptor folder;
  QByteArray name;
  bool exists = false;  // something stands at the name (never a link)
  struct stat st {};    // what stands there, where it exists
};

// Follows 'path' (relative to the working folder) to the place of its file,
// through the links 'links' allows. 0, or the errno: ENOENT (a folder on
// the way missing), ENOTDIR, ELOOP (links without end), EACCES (a link not
// followed, or a file in a folder refused: refuseFolder), kOtherUsersFileError (a regular file a write does not go
// into), EISDIR (the path names a folder: ".", "/", "dir/.."). For a link
// not followed, 'out' holds the link: the folder it stands in, its name,
// and the link itself in 'st'; for kOtherUsersFileError, the file.
int findFilePlace(const QString& path, Links links, FilePlace& out);

// Refuses, for the rest of the run, every file in the folder open at
// 'folder', by whatever name it is reached: findFilePlace gives EACCES for
// it, so none is read, written or made (the station's default data folder
// where it is another user's: data_folder.h). refuseNoFolder() lets every
// folder be used again (forgetDataFolderEntered, data_folder.h).
void refuseFolder(int folder);
void refuseNoFolder();

// The errno that tells what stands at a name is no regular file: EISDIR
// for a folder, EINVAL for a named pipe, a device or a socket.
int notRegularFileError(mode_t mode);

// Opens the regular file at 'path' with 'flags' (O_RDONLY, O_WRONLY or
// O_RDWR, with O_APPEND, O_CREAT, O_TRUNC as needed; the descriptor is
// never inherited by a program this one starts), through the links 'links'
// allows; a file it creates gets 'mode' (less the umask). The descriptor,
// or -1 with errno set: notRegularFileError() for what is no regular file,
// EACCES for a link not followed, kOtherUsersFileError for another user's
// file a write does not go into, else as open(2).
int openRegularFile(const QString& path, int flags, Links links, mode_t mode = 0644);

// For the tests alone: where set, called between the look at a name and its
// open (the moment something else may come in the file's place), with the
// folder (open as a place) and the file's name in it.
extern void (*betweenLookAndOpen)(int folder, const char* name);
// The same between the look at a whole file's name and the rename of its
// new bytes over it (replaceFileDurably), or of a new lock file over one
// others could open (InstanceLock).
extern void (*betweenLookAndRename)(int folder, const char* name);

// Opens 'file' for reading on the regular file at 'path' (any link, or as
// 'links' says), as openRegularFile does. 0 or the errno; 'file' is then
// closed.
int openForReading(QFile& file, const QString& path, Links links = Links::Any);

}  // namespace tv
