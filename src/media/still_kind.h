#pragma once

#include <QByteArrayView>

// Which decoder turns a still into pixels. JPEG and HEIF are known by their
// first bytes; camera RAW files mostly look like TIFF, so they are known by
// their extension.
enum class StillKind { jpeg, heif, raw, other };

StillKind stillKindOf(QByteArrayView head, QByteArrayView path);

// Enough of a file's start for stillKindOf.
constexpr qint64 stillHeadSize = 64;
