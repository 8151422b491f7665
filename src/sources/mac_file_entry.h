#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One listed media file. Files are known by their absolute path as the file
// system spells it: the bytes, which need not be UTF-8 (a Latin-1 name from
// an old camera card), so the file can always be opened again and two names
// never become one. Decode it (QFile::decodeName) only to show it. Size and
// modification time let the drive memory recognise a file it has read before.
struct MacFileEntry {
    QByteArray path;
    qint64 size = 0;    // bytes; 0 when the file system does not say
    double mtime = 0;   // content modification, seconds since 1970-01-01 UTC; 0 when unknown

    friend bool operator==(const MacFileEntry &, const MacFileEntry &) = default;
};
