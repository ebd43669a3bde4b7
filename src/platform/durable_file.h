#pragma once
// Small files the program must find whole after a kill or a power cut:
// written to a temporary file beside them, flushed to the disk and renamed
// over the old one, so the file holds either its old bytes or its new ones,
// never a part. The folder is created when missing. Only a regular file
// is written, and links are followed as a write follows them (file_open.h).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

#include "platform/file_open.h"

namespace tv {

// What becomes of the modes of a file that is replaced.
enum class Replace {
  Private,  // the new file is this user's alone (0600), whatever the old one was
  // The new file keeps the old one's modes (a new one gets the usual ones,
  // less the umask), and a file that cannot be written (made read-only by
  // the operator) is not replaced behind its back.
  KeepingModes,
};

// Writes all 'n' bytes at 'p' to the open file 'fd', going on after an
// interrupted or short write. 0 or the system error (errno).
int writeAllBytes(int fd, const char* p, qsizetype n);
// Replaces 'path' by 'bytes', in the folder its name leads to (which must
// exist). 0 or the system error (errno) of the step that failed; the old
// file is then left as it was: EISDIR or EINVAL (notRegularFileError) where
// no regular file stands at the name, EACCES for a link a write does not
// follow, kOtherUsersFileError for another user's file it does not replace
// (file_open.h). The new file beside it is made under a name no one knows
// beforehand; what a kill left in that folder under the program's names
// (beside any file), of this user's and from before this run, is removed
// at the run's first write into the folder.
int replaceFileDurably(const QString& path, const QByteArray& bytes, Replace modes);
// What a kill left in 'folder' (open, or open as a place only) under the
// program's own names for a new file (beside whichever file it was for),
// and under the names 'alsoLeft' knows (those another writer of the
// program's gives its new files): this user's regular files alone, made
// before this run, are removed; anything else there (another user's, a
// link, a pipe, a folder) is left alone. A run's first write into a folder
// does it there.
void removeLeftNewFiles(int folder, const std::function<bool(const QByteArray&)>& alsoLeft = {});
// The same for a file of the program's own: a private file, in a private
// folder (makePrivateFolder; another user's folder is EPERM).
int writeFileDurably(const QString& path, const QByteArray& bytes);
// How a folder of the program's own is kept.
enum class FolderModes {
  Private,                 // open to its user alone (0700), whatever it was (the state folder)
  ClosedToOthersWriting,   // made so (0700) only where others may write it (the settings folder)
};
// Makes the folder 'path' where it is missing (the folders above it too,
// with the usual modes; the folder itself 0700) and keeps it this user's
// own. A link at its name is followed only as a write follows it (the
// user's own, or the owner's of the folder it stands in), and the folder
// it leads to is judged and changed as opened, never by its name again. 0,
// or the errno: ENOTDIR (a file in its place or on the way), EACCES (a
// link a write does not follow), EPERM (another user's folder: its owner
// in *owner; nothing is changed in it), or that of a folder that cannot be
// made, or whose modes cannot be changed where others may write it (modes
// the system does not change, on a file system that keeps none, are no
// fault where nobody else may write the folder).
int makeOwnFolder(const QString& path, FolderModes modes, uid_t* owner = nullptr);
// makeOwnFolder(path, FolderModes::Private).
int makePrivateFolder(const QString& path);
// Whether 'folder' is a folder (links followed) of another user's; its
// owner in *owner.
bool otherUsersFolder(const QString& folder, uid_t* owner = nullptr);
// A user's login name, or the number where the system knows none.
QString userName(uid_t user);
// What another user put at the name of a folder of the program's own (in
// a folder above that lets others write): the folder itself, or a link
// there that a write does not follow (file_open.h). Kind None where the
// name is free, the user's own, or anything else.
struct OthersEntry {
  enum class Kind { None, Folder, Link };
  Kind kind = Kind::None;
  QString path;    // the name, absolute and cleaned
  uid_t owner = 0;
  explicit operator bool() const { return kind != Kind::None; }
};
OthersEntry othersEntryAt(const QString& folder);
// The folders above 'folder' (absolute and cleaned; up to the home folder
// where it lies below it, else up to the root) in which users other than
// this user and the superuser may put, rename or remove an entry: another
// user's folder (but the superuser's), or one others or a group of others
// may write that is not sticky (a sticky folder of this user's or the
// superuser's keeps each entry its owner's). The nearest first.
QStringList foldersOthersMayChangeAbove(const QString& folder);
// Appends 'bytes' to the existing file 'path' and flushes them to the disk.
// A write that fails is cut away again, so the file holds its old bytes or
// all of the new ones, through the links 'links' allows. 0 or the system
// error (ENOENT: no such file, or, for Links::Own, another user's file;
// EPERM: for Links::Own, a folder of another user's; else as
// replaceFileDurably).
int appendFileDurably(const QString& path, const QByteArray& bytes, Links links = Links::Trusted);
// Removes 'path' (a file already gone is no error). 0 or the system error.
// Links::Own: only in a folder of this user's own (EPERM elsewhere).
int removeFileDurably(const QString& path, Links links = Links::Any);
// What keeps 'folder' from being made: the nearest of it and the folders
// above it that is there and is no folder (a file in its place). Empty
// when none is.
QString entryInPlaceOfFolder(const QString& folder);

}  // namespace tv
