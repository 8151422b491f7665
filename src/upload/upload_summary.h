#pragma once

#include <QString>

// The uploaded counts in words: "3 photos and 1 video", "2 videos", or, when
// neither kind was counted, "<count> files".
QString uploadedSummaryText(int count, int photos, int videos);
