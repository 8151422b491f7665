#include "platform/ui_toolkit.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

UIPasteboard &UIPasteboard::general()
{
    static UIPasteboard pasteboard;
    return pasteboard;
}

void UIPasteboard::setString(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

UIScreen &UIScreen::main()
{
    static UIScreen screen;
    return screen;
}

QRect UIScreen::bounds() const
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, 1440, 900);
}

namespace UIDevice {
QString versionTriple(const QString &versionText)
{
    static const QRegularExpression leadingNumbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leadingNumbers.match(versionText);
    if (!match.hasMatch())
        return {};
    auto part = [&](int index) { return match.captured(index).isEmpty() ? QStringLiteral("0") : QString::number(match.captured(index).toInt()); };
    return part(1) + u'.' + part(2) + u'.' + part(3);
}

QString systemVersion()
{
    const QString product = versionTriple(QSysInfo::productVersion());
    if (!product.isEmpty())
        return product;
    const QString kernel = versionTriple(QSysInfo::kernelVersion());
    return kernel.isEmpty() ? QStringLiteral("0.0.0") : kernel;
}
} // namespace UIDevice

std::optional<QByteArray> jpegData(const QImage &image, double quality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qBound(0, int(quality * 100.0 + 0.5), 100));
    if (!writer.write(image))
        return std::nullopt;
    return data;
}
