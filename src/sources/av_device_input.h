#pragma once

#include <QIODevice>

#include <chrono>
#include <memory>

struct AVFormatContext;

// A container opened by libavformat from a device, for the FFmpeg readers in
// this folder only. Every read goes through the device, so its failures stay
// ours, and reads fail once the time limit has passed, so a damaged or
// hostile file cannot hold a worker for long.
class AvDeviceInput {
public:
    AvDeviceInput(QIODevice &device, std::chrono::steady_clock::duration timeLimit);
    ~AvDeviceInput();
    AvDeviceInput(const AvDeviceInput &) = delete;
    AvDeviceInput &operator=(const AvDeviceInput &) = delete;

    // Opens the header with only the named demuxers (FFmpeg's comma-separated
    // names), probing at most `probeBytes`. Null when it can't be opened;
    // otherwise owned by this input.
    AVFormatContext *open(const char *demuxers, int64_t probeBytes);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
