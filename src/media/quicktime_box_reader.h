#pragma once

#include "media/video_metadata.h"

#include <QIODevice>

// Reads the capture metadata of a QuickTime or MP4 (ISO base media) file. It
// walks the boxes by their headers and reads only the movie header, metadata
// and user data of the "moov" box, never the tracks or the media data, and
// keeps the metadata items in file order.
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
};
