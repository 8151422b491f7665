/*
 * Lets several callers ask for FFmpeg's process-wide settings: the first applies them, concurrent
 * ones wait.
 */
#include "media/ffmpeg_allocations.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <mutex>

void boundFfmpegAllocations()
{
    static std::once_flag bounded;
    std::call_once(bounded, [] {
        av_max_alloc(largestFfmpegBlock);
        av_log_set_level(AV_LOG_QUIET);
    });
}
