#include "model/lv_asset_details.h"
#include "model/lv_file_source.h"

#include <QJsonValue>
#include <QSet>

#include <gtest/gtest.h>

namespace {
LVFileSource described()
{
    LVFileSource file;
    file.path = "/media/shoot/IMG_1.HEIC";
    file.originalName = QStringLiteral("IMG_1.HEIC");
    file.bytes = 3'500'000'000;
    file.sha256 = QStringLiteral("ab12");
    file.sourceLabel = QStringLiteral("Shoot");
    return file;
}
} // namespace

TEST(LVFileSourceManifest, SixEntriesAlwaysCameraAndDateWhenKnown)
{
    LVFileSource file = described();
    const QJsonObject bare = file.uploadMetadata(QStringLiteral("jpeg_2048"));
    EXPECT_EQ(bare, (QJsonObject{
                        {QStringLiteral("sourceKind"), QStringLiteral("file")},
                        {QStringLiteral("sourceLabel"), QStringLiteral("Shoot")},
                        {QStringLiteral("originalFileName"), QStringLiteral("IMG_1.HEIC")},
                        {QStringLiteral("originalFileBytes"), 3'500'000'000LL},
                        {QStringLiteral("contentSha256"), QStringLiteral("ab12")},
                        {QStringLiteral("sentAs"), QStringLiteral("jpeg_2048")},
                    }));
    EXPECT_TRUE(bare.value(QStringLiteral("originalFileBytes")).isDouble()); // a number, never text

    file.cameraMake = QStringLiteral("Apple");
    file.cameraModel = QStringLiteral("iPhone 15");
    file.originalDateText = QStringLiteral("2024:05:01 10:00:00");
    const QJsonObject full = file.uploadMetadata(QStringLiteral("original"));
    EXPECT_EQ(full.size(), 9);
    EXPECT_EQ(full.value(QStringLiteral("cameraModel")).toString(), QStringLiteral("iPhone 15"));
    EXPECT_EQ(full.value(QStringLiteral("originalDateText")).toString(), QStringLiteral("2024:05:01 10:00:00"));
    EXPECT_EQ(full.value(QStringLiteral("sentAs")).toString(), QStringLiteral("original"));
}

TEST(LVFileSourceIdentity, EveryFieldCounts)
{
    const LVFileSource base = described();
    const std::function<void(LVFileSource &)> changes[] = {
        [](LVFileSource &f) { f.path += u'x'; },
        [](LVFileSource &f) { f.sha256 += u'0'; },
        [](LVFileSource &f) { f.latitude = 0.0; },
        [](LVFileSource &f) { f.altitude = -3.0; },
        [](LVFileSource &f) { f.pixelWidth = 1; },
        [](LVFileSource &f) { f.duration = 1.5; },
        [](LVFileSource &f) { f.cameraMake = QString(); },
        [](LVFileSource &f) { f.sourceLabel.clear(); },
        [](LVFileSource &f) { f.originalDateText = QStringLiteral("x"); },
    };
    QSet<LVFileSource> all{base};
    for (const auto &change : changes) {
        LVFileSource other = base;
        change(other);
        EXPECT_NE(other, base);
        all.insert(other);
    }
    EXPECT_EQ(all.size(), qsizetype(std::size(changes)) + 1);
    EXPECT_TRUE(all.contains(described()));
}

TEST(LVAssetDetailsManifest, KindAndLabelAlwaysDetailsWhenKnown)
{
    EXPECT_EQ(LVAssetDetails::uploadMetadata(std::nullopt),
              (QJsonObject{{QStringLiteral("sourceKind"), QStringLiteral("photos_library")},
                           {QStringLiteral("sourceLabel"), QStringLiteral("Photos library")}}));

    LVAssetDetails details;
    details.sentAs = QStringLiteral("video_export");
    EXPECT_EQ(LVAssetDetails::uploadMetadata(details).size(), 3);

    details.originalName = QStringLiteral("IMG_9.MOV");
    details.sentBytes = 5'000'000'000;
    details.sentSha256 = QStringLiteral("cd34");
    details.cameraMake = QStringLiteral("Apple");
    details.cameraModel = QStringLiteral("iPhone 15");
    details.originalDateText = QStringLiteral("2024:05:01 10:00:00");
    const QJsonObject full = LVAssetDetails::uploadMetadata(details);
    EXPECT_EQ(full.size(), 9);
    EXPECT_EQ(full.value(QStringLiteral("originalFileName")).toString(), QStringLiteral("IMG_9.MOV"));
    EXPECT_TRUE(full.value(QStringLiteral("sentFileBytes")).isDouble());
    EXPECT_EQ(full.value(QStringLiteral("sentFileBytes")).toInteger(), 5'000'000'000);
    EXPECT_EQ(full.value(QStringLiteral("sentSha256")).toString(), QStringLiteral("cd34"));
}
