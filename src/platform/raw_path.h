#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QUrl>

// Files are known by their path as the file system spells it: bytes, which
// need not be UTF-8 (a Latin-1 name from an old camera card). Text made from
// such a name loses bytes and opens nothing, so a file is opened, read and
// handed on by these bytes, and turned into text only to be shown.
namespace RawPath {

// Opens a regular file by the bytes of its path for reading; anything else (a
// folder, a pipe that took the file's place since it was listed) is not
// opened, and a pipe is never waited on.
bool openRegularFile(const QByteArray &path, QFile &file);

// The path as text, for showing it and naming what was sent; bytes that are
// not UTF-8 show as replacement characters.
QString shown(QByteArrayView path);

// The last component of the path, as text to show.
QString shownFileName(QByteArrayView path);

// Whether the text form of the path opens the same file, so it can go where
// only text is taken.
bool holdsAsText(const QByteArray &path);

// A file address that keeps every byte of the path (percent-escaped).
QUrl fileUrl(const QByteArray &path);

} // namespace RawPath
