/*
 * Answers how far a point is from a route by measuring only the segments filed in that point's
 * grid cell. The constructor files them once: fileSegments widens the box, sizes the grid and
 * packs the segment numbers cell by cell. distanceWithinWidth then rejects points outside the box
 * and reads a single cell. Filing and lookup both go through column and row, so the two must keep
 * agreeing on cells. When nothing is filed, m_cellStart stays empty and every query answers none.
 */
#include "search/route_line.h"

#include "platform/geo_distance.h"

#include <algorithm>
#include <cmath>

namespace {
// About this many segments share a cell on average.
constexpr double segmentsPerCell = 2;
// Bounds the grid at 512 × 512 cells; at two segments per cell the limit is reached from 524,288
// segments.
constexpr int mostCellsPerSide = 512;

// The latitude margin of a width, with a little extra for rounding.
double latitudeMarginDegrees(double widthKm)
{
    // The added constant keeps the margin above zero even for a width of 0.
    return widthKm / GeoDistance::kmPerDegreeLatitude * (1 + 1e-6) + 1e-9;
}
} // namespace

RouteLine::RouteLine(PlaceGeometry::Ring points, double widthKm)
    : m_points(std::move(points))
    , m_widthKm(widthKm)
{
    // A NaN width fails the first comparison, and an infinite one is caught by isfinite.
    if (m_points.size() >= 2 && widthKm >= 0 && std::isfinite(widthKm))
        fileSegments();
}

void RouteLine::fileSegments()
{
    Box box{m_points[0].lon, m_points[0].lat, m_points[0].lon, m_points[0].lat};
    for (const PlaceGeometry::Point &p : m_points) {
        box.minLon = std::min(box.minLon, p.lon);
        box.maxLon = std::max(box.maxLon, p.lon);
        box.minLat = std::min(box.minLat, p.lat);
        box.maxLat = std::max(box.maxLat, p.lat);
    }
    // One infinite or NaN bound makes the whole sum non-finite; leaving here keeps m_cellStart
    // empty.
    if (!std::isfinite(box.minLon + box.maxLon + box.minLat + box.maxLat))
        return;
    const double latMargin = latitudeMarginDegrees(m_widthKm);
    // The widest longitude margin any point in reach needs: the one at the
    // latitude nearest a pole.
    const double poleward = std::max(std::abs(box.minLat), std::abs(box.maxLat)) + latMargin;
    const double lonMargin = PlaceGeometry::longitudeMarginDegrees(latMargin, poleward);
    m_reach = {box.minLon - lonMargin, box.minLat - latMargin, box.maxLon + lonMargin, box.maxLat + latMargin};

    const size_t segments = m_points.size() - 1;
    // Cells no smaller than the margin: smaller ones would only file each
    // segment in more of them.
    const int side = std::clamp(int(std::sqrt(double(segments) / segmentsPerCell)), 1, mostCellsPerSide);
    // With 800 segments side is 20: an extent of 0.5 and a margin of 0.01 would allow 50 cells but
    // get 20, while a margin of 0.1 gives 5.
    const auto cellsAcross = [&](double extent, double margin) {
        return margin > 0 ? int(std::clamp(extent / margin, 1.0, double(side))) : side;
    };
    m_columns = cellsAcross(m_reach.maxLon - m_reach.minLon, lonMargin);
    m_rows = cellsAcross(m_reach.maxLat - m_reach.minLat, latMargin);
    m_cellLon = (m_reach.maxLon - m_reach.minLon) / m_columns;
    m_cellLat = (m_reach.maxLat - m_reach.minLat) / m_rows;

    // Two passes: count each cell's segments, then place them.
    const auto forEachCell = [&](size_t segment, auto &&visit) {
        const PlaceGeometry::Point &a = m_points[segment];
        const PlaceGeometry::Point &b = m_points[segment + 1];
        // The same margins that widened m_reach are applied to each segment, so a point within the
        // width finds it in its own cell. Narrowing them would lose matches near cell borders.
        const int c0 = column(std::min(a.lon, b.lon) - lonMargin);
        const int c1 = column(std::max(a.lon, b.lon) + lonMargin);
        const int r0 = row(std::min(a.lat, b.lat) - latMargin);
        const int r1 = row(std::max(a.lat, b.lat) + latMargin);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c)
                visit(size_t(r) * size_t(m_columns) + size_t(c));
        }
    };
    // The extra entry lets each count sit one place after its cell, ready to be summed into start
    // offsets.
    m_cellStart.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    for (size_t s = 0; s < segments; ++s)
        forEachCell(s, [&](size_t cell) { ++m_cellStart[cell + 1]; });
    // Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: the middle cell is
    // empty and the last entry is the total.
    for (size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellSegments.resize(m_cellStart.back());
    // Write positions advance in a copy, because queries need the starts in m_cellStart unchanged.
    std::vector<uint32_t> filled(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t s = 0; s < segments; ++s)
        forEachCell(s, [&](size_t cell) { m_cellSegments[filled[cell]++] = uint32_t(s); });
}

int RouteLine::column(double lon) const
{
    // Negated so that a NaN cell size also ends in column 0 instead of reaching the division.
    if (!(m_cellLon > 0))
        return 0;
    // A point on the far border divides to m_columns itself, one too many; the clamp puts it in
    // the last column.
    return std::clamp(int((lon - m_reach.minLon) / m_cellLon), 0, m_columns - 1);
}

int RouteLine::row(double lat) const
{
    if (!(m_cellLat > 0))
        return 0;
    return std::clamp(int((lat - m_reach.minLat) / m_cellLat), 0, m_rows - 1);
}

std::optional<double> RouteLine::distanceWithinWidth(double lat, double lon) const
{
    if (m_cellStart.empty())
        return std::nullopt;
    // Written so that a NaN coordinate is out of reach too.
    if (!(lat >= m_reach.minLat && lat <= m_reach.maxLat && lon >= m_reach.minLon && lon <= m_reach.maxLon))
        return std::nullopt;
    const size_t cell = size_t(row(lat)) * size_t(m_columns) + size_t(column(lon));
    const double kmPerLon = GeoDistance::kmPerDegreeLongitude(lat);
    double best = PlaceGeometry::unmeasurable;
    for (uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
        const PlaceGeometry::Point &a = m_points[m_cellSegments[i]];
        const PlaceGeometry::Point &b = m_points[m_cellSegments[i] + 1];
        best = std::min(best, GeoDistance::flatSegmentDistanceKm(kmPerLon, lon, lat, a.lon, a.lat, b.lon, b.lat));
    }
    // A cell without segments leaves best infinite, which no finite width reaches; a distance
    // equal to the width still counts.
    if (m_widthKm >= best)
        return best;
    return std::nullopt;
}
