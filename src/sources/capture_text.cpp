// The text parsers of the capture readers: dates and ISO 6709 locations.
#include "sources/mac_file_info.h"

#include "model/app_calendar.h"
#include "model/capture_calendar.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {
bool isNumericCharacter(QChar c)
{
    // The Unicode numeric property covers decimal digits, letter-like numbers
    // (Roman numerals) and other numerics (fractions, superscripts).
    switch (c.category()) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> plainDecimal(QStringView run)
{
    qint64 value = 0;
    for (QChar c : run) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A whole-token decimal in the C locale: optional sign, digits, one point.
// A number too large for a double reads as infinite, so it is still the
// number in its place and fails the range check there; one too small reads
// as zero.
std::optional<double> wholeDecimal(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray latin = token.toLatin1();
    const char *first = latin.constData();
    const char *last = first + latin.size();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const bool negative = *first == '-';
        const std::string_view number(first + (negative ? 1 : 0), last);
        const bool atLeastOne = number.find_first_not_of('0') < number.find('.');
        value = atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative)
            value = -value;
    }
    return value;
}
} // namespace

const QTimeZone &MacFileInfo::captureZone()
{
    return appCalendar().timeZone;
}

QList<QStringView> MacFileInfo::digitRuns(QStringView text)
{
    QList<QStringView> runs;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool numeric = i < text.size() && isNumericCharacter(text[i]);
        if (numeric && start < 0)
            start = i;
        else if (!numeric && start >= 0) {
            runs.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return runs;
}

std::optional<QDateTime> MacFileInfo::parseDateText(QStringView text)
{
    const QList<QStringView> runs = digitRuns(text);
    if (runs.size() < 6)
        return std::nullopt;
    qint64 fields[6];
    for (int i = 0; i < 6; ++i) {
        const auto value = plainDecimal(runs[i]);
        if (!value)
            return std::nullopt;
        fields[i] = *value;
    }
    // All-zero stand-ins ("0000:00:00 00:00:00") and other pre-1901 years.
    if (fields[0] <= 1900)
        return std::nullopt;
    return CaptureCalendar::instant(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

std::optional<MacFileInfo::Location> MacFileInfo::parseISO6709(QStringView text)
{
    QList<double> numbers;
    QString token;
    const auto flush = [&] {
        if (const auto number = wholeDecimal(token))
            numbers.append(*number);
        token.clear();
    };
    for (QChar c : text) {
        if (c == u'+' || c == u'-') {
            if (!token.isEmpty())
                flush();
            token = c;
        } else if (isNumericCharacter(c) || c == u'.') {
            token.append(c);
        } else {
            flush();
        }
    }
    flush();
    if (numbers.size() < 2)
        return std::nullopt;
    const double lat = numbers[0];
    const double lon = numbers[1];
    if (std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return Location{lat, lon};
}
