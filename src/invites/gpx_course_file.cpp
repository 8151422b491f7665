#include "invites/gpx_course_file.h"

#include "invites/route_geometry.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace GpxCourseFile {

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
