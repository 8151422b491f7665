#pragma once

#include "search/place_geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

// An event's route line with its width, made once per search and then asked
// about many points. A long route (a marathon course of thousands of points)
// is measured only against the segments near the point: the segments are
// filed in a grid of cells over the route's bounding box, each in every cell
// its box, widened by the width, touches, so the nearest segment within the
// width is always among those filed in the point's cell.
class RouteLine {
public:
    RouteLine(PlaceGeometry::Ring points, double widthKm);

    // The distance from the point to the line when it is within the width;
    // none when it is farther, or the line has fewer than two points or no
    // usable width.
    std::optional<double> distanceWithinWidth(double lat, double lon) const;

private:
    struct Box {
        double minLon = 0;
        double minLat = 0;
        double maxLon = 0;
        double maxLat = 0;
    };

    void fileSegments();
    int column(double lon) const;
    int row(double lat) const;

    PlaceGeometry::Ring m_points;
    double m_widthKm = 0;
    Box m_reach; // the points' box widened by the width
    int m_columns = 0;
    int m_rows = 0;
    double m_cellLon = 0;
    double m_cellLat = 0;
    // Segment i joins points i and i + 1; cell c's segments are
    // m_cellSegments[m_cellStart[c] … m_cellStart[c + 1]).
    std::vector<uint32_t> m_cellStart;
    std::vector<uint32_t> m_cellSegments;
};
