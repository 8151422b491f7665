#pragma once

namespace httplib {
class Server;
}

// Raster map tiles at "/tiles/{z}/{x}/{y}.png", as an XYZ tile server serves
// them: generated 256-pixel PNGs of plain land with a grid and the tile's
// numbers written faintly, so a map drawn from them shows which tile lies
// where. Tiles outside the world (or beyond zoom 19) are not found.
void addMapTileRoutes(httplib::Server &server);
