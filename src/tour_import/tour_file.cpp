#include "tour_import/tour_file.h"

#include "tour_import/tour_csv_reader.h"
#include "tour_import/tour_file_limits.h"
#include "tour_import/tour_ics_reader.h"

#include <QStringDecoder>

QString TourFile::decodeText(const QByteArray &bytes)
{
    // The mark's bytes go before decoding, so a file that falls back to
    // Latin-1 doesn't keep them as three letters before its first header.
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    return utf8.hasError() ? QString::fromLatin1(body) : text;
}

bool TourFile::isCalendar(const QString &fileName, const QString &text)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool icsName = dot >= 0 && fileName.mid(dot + 1).toLower() == u"ics";
    return icsName || text.contains(QLatin1String("BEGIN:VCALENDAR"));
}

TourFile::Reading TourFile::read(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() > TourFileLimits::maxFileBytes)
        return {{}, TourFileLimits::tooLargeText, {}, false};
    const QString text = decodeText(bytes);
    if (isCalendar(fileName, text)) {
        TourIcsReader::Result calendar = TourIcsReader::parse(text);
        return {std::move(calendar.rows), std::move(calendar.error), std::move(calendar.problems), true};
    }
    TourCsvReader::Result sheet = TourCsvReader::parse(text);
    return {std::move(sheet.rows), std::move(sheet.error), std::move(sheet.problems), false};
}
