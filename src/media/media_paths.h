#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>

// What a file's name says about its kind. Paths are the bytes the file system
// spells them with.
namespace MediaPaths {
// The lower-cased text after the last dot of the path's last component, or
// empty when that component has no dot.
QString lowerExtension(QByteArrayView path);

// A video is a file whose lower-cased extension is one of the video
// extensions; nothing else about it is consulted.
bool isVideo(QByteArrayView path);

// Lower-case extensions of camera RAW files, which mostly look like TIFF
// inside and so are known by their names.
const QSet<QString> &rawExtensions();
} // namespace MediaPaths
