#pragma once

#include "platform/library_asset.h"

#include <QString>

// Whether a file found on a folder or drive counts as a camera original rather
// than a screenshot, a screen recording, a download, a messenger or app copy
// or an exported graphic. Judged from the file name and its capture facts.
bool isCameraOriginalFile(const QString &path, bool hasCapture, bool isVideo, bool hasLocation);

// A lower-cased file name that a screenshot or screen-recording tool gives.
bool isScreenCaptureName(const QString &lowerName);

// A lower-cased file name that a messenger gave a saved picture: its last
// "wa" is followed by four numeric characters, as in IMG-20230615-WA0001.jpg.
bool isWhatsAppFileName(const QString &lowerName);

// Whether a picture-library item counts as a camera original: never a
// screenshot or an item kept from a shared album or imported; a video with a
// location always; otherwise judged by its file name, and a video without a
// location must carry a camera's name prefix.
bool isCameraOriginalAsset(const LibraryAsset &asset);
