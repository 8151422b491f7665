// Reading the course of a GPX file by scanning the text of its point tags.
// Files from watches and route planners are often not well-formed XML (an
// unescaped "&" in a track name is common), so no XML parser is involved: a
// tag that looks like a point gives its position wherever it stands.
#include "invites/route_geometry.h"

#include <algorithm>
#include <cmath>

namespace RouteGeometry {
namespace {

struct QuotedNumber {
    QStringView text;
    qsizetype end = -1; // just past the closing quote; -1 when there is none
};

// The first `name="…"` in [from, to) whose value is an optional minus followed
// by digits and dots and ends in a double quote.
QuotedNumber findQuotedNumber(QStringView gpx, QStringView name, qsizetype from, qsizetype to)
{
    const QStringView region = gpx.first(to);
    for (qsizetype at = region.indexOf(name, from); at >= 0; at = region.indexOf(name, at + 1)) {
        const qsizetype valueStart = at + name.size();
        qsizetype i = valueStart;
        if (i < to && gpx[i] == u'-')
            ++i;
        const qsizetype digitsStart = i;
        while (i < to && (gpx[i] == u'.' || (gpx[i] >= u'0' && gpx[i] <= u'9')))
            ++i;
        if (i > digitsStart && i < to && gpx[i] == u'"')
            return {gpx.sliced(valueStart, i - valueStart), i + 1};
    }
    return {};
}

// The next "<trkpt" or "<rtept" at or after `from`, case as written.
qsizetype nextPointTag(QStringView gpx, qsizetype from)
{
    for (qsizetype at = gpx.indexOf(u'<', from); at >= 0; at = gpx.indexOf(u'<', at + 1)) {
        const QStringView name = gpx.sliced(at + 1).first(std::min<qsizetype>(5, gpx.size() - at - 1));
        if (name == u"trkpt" || name == u"rtept")
            return at;
    }
    return -1;
}

std::optional<double> coordinate(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

QList<GeoPosition> parseGPXTrack(const QString &gpxText)
{
    static constexpr QStringView latName = u"lat=\"";
    static constexpr QStringView lonName = u"lon=\"";
    static constexpr qsizetype tagNameSize = 6; // "<trkpt"

    const QStringView gpx(gpxText);
    QList<GeoPosition> track;
    qsizetype from = 0;
    // The first ">" at or after the latest tag, kept while it lies ahead: a
    // file whose tags are never closed would otherwise be searched to its
    // end once for every tag.
    qsizetype closing = -2;
    for (qsizetype tag = nextPointTag(gpx, from); tag >= 0; tag = nextPointTag(gpx, from)) {
        if (closing != -1 && closing < tag)
            closing = gpx.indexOf(u'>', tag);
        const qsizetype tagEnd = closing < 0 ? gpx.size() : closing;
        const QuotedNumber lat = findQuotedNumber(gpx, latName, tag + tagNameSize, tagEnd);
        const QuotedNumber lon = lat.end < 0 ? QuotedNumber{} : findQuotedNumber(gpx, lonName, lat.end, tagEnd);
        if (lon.end < 0) {
            // A tag starting later inside this one would find even less of it.
            from = tagEnd;
            continue;
        }
        // A value the tag admits but that is no number (1.2.3) skips only this point.
        const auto latitude = coordinate(lat.text);
        const auto longitude = coordinate(lon.text);
        if (latitude && longitude)
            track.append(GeoPosition{*longitude, *latitude});
        from = lon.end;
    }
    return track;
}

} // namespace RouteGeometry
