#include "model/invite_time_text.h"

namespace InviteTimeText {
namespace {
// Reads `count` decimal digits at `pos`; -1 when any of them is not a digit.
int digits(QStringView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (!c.isDigit() || c.unicode() > '9')
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool charAt(QStringView text, qsizetype pos, char expected)
{
    return pos < text.size() && text[pos] == QLatin1Char(expected);
}
} // namespace

std::optional<QDateTime> parse(const QString &input)
{
    const QStringView text(input);
    // yyyy-MM-ddTHH:mm:ss
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !charAt(text, 4, '-')
        || !charAt(text, 7, '-') || !charAt(text, 10, 'T') || !charAt(text, 13, ':') || !charAt(text, 16, ':'))
        return std::nullopt;

    qsizetype pos = 19;
    int millisecond = 0;
    if (charAt(text, pos, '.')) {
        ++pos;
        const qsizetype start = pos;
        int scale = 100;
        while (pos < text.size() && text[pos].unicode() >= '0' && text[pos].unicode() <= '9') {
            millisecond += (text[pos].unicode() - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }

    int offsetSeconds = 0;
    if (charAt(text, pos, 'Z')) {
        ++pos;
    } else if (charAt(text, pos, '+') || charAt(text, pos, '-')) {
        const int sign = text[pos] == u'-' ? -1 : 1;
        const int offsetHours = digits(text, pos + 1, 2);
        const qsizetype minutesAt = charAt(text, pos + 3, ':') ? pos + 4 : pos + 3;
        const int offsetMinutes = digits(text, minutesAt, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        pos = minutesAt + 2;
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString format(const QDateTime &instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

} // namespace InviteTimeText
