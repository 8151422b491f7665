#include "kit/brand_color.h"

#include <QPalette>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace BrandColor {
namespace {

bool isAlphanumeric(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The code point that starts at `i`, and the one that ends just before `end`.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype *length)
{
    if (QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        *length = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    *length = 1;
    return text[i].unicode();
}

char32_t codePointBefore(QStringView text, qsizetype end, qsizetype *length)
{
    if (QChar::isLowSurrogate(text[end - 1].unicode()) && end >= 2 && QChar::isHighSurrogate(text[end - 2].unicode())) {
        *length = 2;
        return QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
    }
    *length = 1;
    return text[end - 1].unicode();
}

// The text without the non-alphanumeric code points at either end.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size(), length = 0;
    while (begin < end && !isAlphanumeric(codePointAt(text, begin, &length)))
        begin += length;
    while (end > begin && !isAlphanumeric(codePointBefore(text, end, &length)))
        end -= length;
    return text.mid(begin, end - begin);
}

// Length counts user-perceived characters, so a digit followed by a
// combining mark is one character, as the text looks.
qsizetype characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::uint64_t hexValue(QStringView text)
{
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hexDigit(text[2]) >= 0)
        text = text.mid(2);
    std::uint64_t value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = (value << 4) | std::uint64_t(digit); // only six or eight digits are ever used
    }
    return value;
}

QColor paletteColor(const char *hex)
{
    return fromHex(QString::fromLatin1(hex));
}

} // namespace

QColor fromHex(QStringView text)
{
    const QStringView hex = trimmed(text);
    const std::uint64_t v = hexValue(hex);
    int alpha = 255, red = 0, green = 0, blue = 0;
    switch (characterCount(hex)) {
    case 8:
        alpha = int((v >> 24) & 0xFF);
        [[fallthrough]];
    case 6:
        red = int((v >> 16) & 0xFF);
        green = int((v >> 8) & 0xFF);
        blue = int(v & 0xFF);
        break;
    default:
        break;
    }
    return QColor::fromRgb(red, green, blue, alpha);
}

const QColor &paper() { static const QColor c = paletteColor("F7F3EA"); return c; }
const QColor &card() { static const QColor c = paletteColor("FFFFFF"); return c; }
const QColor &muted() { static const QColor c = paletteColor("8A7E86"); return c; }
const QColor &mutedOnDark() { static const QColor c = paletteColor("ABA1A4"); return c; }
const QColor &ink() { static const QColor c = paletteColor("0C0E1F"); return c; }
const QColor &night() { static const QColor c = paletteColor("14161F"); return c; }
const QColor &brandRed() { static const QColor c = paletteColor("9E2E3E"); return c; }
const QColor &brandBlue() { static const QColor c = paletteColor("2E6CB8"); return c; }
const QColor &brandGreen() { static const QColor c = paletteColor("43A65B"); return c; }
const QColor &brandGold() { static const QColor c = paletteColor("F1C43E"); return c; }
const QColor &hairline() { static const QColor c = paletteColor("E6E0D3"); return c; }
const QColor &systemGreen() { static const QColor c = paletteColor("34C759"); return c; }
const QColor &systemYellow() { static const QColor c = paletteColor("FFCC00"); return c; }
const QColor &systemRed() { static const QColor c = paletteColor("FF3B30"); return c; }

QColor withOpacity(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &color) {
        const auto linear = [](qreal channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

void paintPaper(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, paper());
    widget->setPalette(palette);
}

} // namespace BrandColor
