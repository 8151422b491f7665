/*
 * Tables of names and facts are run through two judgements of whether a picture or video came
 * straight from a camera: one takes a file name with flags, the other a library item with its
 * media type, source and screenshot mark. Both turn away screenshots, messenger copies and edited
 * or exported names, and both let a location stand in for a camera-like name on a video. The
 * messenger-name check is also tested alone, since its digit rule decides several borderline
 * names.
 */
#include "sources/camera_original_file.h"

#include <gtest/gtest.h>

TEST(CameraOriginalFile, JudgesByNameAndCaptureFacts)
{
    // A missing capture date refuses a file whatever its name or location. For a video without a
    // location the digits in the name matter: P1000123.MOV passes and P12.MOV does not,
    // GX010123.MP4 passes and GX_0123.MP4 does not. A location helps holiday.mov but cannot rescue
    // unsaved_clip.mov.
    struct Case {
        const char *name;
        bool hasCapture;
        bool isVideo;
        bool hasLocation;
        bool expected;
    } cases[] = {
        {"IMG_0001.JPG", false, false, true, false},              // no capture date
        {"IMG_0001.JPG", true, false, false, true},
        {"Screenshot 2023-06-15 at 14.30.00.png", true, false, false, false},
        {"RPReplay_Final1686.MP4", true, true, true, false},
        {"IMG-20230615-WA0001.jpg", true, false, false, false},   // messenger copy
        {"IMG_0001.PNG", true, false, false, false},              // exported graphic
        {"IMG_0001.HEIC", true, false, false, true},
        {"holiday.jpg", true, false, false, true},
        {"holiday.mov", true, true, false, false},                // a video needs a camera name…
        {"holiday.mov", true, true, true, true},                  // …or a location
        {"GX010123.MP4", true, true, false, true},
        {"PXL_20230615_123456789.mp4", true, true, false, true},
        {"DJI_0001.MP4", true, true, false, true},
        {"P1000123.MOV", true, true, false, true},
        {"20230615_123456.mp4", true, true, false, true},
        {"GX_0123.MP4", true, true, false, false},
        {"P12.MOV", true, true, false, false},
        {"unsaved_clip.mov", true, true, true, false},
        {"Untitled.jpg", true, false, true, false},
        {"/Volumes/Download Stuff/IMG_0001.JPG", true, false, true, true}, // only the name counts
    };
    for (const Case &c : cases) {
        // The name alone does not tell which row failed: holiday.mov stands twice and differs only
        // in its location, so the flags are printed too.
        EXPECT_EQ(isCameraOriginalFile(QString::fromLatin1(c.name), c.hasCapture, c.isVideo, c.hasLocation), c.expected)
            << c.name << " video " << c.isVideo << " located " << c.hasLocation;
    }
}

// Letter case does not matter, and the digits must follow directly: "wa1234" has four and passes,
// "wa123" has three and fails.
TEST(CameraOriginalFile, MessengerNamesNeedFourDigitsAfterTheLastWa)
{
    EXPECT_TRUE(isWhatsAppFileName(QStringLiteral("img-20230615-wa0001.jpg")));
    EXPECT_TRUE(isWhatsAppFileName(QStringLiteral("wa1234")));
    EXPECT_FALSE(isWhatsAppFileName(QStringLiteral("wa123")));
    EXPECT_FALSE(isWhatsAppFileName(QStringLiteral("hawaii_2023.jpg")));   // last "wa" is followed by "ii_2"
    EXPECT_FALSE(isWhatsAppFileName(QStringLiteral("wa0001-wall.jpg")));   // only the last "wa" counts
    EXPECT_FALSE(isWhatsAppFileName(QStringLiteral("img_0001.jpg")));
}

TEST(CameraOriginalAsset, JudgesLibraryItemsByKindSourceAndName)
{
    using Source = LibraryAsset::Source;
    // Source and screenshot mark outrank the rest: a located HEIC is still refused when it is
    // shared, imported or marked as a screenshot. Two names with "wa" pass because the messenger
    // rule fails on them: "wa12" has two digits, and in "wa1234_wave" the last "wa" is followed by
    // "ve". An empty name is no objection to an image, but a video without a location needs a
    // camera name and so fails.
    struct Case {
        const char *name;
        bool video;
        bool located;
        bool screenshot;
        Source source;
        bool expected;
    } cases[] = {
        {"IMG_1234.HEIC", false, false, false, Source::userLibrary, true},
        {"IMG_1234.PNG", false, false, false, Source::userLibrary, false},
        {"Screenshot 2024-05-01 at 10.00.00.jpg", false, true, false, Source::userLibrary, false},
        {"RPReplay_Final1234.mp4", true, false, false, Source::userLibrary, false},
        {"received_12345.jpeg", false, false, false, Source::userLibrary, false},
        {"FB_IMG_1711.jpg", false, false, false, Source::userLibrary, false},
        {"signal-2024-05-01.jpg", false, false, false, Source::userLibrary, false},
        {"unsaved-copy.jpg", false, false, false, Source::userLibrary, false},
        {"IMG-20240501-WA0007.jpg", false, false, false, Source::userLibrary, false},
        {"img_wa12.jpg", false, false, false, Source::userLibrary, true},
        {"wa1234_wave.jpg", false, false, false, Source::userLibrary, true},
        // A located video is decided before its name is read.
        {"ScreenRecording.MOV", true, true, false, Source::userLibrary, true},
        {"DJI_0042.MP4", true, false, false, Source::userLibrary, true},
        {"GX010123.MP4", true, false, false, Source::userLibrary, true},
        {"MOV_0012.mp4", true, false, false, Source::userLibrary, true},
        {"P1010001.MOV", true, false, false, Source::userLibrary, true},
        {"trim.7F3A.MOV", true, false, false, Source::userLibrary, false},
        {"clip_001.mov", true, false, false, Source::userLibrary, false},
        {"", false, false, false, Source::userLibrary, true},
        {"", true, false, false, Source::userLibrary, false},
        {"IMG_1234.HEIC", false, true, true, Source::userLibrary, false},
        {"IMG_1234.HEIC", true, true, false, Source::shared, false},
        {"IMG_1234.HEIC", false, true, false, Source::imported, false},
    };
    for (const Case &c : cases) {
        LibraryAsset asset;
        asset.originalFilename = QString::fromLatin1(c.name);
        asset.mediaType = c.video ? LibraryAsset::MediaType::video : LibraryAsset::MediaType::image;
        // The tests depend on a location being there, not on where it is, so one place serves each
        // located row.
        if (c.located)
            asset.location = LibraryLocation{48.85, 2.35, std::nullopt};
        asset.screenshot = c.screenshot;
        asset.source = c.source;
        EXPECT_EQ(isCameraOriginalAsset(asset), c.expected) << c.name << " video " << c.video;
    }
}
