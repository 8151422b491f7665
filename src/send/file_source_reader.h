#pragma once

#include "model/lv_file_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads a chosen file for sending: its size, the SHA-256 of its bytes
// (streamed in 8 MiB pieces, so large videos need little memory) and, for a
// still, its pixel size, camera and capture date text and GPS altitude. The
// place, duration and source label come from the search. Blocking; each
// call keeps to itself, so several run at once on worker threads.
class FileSourceReader {
public:
    static constexpr qint64 pieceSize = 8 * 1024 * 1024;

    struct Request {
        QByteArray path; // as the file system spells it
        QString sourceLabel;
        std::optional<double> latitude;
        std::optional<double> longitude;
        double duration = 0;
    };
    // Absent when the file cannot be opened or a read fails part-way. A
    // still whose image can't be opened still gives a record, without the
    // image's fields.
    static std::optional<LVFileSource> read(const Request &request);

    // The type an original is sent under, from its extension; a video
    // extension the system doesn't know is "video/quicktime", anything else
    // unknown "image/jpeg".
    static QString mimeType(QByteArrayView path);
};
