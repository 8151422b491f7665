#include "invites/gpx_course_file.h"

#include "invites/route_geometry.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace GpxCourseFile {

namespace {

// Whether the tag at `at` ("<" then the name) opens the element `name` and
// not a longer one that starts alike ("<trk" and "<trkpt").
bool opensElement(QStringView gpx, qsizetype at, QStringView name)
{
    const qsizetype after = at + 1 + name.size();
    return after < gpx.size() && gpx.sliced(at + 1, name.size()) == name
        && (gpx[after] == u'>' || gpx[after] == u'/' || gpx[after].isSpace());
}

// The first tag opening the element at or after `from` and before `to`; -1
// for none.
qsizetype findElement(QStringView gpx, QStringView name, qsizetype from, qsizetype to)
{
    for (qsizetype at = gpx.indexOf(u'<', from); at >= 0 && at < to; at = gpx.indexOf(u'<', at + 1)) {
        if (opensElement(gpx, at, name))
            return at;
    }
    return -1;
}

// A name is cut long before it is decoded: the text between two tags may be
// the rest of a large file.
constexpr qsizetype maxRawTitleLength = 8 * maxTitleLength;

QString decodedText(QStringView raw)
{
    QString text = raw.trimmed().first(std::min(raw.trimmed().size(), maxRawTitleLength)).toString();
    if (text.startsWith(QStringLiteral("<![CDATA[")) && text.endsWith(QStringLiteral("]]>")))
        return text.mid(9, text.size() - 12);
    static const QRegularExpression character(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    QString decoded;
    qsizetype kept = 0;
    for (auto match = character.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QStringView digits = found.capturedView(1);
        bool ok = false;
        const uint code = digits.startsWith(u'x') ? digits.sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
        decoded += QStringView(text).sliced(kept, found.capturedStart() - kept);
        if (const char32_t scalar = code; ok && QChar::isPrint(scalar))
            decoded += QString::fromUcs4(&scalar, 1);
        kept = found.capturedEnd();
    }
    decoded += QStringView(text).sliced(kept);
    decoded.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    return decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The text of the first element `name` opened in [from, to), or none.
std::optional<QString> elementText(QStringView gpx, QStringView name, qsizetype from, qsizetype to)
{
    const qsizetype at = findElement(gpx, name, from, to);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = gpx.indexOf(u'>', at);
    if (start < 0 || start >= to || gpx[start - 1] == u'/')
        return std::nullopt;
    const qsizetype end = gpx.indexOf(QStringLiteral("</") + name.toString(), start);
    if (end < 0 || end > to)
        return std::nullopt;
    return decodedText(gpx.sliced(start + 1, end - start - 1));
}

// A name fit to show: spaces run together, cut to the length allowed
// without splitting a character; none when nothing is left.
std::optional<QString> shownTitle(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    QString title = name->simplified();
    if (title.size() > maxTitleLength)
        title.truncate(title.at(maxTitleLength - 1).isHighSurrogate() ? maxTitleLength - 1 : maxTitleLength);
    return title.isEmpty() ? std::nullopt : std::optional(title.trimmed());
}

// The metadata's own name (an author's name is no name of the file), else
// the name of the first track or route, given before its points.
std::optional<QString> fileTitle(QStringView gpx)
{
    if (const qsizetype metadata = findElement(gpx, u"metadata", 0, gpx.size()); metadata >= 0) {
        qsizetype end = gpx.indexOf(u"</metadata>", metadata);
        if (end < 0)
            end = gpx.size();
        const qsizetype author = findElement(gpx, u"author", metadata, end);
        std::optional<QString> name = elementText(gpx, u"name", metadata, author < 0 ? end : author);
        if (!name && author >= 0) {
            const qsizetype afterAuthor = gpx.indexOf(u"</author>", author);
            if (afterAuthor >= 0 && afterAuthor < end)
                name = elementText(gpx, u"name", afterAuthor, end);
        }
        if (const std::optional<QString> title = shownTitle(name))
            return title;
    }
    qsizetype course = -1;
    for (QStringView element : {u"trk", u"rte"}) {
        const qsizetype at = findElement(gpx, element, 0, gpx.size());
        if (at >= 0 && (course < 0 || at < course))
            course = at;
    }
    if (course < 0)
        return std::nullopt;
    qsizetype points = gpx.size();
    for (QStringView element : {u"trkseg", u"trkpt", u"rtept"}) {
        const qsizetype at = findElement(gpx, element, course, points);
        if (at >= 0)
            points = at;
    }
    return shownTitle(elementText(gpx, u"name", course, points));
}

// The time of the first track point that has one: a route planned ahead
// carries none, a race recorded on the day does.
std::optional<QDateTime> recordedAt(QStringView gpx)
{
    const qsizetype firstPoint = findElement(gpx, u"trkpt", 0, gpx.size());
    if (firstPoint < 0)
        return std::nullopt;
    const std::optional<QString> time = elementText(gpx, u"time", firstPoint, gpx.size());
    if (!time)
        return std::nullopt;
    const QDateTime instant = QDateTime::fromString(*time, Qt::ISODateWithMs);
    return instant.isValid() ? std::optional(instant) : std::nullopt;
}

} // namespace

SelfDescription describedCourse(const QString &gpxText)
{
    return {fileTitle(gpxText), recordedAt(gpxText)};
}

QString courseName(const QString &fileName)
{
    QString name = QFileInfo(fileName).completeBaseName();
    name.replace(u'_', u' ');
    name.replace(u'-', u' ');
    return name;
}

Reading readBytes(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() > maxFileBytes)
        return {std::nullopt, Failure::tooLarge};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {std::nullopt, Failure::unreadable};
    const QList<GeoPosition> points = RouteGeometry::parseGPXTrack(text);
    if (points.size() < 2)
        return {std::nullopt, Failure::noCourse};
    Course course;
    course.name = courseName(fileName);
    course.line = RouteGeometry::simplifyTrack(points, simplifyToleranceKm);
    course.lengthKm = RouteGeometry::trackLengthKm(course.line);
    course.described = describedCourse(text);
    return {std::move(course), std::nullopt};
}

Reading readFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {std::nullopt, Failure::unreadable};
    if (file.size() > maxFileBytes)
        return {std::nullopt, Failure::tooLarge};
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, Failure::unreadable};
    return readBytes(bytes, QFileInfo(path).fileName());
}

QCoro::Task<Reading> readInBackground(QString path)
{
    // A named future: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<Reading> reading = QtConcurrent::run(readFile, std::move(path));
    co_return co_await reading;
}

} // namespace GpxCourseFile
