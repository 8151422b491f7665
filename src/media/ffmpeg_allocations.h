#pragma once

#include <cstddef>

// FFmpeg's libraries are shared by our own readers and Qt Multimedia's player
// in this process. No single block a camera's file needs comes near this (an
// 8K frame plane with 16-bit samples is 66 MB, the index of a three-hour
// clip a few tens); a damaged or hostile header that asks for more gets an
// allocation failure, which FFmpeg reports as an error, instead of the memory.
constexpr std::size_t largestFfmpegBlock = std::size_t(128) << 20;

// Sets that bound once for the whole process, and quiets FFmpeg's log; called
// before anything is handed to FFmpeg.
void boundFfmpegAllocations();
