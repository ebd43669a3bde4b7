#pragma once
// Small files the program must find whole after a kill or a power cut:
// written to a temporary file beside them, flushed to the disk and renamed
// over the old one, so the file holds either its old bytes or its new ones,
// never a part. The folder is created when missing.
#include <QByteArray>
#include <QString>

namespace tv {

// Writes all 'n' bytes at 'p' to the open file 'fd', going on after an
// interrupted or short write. 0 or the system error (errno).
int writeAllBytes(int fd, const char* p, qsizetype n);
// Replaces 'path' by 'bytes'. 0 or the system error (errno) of the step
// that failed; the old file is then left as it was.
int writeFileDurably(const QString& path, const QByteArray& bytes);
// Appends 'bytes' to the existing file 'path' and flushes them to the disk.
// A write that fails is cut away again, so the file holds its old bytes or
// all of the new ones. 0 or the system error (ENOENT: no such file).
int appendFileDurably(const QString& path, const QByteArray& bytes);
// Removes 'path' (a file already gone is no error). 0 or the system error.
int removeFileDurably(const QString& path);
// What keeps 'folder' from being made: the nearest of it and the folders
// above it that is there and is no folder (a file in its place). Empty
// when none is.
QString entryInPlaceOfFolder(const QString& folder);

}  // namespace tv
