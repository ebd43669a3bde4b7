#pragma once
// Small files the program must find whole after a kill or a power cut:
// written to a temporary file beside them, flushed to the disk and renamed
// over the old one, so the file holds either its old bytes or its new ones,
// never a part. The folder is created when missing. Only a regular file
// is written, and links are followed as a write follows them (file_open.h).
#include <QByteArray>
#include <QString>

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
// beforehand; what a kill left there under the program's names, of this
// user's, is removed.
int replaceFileDurably(const QString& path, const QByteArray& bytes, Replace modes);
// The same for a file of the program's own: a private file, in a private
// folder (makePrivateFolder).
int writeFileDurably(const QString& path, const QByteArray& bytes);
// Makes the folder 'path' where it is missing (the folders above it too,
// as usual) and keeps it open to this user alone (0700), also where it was
// made before with other modes. 0 or the errno of a folder that cannot be
// made (ENOTDIR: a file in its place); one that cannot be closed to others
// (not this user's) is no error.
int makePrivateFolder(const QString& path);
// Appends 'bytes' to the existing file 'path' and flushes them to the disk.
// A write that fails is cut away again, so the file holds its old bytes or
// all of the new ones. 0 or the system error (ENOENT: no such file; else as
// replaceFileDurably).
int appendFileDurably(const QString& path, const QByteArray& bytes);
// Removes 'path' (a file already gone is no error). 0 or the system error.
int removeFileDurably(const QString& path);
// What keeps 'folder' from being made: the nearest of it and the folders
// above it that is there and is no folder (a file in its place). Empty
// when none is.
QString entryInPlaceOfFolder(const QString& folder);

}  // namespace tv
