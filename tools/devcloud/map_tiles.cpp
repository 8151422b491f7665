#include "map_tiles.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <httplib.h>

#include <array>

namespace {

constexpr int kTileSize = 256;
constexpr int kMaxZoom = 19;
constexpr int kGridStep = 64;
// The tile's numbers are drawn in a 3 × 5 dot font, each dot this many pixels.
constexpr int kDot = 4;
// Long enough that a client never asks twice in one run, short of the week
// the real servers' clients keep tiles anyway.
constexpr const char *kCacheControl = "max-age=86400";

const QColor kLand(0xF2, 0xEF, 0xE9);
const QColor kGrid(0xE6, 0xE1, 0xD6);
const QColor kEdge(0xD5, 0xCE, 0xC0);
const QColor kNumbers(0xDC, 0xD5, 0xC8);

// Rows of three dots, top first, for the digits and "/".
const std::array<std::array<const char *, 5>, 11> kGlyphs{{
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}, {"..#", "..#", ".#.", "#..", "#.."},
}};

void drawText(QPainter &painter, const QString &text)
{
    const int advance = 4 * kDot;
    const int width = int(text.size()) * advance - kDot;
    const QPoint origin((kTileSize - width) / 2, (kTileSize - 5 * kDot) / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const auto &glyph = kGlyphs[c == u'/' ? 10 : c.digitValue()];
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (glyph[row][column] == '#')
                    painter.fillRect(origin.x() + int(i) * advance + column * kDot, origin.y() + row * kDot, kDot,
                                     kDot, kNumbers);
    }
}

QByteArray mapTilePng(int zoom, int x, int y)
{
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(kLand);
    QPainter painter(&image);
    for (int at = kGridStep; at < kTileSize; at += kGridStep) {
        painter.fillRect(at, 0, 1, kTileSize, kGrid);
        painter.fillRect(0, at, kTileSize, 1, kGrid);
    }
    painter.fillRect(0, 0, kTileSize, 1, kEdge);
    painter.fillRect(0, 0, 1, kTileSize, kEdge);
    drawText(painter, QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

void addMapTileRoutes(httplib::Server &server)
{
    server.Get(R"(/tiles/(\d{1,2})/(\d{1,7})/(\d{1,7})\.png)",
               [](const httplib::Request &request, httplib::Response &response) {
                   const int zoom = std::stoi(request.matches[1]);
                   const int x = std::stoi(request.matches[2]);
                   const int y = std::stoi(request.matches[3]);
                   if (zoom > kMaxZoom || x >= (1 << zoom) || y >= (1 << zoom)) {
                       response.status = 404;
                       return;
                   }
                   const QByteArray png = mapTilePng(zoom, x, y);
                   response.set_header("Cache-Control", kCacheControl);
                   response.set_content(png.constData(), size_t(png.size()), "image/png");
               });
}
