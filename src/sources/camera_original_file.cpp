#include "sources/camera_original_file.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
const QString screenWords[] = {
    QStringLiteral("screenshot"), QStringLiteral("screen shot"), QStringLiteral("screen_shot"),
    QStringLiteral("screen-shot"), QStringLiteral("screencap"), QStringLiteral("screen cap"),
    QStringLiteral("screengrab"), QStringLiteral("screen grab"), QStringLiteral("screenrecord"),
    QStringLiteral("screen record"), QStringLiteral("screen_record"), QStringLiteral("screenrecorder"),
    QStringLiteral("rpreplay"), QStringLiteral("simulator")};

const QString appWords[] = {
    QStringLiteral("download"), QStringLiteral("received_"), QStringLiteral("fb_img"), QStringLiteral("unnamed"),
    QStringLiteral("whatsapp"), QStringLiteral("instagram"), QStringLiteral("snapchat"), QStringLiteral("telegram"),
    QStringLiteral("signal-"), QStringLiteral("viber"), QStringLiteral("messenger"), QStringLiteral("untitled"),
    QStringLiteral("saved")};

const QString rejectedEndings[] = {QStringLiteral(".png"), QStringLiteral(".gif"), QStringLiteral(".webp"),
                                   QStringLiteral(".bmp")};

template <typename Words, typename Test>
bool anyOf(const Words &words, Test test)
{
    return std::any_of(std::begin(words), std::end(words), test);
}

// Names cameras and phones give their own clips.
const QRegularExpression &cameraName()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(img|vid|video|pxl|mvimg|dji|gopr|gx\d|mov|dsc|dscf|p\d{3}|100_|20\d{6}_\d))"));
    return pattern;
}

// Prefixes that a library video without a location must begin with.
const QString assetCameraPrefixes[] = {
    QStringLiteral("img"), QStringLiteral("vid"), QStringLiteral("video"), QStringLiteral("pxl"),
    QStringLiteral("mvimg"), QStringLiteral("dji"), QStringLiteral("gopr"), QStringLiteral("gx"),
    QStringLiteral("mov"), QStringLiteral("dsc"), QStringLiteral("dscf"), QStringLiteral("100_"),
    QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4"),
    QStringLiteral("p5"), QStringLiteral("p6"), QStringLiteral("p7"), QStringLiteral("p8"), QStringLiteral("p9")};

// Screen captures, app and messenger copies, downloads and exported graphics.
bool hasRejectedName(const QString &lowerName)
{
    if (isScreenCaptureName(lowerName)
        || anyOf(appWords, [&](const QString &word) { return lowerName.contains(word); }))
        return true;
    if (isWhatsAppFileName(lowerName))
        return true;
    return anyOf(rejectedEndings, [&](const QString &ending) { return lowerName.endsWith(ending); });
}
} // namespace

bool isScreenCaptureName(const QString &lowerName)
{
    return anyOf(screenWords, [&](const QString &word) { return lowerName.contains(word); });
}

bool isWhatsAppFileName(const QString &lowerName)
{
    const qsizetype at = lowerName.lastIndexOf(QStringLiteral("wa"));
    if (at < 0)
        return false;
    const QStringView after = QStringView(lowerName).sliced(at + 2);
    if (after.size() < 4)
        return false;
    return std::all_of(after.begin(), after.begin() + 4, [](QChar c) { return c.isNumber(); });
}

bool isCameraOriginalFile(const QString &path, bool hasCapture, bool isVideo, bool hasLocation)
{
    if (!hasCapture)
        return false;
    const QString name = path.sliced(path.lastIndexOf(u'/') + 1).toLower();
    if (hasRejectedName(name))
        return false;
    if (!isVideo || hasLocation)
        return true;
    return cameraName().match(name).hasMatch();
}

bool isCameraOriginalAsset(const LibraryAsset &asset)
{
    if (asset.screenshot || asset.source != LibraryAsset::Source::userLibrary)
        return false;
    if (asset.isVideo() && asset.location)
        return true;
    const QString name = asset.originalFilename.toLower();
    if (hasRejectedName(name))
        return false;
    if (!asset.isVideo())
        return true;
    return anyOf(assetCameraPrefixes, [&](const QString &prefix) { return name.startsWith(prefix); });
}
