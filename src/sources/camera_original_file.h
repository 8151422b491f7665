#pragma once

#include <QString>

// Whether a file found on a folder or drive counts as a camera original rather
// than a screenshot, a screen recording, a download, a messenger or app copy
// or an exported graphic. Judged from the file name and its capture facts.
bool isCameraOriginalFile(const QString &path, bool hasCapture, bool isVideo, bool hasLocation);

// A lower-cased file name that a messenger gave a saved picture: its last
// "wa" is followed by four numeric characters, as in IMG-20230615-WA0001.jpg.
bool isWhatsAppFileName(const QString &lowerName);
