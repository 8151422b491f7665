#pragma once

#include <QIODevice>

#include <chrono>
#include <limits>
#include <memory>

class Clock;
struct AVFormatContext;

// How much one file may cost: time on the clock's steady reading, and bytes
// read from the device.
struct AvInputLimits {
    std::chrono::steady_clock::duration time;
    qint64 bytes = std::numeric_limits<qint64>::max();
};

// A container opened by libavformat from a device, for the two FFmpeg readers
// only (VideoFrameDecoder here, AvFormatReader in sources/). Every read goes
// through the device, so its failures stay ours. Once a limit is spent, reads
// fail and libavformat's interrupt check answers yes, so a damaged or hostile
// file cannot hold a worker for long.
class AvDeviceInput {
public:
    AvDeviceInput(QIODevice &device, const Clock &clock, AvInputLimits limits);
    ~AvDeviceInput();
    AvDeviceInput(const AvDeviceInput &) = delete;
    AvDeviceInput &operator=(const AvDeviceInput &) = delete;

    // Opens the header with only the named demuxers (FFmpeg's comma-separated
    // names), probing at most `probeBytes`. Null when it can't be opened;
    // otherwise owned by this input.
    AVFormatContext *open(const char *demuxers, int64_t probeBytes);
    // Whether the time or the bytes are spent by now; what was read may be cut short.
    bool limitSpent() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
