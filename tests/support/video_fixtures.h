#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

// Short videos encoded in the test through FFmpeg, for the frame decoder.
namespace VideoFixtures {

struct Clip {
    // One colour per frame, in order: each frame is that colour on its
    // stored left half and white on its right, so both time and turn show.
    QList<QColor> frames;
    QSize size{64, 48};
    int framesPerSecond = 10;
    int clockwiseTurn = 0;      // recorded for display, as phones held upright do
    const char *muxer = "mp4";  // FFmpeg's container name: "mp4", "avi"
    const char *encoder = "mpeg4";
};

// Writes the clip to `path`; false when this FFmpeg can't make it.
bool writeClip(const QString &path, const Clip &clip);

} // namespace VideoFixtures
