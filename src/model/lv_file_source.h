#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

// A file from the user's folders or drives, read for sending. The send
// preparation fills it in; matched items carry it so uploads can recognise
// the same bytes wherever they lie, and the manifest describes the file from
// it.
struct LVFileSource {
    QByteArray path;                    // the file on the folder or drive, as the file system spells it
    QString originalName;               // the path's last component
    qint64 bytes = 0;                   // size on disk; 0 when the file system reports none
    QString sha256;                     // lower-case hexadecimal digest of the bytes
    std::optional<double> latitude;     // the capture place the search found
    std::optional<double> longitude;
    std::optional<double> altitude;     // GPS metres, negative below sea level
    std::optional<int> pixelWidth;      // of the first image in the file
    std::optional<int> pixelHeight;
    double duration = 0;                // seconds; 0 for a still
    std::optional<QString> cameraMake;
    std::optional<QString> cameraModel;
    QString sourceLabel;                // the folder or drive it came from
    std::optional<QString> originalDateText; // EXIF DateTimeOriginal, else DateTimeDigitized, as stored

    // The file's entries of its manifest record; `sentAs` says what was sent
    // ("original" or "jpeg_2048"). The digest is always the file's on disk.
    QJsonObject uploadMetadata(const QString &sentAs) const;

    // Lower-case extensions of the video files the program finds and sends.
    static const QSet<QString> &videoExtensions();

    friend bool operator==(const LVFileSource &, const LVFileSource &) = default;
};

size_t qHash(const LVFileSource &file, size_t seed = 0);
