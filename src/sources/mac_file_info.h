#pragma once

#include "sources/mac_file_entry.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <stop_token>

struct ChunkItem;
struct FileReading;

// The capture facts of one photo or video. A file without a usable capture
// time has no facts at all: its modification time never stands in.
struct MacFileInfo {
    QDateTime date;             // camera wall-clock time placed in captureZone()
    std::optional<double> lat;  // degrees, north positive; present exactly when lon is
    std::optional<double> lon;  // degrees, east positive
    bool hasCapture = false;    // stills: dated by EXIF DateTimeOriginal; videos: always
    double duration = 0;        // seconds; 0 for stills and unreadable durations
    std::optional<double> altitude; // metres above sea level; only with a location
    int pixelWidth = 0;         // as the metadata states it; 0 when unknown
    int pixelHeight = 0;

    friend bool operator==(const MacFileInfo &, const MacFileInfo &) = default;

    // Lower-case extensions without the dot; tests lower-case the file's first.
    static const QSet<QString> &photoExtensions();
    static const QSet<QString> &videoExtensions();

    static const QTimeZone &captureZone();

    // Read only the metadata, never the pixels or the media data, and judge
    // the file by its content, not its name.
    static std::optional<MacFileInfo> readImage(QIODevice &file);
    static std::optional<MacFileInfo> readVideo(QIODevice &file);

    static FileReading readFile(QFileDevice &file, bool video);

    // The first six runs of digits as year, month, day, hour, minute and
    // second on the capture zone's clock; anything after them is ignored.
    static std::optional<QDateTime> parseDateText(QStringView text);
    static QList<QStringView> digitRuns(QStringView text);

    struct Location {
        double lat = 0;
        double lon = 0;
        std::optional<double> altitude;
    };
    // Signed decimal degrees, latitude first, then metres when given
    // ("+40.7128-074.0060+012.5/").
    static std::optional<Location> parseISO6709(QStringView text);

    // Reads each entry with the video or image reader by its extension, until
    // `stop` is requested.
    static QList<ChunkItem> readChunk(const QList<MacFileEntry> &entries, std::stop_token stop = {});
};

// What reading one opened file gave: its facts, none when it has none, or,
// when the file failed to read (an I/O error), nothing known at all.
struct FileReading {
    bool readable = true;
    std::optional<MacFileInfo> info;
};

// One file handled by the chunk reader: the listing entry and what reading it
// gave. A file that could not be opened or read is not remembered, so it is
// read again once the fault (a permission, a failing disk) is mended.
struct ChunkItem {
    MacFileEntry entry;
    FileReading reading;
};
