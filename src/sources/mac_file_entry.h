#pragma once

#include <QString>
#include <QStringView>

// One listed media file. Files are known by their absolute path; size and
// modification time let the drive memory recognise a file it has read before.
struct MacFileEntry {
    QString path;
    qint64 size = 0;    // bytes; 0 when the file system does not say
    double mtime = 0;   // content modification, seconds since 1970-01-01 UTC; 0 when unknown

    friend bool operator==(const MacFileEntry &, const MacFileEntry &) = default;
};

namespace MediaPaths {
// The lower-cased text after the last dot of the path's last component, or
// empty when that component has no dot.
QString lowerExtension(QStringView path);
} // namespace MediaPaths
