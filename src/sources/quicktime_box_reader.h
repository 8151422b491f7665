#pragma once

#include "sources/video_metadata.h"

#include <QByteArrayView>
#include <QIODevice>

#include <optional>

// Reads the capture metadata of a QuickTime or MP4 (ISO base media) file. It
// walks the top-level boxes by their headers and reads only the "moov" box,
// never the media data, and keeps the metadata items in file order.
class QuickTimeBoxReader {
public:
    enum class Outcome {
        Read,           // `metadata` holds what the movie box says
        Damaged,        // an ISO media file without a readable movie box
        NotIsoMedia,    // the file does not begin with an ISO media box
    };
    struct Result {
        Outcome outcome = Outcome::NotIsoMedia;
        VideoMetadata metadata;
    };

    static Result read(QIODevice &device);
    static Result readFile(const QString &path);

    // The contents of a "moov" box (without its own header).
    static VideoMetadata parseMovie(QByteArrayView movie);
};
