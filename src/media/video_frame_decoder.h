#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <chrono>
#include <optional>

// The one door to FFmpeg's decoders and scaler: one frame of a video, as the
// still that stands for it in tiles and thumbnails.
class VideoFrameDecoder {
public:
    // The first frame shown at `at` or later (the last frame, when the video
    // is shorter), upright and with square pixels, reduced until it just
    // covers `pixels` (never enlarged). Absent when the file holds no video
    // stream these decoders read, its sample tables claim more than the
    // file can hold (`MovieTables`), its frames are larger than any camera
    // records, or no frame comes within a bounded number of reads.
    static std::optional<QImage> frameAt(QIODevice &device, std::chrono::milliseconds at, QSize pixels);
    // Whether the file's container opens as one of the video kinds, after
    // the same table check and within the same limits as a frame. A player
    // is handed nothing less: Qt Multimedia's FFmpeg backend crashes on some
    // files no demuxer recognises.
    static bool containerOpens(QIODevice &device);
};
