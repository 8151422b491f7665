#include "map/map_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "map/map_tile_source.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString kCredit = QStringLiteral("© OpenStreetMap contributors");
const QString kWheelHint = QStringLiteral("Click the map or hold Ctrl to zoom with the wheel");
constexpr int kWheelHintMilliseconds = 2500;
constexpr int kHintTop = 12;
// How far one press of an arrow key moves the map, and one notch of the
// wheel zooms it.
constexpr qreal kKeyPanPixels = 80;
constexpr double kWheelNotchLevels = 0.5;
// The automatic camera leaves a margin round the overlays and doesn't zoom
// in past a span of a few streets.
constexpr double kAutomaticMargin = 1.2;
constexpr double kAutomaticSmallestSpan = 0.01;
// How many levels out a missing tile is looked for among the tiles held, to
// be drawn enlarged in its place until it arrives.
constexpr int kFallbackLevels = 4;

const MapRegion kWholeWorld{{0, 0}, 2 * MapProjection::maxLatitude, 360};

MapRegion withMargin(const MapRegion &region)
{
    return {region.center, std::max(region.latitudeSpan * kAutomaticMargin, kAutomaticSmallestSpan),
            std::max(region.longitudeSpan * kAutomaticMargin, kAutomaticSmallestSpan)};
}

QPolygonF unitPolygon(const QList<GeoCoordinate> &points)
{
    QPolygonF polygon;
    polygon.reserve(points.size());
    for (GeoCoordinate point : points)
        polygon.append(MapProjection::unitPoint(point));
    return polygon;
}

QPen overlayPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A dark rounded tag with white words, standing over the middle of the map.
class MapHintLabel : public QLabel {
public:
    MapHintLabel(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        setFont(BrandFonts::caption());
        setContentsMargins(12, 6, 12, 6);
        setAlignment(Qt::AlignCenter);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, BrandColor::card());
        setPalette(palette);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColor::withOpacity(BrandColor::ink(), 0.75));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

MapView::MapView(MapTileSource *tiles, QWidget *parent)
    : QWidget(parent)
    , m_tiles(tiles)
{
    m_tiles->setParent(this);
    setObjectName(QStringLiteral("mapView"));
    setAccessibleName(QStringLiteral("Map"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setInteractive(true);
    connect(m_tiles, &MapTileSource::tileArrived, this, [this](TileKey key) {
        if (key.zoom <= m_camera.tileZoom(devicePixelRatioF()))
            update();
    });
}

void MapView::setRegion(const MapRegion &region)
{
    m_framing = Framing::region;
    m_framedRegion = region;
    setCamera(framedCamera());
}

void MapView::setOverlays(const MapOverlays &overlays)
{
    // A stroke being drawn changes at every move of the pointer; the
    // picture of the rest is kept while only the stroke changes.
    const bool layerChanged = overlays.areas != m_overlays.areas || overlays.route != m_overlays.route
        || overlays.pieces != m_overlays.pieces || overlays.pin != m_overlays.pin;
    m_overlays = overlays;
    if (layerChanged) {
        m_unitOverlays.areas.clear();
        for (const QList<GeoCoordinate> &ring : overlays.areas)
            if (ring.size() >= 3)
                m_unitOverlays.areas.append(unitPolygon(ring));
        m_unitOverlays.route = unitPolygon(overlays.route);
        m_layer = {};
    }
    m_unitOverlays.stroke = unitPolygon(overlays.stroke);
    if (m_framing == Framing::automatic)
        setCamera(framedCamera());
    update();
}

void MapView::setInteractive(bool interactive)
{
    m_interactive = interactive;
    m_dragFrom.reset();
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    if (interactive)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void MapView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

MapCamera MapView::framedCamera() const
{
    switch (m_framing) {
    case Framing::automatic: {
        const std::optional<MapRegion> bounds = m_overlays.bounds();
        return MapCamera::fitting(bounds ? withMargin(*bounds) : kWholeWorld, size());
    }
    case Framing::region:
        return MapCamera::fitting(m_framedRegion, size());
    case Framing::free:
        break;
    }
    return m_camera.resized(size());
}

void MapView::setCamera(const MapCamera &camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    queueTileRequests();
    update();
}

void MapView::moveByUser(const MapCamera &camera)
{
    m_framing = Framing::free;
    if (camera == m_camera)
        return;
    setCamera(camera);
    emit regionChanged(region());
}

// A burst of moves (a drag, a spun wheel) asks for the tiles once, for where
// the burst ended.
void MapView::queueTileRequests()
{
    if (!isVisible() || m_tileRequestQueued)
        return;
    m_tileRequestQueued = true;
    QMetaObject::invokeMethod(this, &MapView::requestVisibleTiles, Qt::QueuedConnection);
}

void MapView::requestVisibleTiles()
{
    m_tileRequestQueued = false;
    if (!isVisible())
        return;
    QList<TileKey> keys;
    for (const PlacedTile &tile : m_camera.visibleTiles(devicePixelRatioF()))
        keys.append(tile.key);
    m_tiles->request(keys);
}

void MapView::resizeEvent(QResizeEvent *)
{
    setCamera(framedCamera());
}

void MapView::showEvent(QShowEvent *)
{
    setCamera(framedCamera());
    queueTileRequests();
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(corners);
    }
    // What shows where a tile is missing, and everywhere when the tile
    // server can't be reached.
    painter.fillRect(rect(), BrandColor::hairline());
    paintTiles(painter);
    paintOverlays(painter);
    paintCredit(painter);
    if (hasFocus()) {
        // The keyboard moves the map while it has the focus.
        painter.setPen(QPen(BrandColor::brandBlue(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    }
}

// A tile not yet arrived shows the part of a held tile further out that
// covers it, enlarged, rather than a hole.
void MapView::paintTiles(QPainter &painter) const
{
    const qreal ratio = painter.device()->devicePixelRatio();
    // Tiles shown at their own size need no smoothing, which costs time.
    const bool scaled = m_camera.zoom() + std::log2(std::max<qreal>(ratio, 1)) != m_camera.tileZoom(ratio);
    painter.save();
    for (const PlacedTile &tile : m_camera.visibleTiles(ratio)) {
        if (const QImage *image = m_tiles->tile(tile.key)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
            painter.drawImage(tile.rect, *image);
            continue;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int levels = 1; levels <= std::min(kFallbackLevels, tile.key.zoom); ++levels) {
            if (const QImage *outer = m_tiles->tile(tile.key.ancestor(levels))) {
                painter.drawImage(tile.rect, *outer, tile.key.partOfAncestor(levels));
                break;
            }
        }
    }
    painter.restore();
}

// The points placed with the world's corner at `worldOrigin`, leaving out
// each point that lies within one device pixel of the last one kept: a long
// traced outline has many points to a pixel at a distant zoom, and each one
// stroked costs time. The last point is always kept, so a line still ends
// where it ends.
QPolygonF MapView::placed(const QPolygonF &unitPoints, QPointF worldOrigin, qreal devicePixelRatio) const
{
    const double world = MapProjection::worldSize(m_camera.zoom());
    const qreal closest = 1 / devicePixelRatio;
    QPolygonF points;
    points.reserve(unitPoints.size());
    for (qsizetype i = 0; i < unitPoints.size(); ++i) {
        const QPointF point = unitPoints[i] * world + worldOrigin;
        if (!points.isEmpty() && i + 1 < unitPoints.size()) {
            const QPointF step = point - points.last();
            if (QPointF::dotProduct(step, step) < closest * closest)
                continue;
        }
        points.append(point);
    }
    return points;
}

QPointF MapView::viewWorldTopLeft() const { return -m_camera.pointForUnit({0, 0}); }

void MapView::paintOverlays(QPainter &painter) const
{
    const qreal ratio = painter.device()->devicePixelRatio();
    if (!m_unitOverlays.areas.isEmpty() || m_unitOverlays.route.size() >= 2 || !m_overlays.pieces.isEmpty()
        || m_overlays.pin) {
        const OverlayLayer &layer = overlayLayer(ratio);
        painter.drawImage(layer.worldTopLeft - viewWorldTopLeft(), layer.image);
    }
    paintMarker(painter);
    if (m_unitOverlays.stroke.size() >= 2) {
        painter.save();
        painter.setPen(overlayPen(BrandColor::brandRed(), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(placed(m_unitOverlays.stroke, -viewWorldTopLeft(), ratio));
        painter.restore();
    }
}

const MapView::OverlayLayer &MapView::overlayLayer(qreal devicePixelRatio) const
{
    constexpr qreal margin = 160;
    const QRectF view(viewWorldTopLeft(), QSizeF(size()));
    const QRectF covered(m_layer.worldTopLeft, m_layer.image.deviceIndependentSize());
    if (!m_layer.image.isNull() && m_layer.zoom == m_camera.zoom()
        && m_layer.image.devicePixelRatio() == devicePixelRatio && covered.contains(view))
        return m_layer;

    // Whole world pixels, so the picture's pixels fall where the tiles' do.
    m_layer.worldTopLeft = QPointF(std::floor(view.left() - margin), std::floor(view.top() - margin));
    m_layer.zoom = m_camera.zoom();
    const QSize logical = size() + QSize(2 * margin, 2 * margin);
    m_layer.image = QImage(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    m_layer.image.setDevicePixelRatio(devicePixelRatio);
    m_layer.image.fill(Qt::transparent);
    QPainter painter(&m_layer.image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintLayerContent(painter, -m_layer.worldTopLeft, devicePixelRatio);
    return m_layer;
}

void MapView::paintLayerContent(QPainter &painter, QPointF worldOrigin, qreal devicePixelRatio) const
{
    const QColor &blue = BrandColor::brandBlue();
    const QColor &green = BrandColor::brandGreen();
    const double world = MapProjection::worldSize(m_camera.zoom());
    const auto paintCircle = [&](const MapCircle &circle, const QColor &color, qreal fillOpacity) {
        const qreal radius = circle.radiusMetres * m_camera.pixelsPerMetre(circle.center.latitude);
        painter.setPen(overlayPen(color, 2));
        painter.setBrush(BrandColor::withOpacity(color, fillOpacity));
        painter.drawEllipse(MapProjection::unitPoint(circle.center) * world + worldOrigin, radius, radius);
    };

    painter.setPen(overlayPen(blue, 2));
    painter.setBrush(BrandColor::withOpacity(blue, 0.2));
    for (const QPolygonF &area : m_unitOverlays.areas)
        painter.drawPolygon(placed(area, worldOrigin, devicePixelRatio));
    if (m_unitOverlays.route.size() >= 2) {
        painter.setPen(overlayPen(blue, 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(placed(m_unitOverlays.route, worldOrigin, devicePixelRatio));
    }
    for (const MapCircle &piece : m_overlays.pieces)
        paintCircle(piece, green, 0.2);
    if (m_overlays.pin)
        paintCircle(*m_overlays.pin, blue, 0.18);
}

// A teardrop pin whose tip stands on the point: a red head with a white dot,
// its sides tangent to the head.
void MapView::paintMarker(QPainter &painter) const
{
    if (!m_overlays.marker)
        return;
    constexpr qreal headRadius = 10;
    constexpr qreal tipToHead = 20;
    const QPointF tip = m_camera.pointFor(*m_overlays.marker);
    const QPointF head = tip - QPointF(0, tipToHead);
    // Where the sides touch the head: 60 degrees either side of straight down.
    const QPointF side(headRadius * std::sqrt(3.0) / 2, headRadius / 2);
    QPainterPath pin;
    pin.addEllipse(head, headRadius, headRadius);
    QPainterPath point;
    point.addPolygon(QPolygonF{tip, head + side, head + QPointF(-side.x(), side.y()), tip});
    pin = pin.united(point);
    painter.save();
    painter.setPen(QPen(BrandColor::card(), 1.5));
    painter.setBrush(BrandColor::brandRed());
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColor::card());
    painter.drawEllipse(head, 3.5, 3.5);
    painter.restore();
}

void MapView::paintCredit(QPainter &painter) const
{
    const QFont font = BrandFonts::caption();
    const QFontMetricsF metrics(font);
    // Kept clear of a rounded corner.
    const qreal inset = m_cornerRadius / 3;
    const QSizeF box(metrics.horizontalAdvance(kCredit) + 8, metrics.height() + 2);
    const QRectF area(QPointF(width() - inset - box.width(), height() - inset - box.height()), box);
    painter.fillRect(area, BrandColor::withOpacity(BrandColor::card(), 0.8));
    painter.setFont(font);
    painter.setPen(BrandColor::ink());
    painter.drawText(area, Qt::AlignCenter, kCredit);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (!m_interactive || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_interactive || !m_dragFrom) {
        event->ignore();
        return;
    }
    const QPointF from = *std::exchange(m_dragFrom, event->position());
    moveByUser(m_camera.panned(from, event->position()));
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_interactive || !m_dragFrom) {
        event->ignore();
        return;
    }
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    if (!m_interactive || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    if (!hasFocus() && !event->modifiers().testFlag(Qt::ControlModifier)) {
        showWheelHint();
        event->ignore(); // the page around the map scrolls
        return;
    }
    moveByUser(m_camera.zoomed(event->angleDelta().y() / 120.0 * kWheelNotchLevels, event->position()));
}

void MapView::showWheelHint()
{
    if (std::exchange(m_wheelHintGiven, true))
        return;
    m_wheelHint = new MapHintLabel(kWheelHint, this);
    m_wheelHint->setObjectName(QStringLiteral("wheelHint"));
    m_wheelHint->adjustSize();
    m_wheelHint->move((width() - m_wheelHint->width()) / 2, kHintTop); // clear of a pin in the middle
    m_wheelHint->show();
    QTimer::singleShot(kWheelHintMilliseconds, m_wheelHint, &QObject::deleteLater);
}

void MapView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    delete m_wheelHint; // the wheel zooms now
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    if (!m_interactive) {
        event->ignore();
        return;
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    // The map moves opposite to the way the view looks.
    const auto look = [&](qreal dx, qreal dy) { moveByUser(m_camera.panned(middle, middle - QPointF(dx, dy))); };
    switch (event->key()) {
    case Qt::Key_Left:
        look(-kKeyPanPixels, 0);
        break;
    case Qt::Key_Right:
        look(kKeyPanPixels, 0);
        break;
    case Qt::Key_Up:
        look(0, -kKeyPanPixels);
        break;
    case Qt::Key_Down:
        look(0, kKeyPanPixels);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        moveByUser(m_camera.zoomed(1, middle));
        break;
    case Qt::Key_Minus:
        moveByUser(m_camera.zoomed(-1, middle));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
