/*
 * Paints one tile of the results grid from what MacTileModel holds for its row. paint() works from
 * back to front: a plain rounded square, the picture, the ring of a chosen tile, the focus
 * outline, then the tick, the badge and the enlarge button. tickArea() and enlargeArea() set both
 * the place of the buttons and the size of their cached drawings, so a change to the sizes or the
 * margin reaches both.
 */
#include "screens/archive_search/mac_tile_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"
#include "screens/archive_search/mac_tile_model.h"
#include "screens/archive_search/result_rules.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

// The margin lies between a button's round face and the edge of its area, on every side: the
// tick's area is 26 + 2 * 6 = 38 wide and the enlarge button's 24 + 2 * 6 = 36.
constexpr qreal buttonMargin = 6;
constexpr qreal tickSide = 26;
constexpr qreal enlargeSide = 24;

void paintTick(QPainter &painter, const QRectF &area, bool chosen)
{
    const QRectF face = area.adjusted(buttonMargin, buttonMargin, -buttonMargin, -buttonMargin);
    painter.setPen(Qt::NoPen);
    // A soft shadow all round: black at 25 % fading over 2 points.
    for (int ring = 2; ring >= 1; --ring) {
        // The wider ring comes first with alpha 32, then the narrower one over it with alpha 64,
        // so the shadow darkens towards the face.
        painter.setBrush(QColor(0, 0, 0, 32 * (3 - ring)));
        painter.drawEllipse(face.adjusted(-ring, -ring, ring, ring));
    }
    painter.setBrush(chosen ? BrandColor::brandBlue() : BrandColor::withOpacity(Qt::white, 0.85));
    painter.setPen(QPen(Qt::white, 2));
    // The pen is 2 wide and centred on the outline; moving the outline in by 1 keeps the whole
    // stroke inside the face.
    painter.drawEllipse(face.adjusted(1, 1, -1, -1));
    if (chosen) {
        const QRectF mark(face.center() - QPointF(8, 8), QSizeF(16, 16));
        paintSymbol(painter, u"checkmark", mark, Qt::white);
    }
}

void paintEnlarge(QPainter &painter, const QRectF &area)
{
    const QRectF face = area.adjusted(buttonMargin, buttonMargin, -buttonMargin, -buttonMargin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.45 * 255)));
    painter.drawEllipse(face);
    paintSymbol(painter, u"arrow.up.left.and.arrow.down.right", QRectF(face.center() - QPointF(7, 7), QSizeF(14, 14)),
                Qt::white);
}

// Bottom left: the video's symbol and running time, then the partial text,
// in one dark capsule; a full match of a still has none.
void paintBadge(QPainter &painter, const QRectF &tile, const MacMatch &match)
{
    const std::optional<QString> duration = match.durationLabel();
    std::optional<QString> partial = ResultRules::partialBadgeText(match);
    const bool video = match.item->isVideo;
    if (!video && !partial)
        return;
    const QFont font = BrandFonts::spaceMono(10, QFont::Bold);
    const QFontMetricsF metrics(font);
    constexpr qreal gap = 4;
    constexpr qreal symbolSide = 11;
    qreal width = 0;
    // Adds an item's width, with a gap before it unless it is the first. A symbol of 11, a time of
    // 30 and words of 40 make 11 + 4 + 30 + 4 + 40 = 89.
    auto add = [&](qreal item) { width += (width > 0 ? gap : 0) + item; };
    if (video) {
        add(symbolSide);
        if (duration)
            width += gap + metrics.horizontalAdvance(*duration);
    }
    if (partial) {
        // On small tiles the words give way before they run under the
        // enlarge button.
        const qreal room = tile.width() - 2 * buttonMargin - enlargeSide - gap - 12 - width - (width > 0 ? gap : 0);
        // On a tile 120 wide, a still has 120 - 12 - 24 - 4 - 12 = 68 for its words. The capsule
        // then ends at 6 + 68 + 12 = 86, a gap of 4 before the enlarge button's face at 90. On
        // very small tiles the room would be negative, so it stops at 0.
        partial = metrics.elidedText(*partial, Qt::ElideRight, std::max<qreal>(room, 0));
        add(metrics.horizontalAdvance(*partial));
    }
    const qreal height = std::max(metrics.height(), symbolSide) + 6;
    // The extra 12 is a padding of 6 at each end; drawing starts at that same 6 below.
    const QRectF capsule(tile.left() + buttonMargin, tile.bottom() - buttonMargin - height, width + 12, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.55 * 255)));
    painter.drawRoundedRect(capsule, height / 2, height / 2);

    painter.setFont(font);
    painter.setPen(Qt::white);
    qreal x = capsule.left() + 6;
    const auto text = [&](const QString &words) {
        // The box is 1 wider than the measured words to leave room for rounding, while x moves on
        // by the measured width alone.
        const QRectF box(x, capsule.top(), metrics.horizontalAdvance(words) + 1, capsule.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, words);
        x += metrics.horizontalAdvance(words) + gap;
    };
    // The items are drawn in the order and with the gaps used to add up the width above; a change
    // to one must be made to the other, or the words no longer fit the capsule.
    if (video) {
        paintSymbol(painter, u"video.fill", QRectF(x, capsule.center().y() - symbolSide / 2, symbolSide, symbolSide),
                    Qt::white);
        x += symbolSide + gap;
        if (duration)
            text(*duration);
    }
    if (partial)
        text(*partial);
}

// The two buttons look the same on every tile: each is drawn once per
// pixel ratio and look, and stamped.
const QPixmap &buttonFace(bool enlarge, bool chosen, qreal ratio)
{
    static QHash<QString, QPixmap> faces;
    // A chosen tick at pixel ratio 2 has the key "01@2", the enlarge button at the same ratio
    // "10@2".
    const QString key = QStringLiteral("%1%2@%3").arg(enlarge).arg(chosen).arg(ratio);
    auto found = faces.find(key);
    if (found == faces.end()) {
        // Only the size matters here, so the areas are asked for with an empty tile.
        const QRectF area(QPointF(), (enlarge ? MacTileDelegate::enlargeArea({}) : MacTileDelegate::tickArea({})).size());
        QPixmap face((area.size() * ratio).toSize());
        // With the ratio set, the painter works in logical units: at ratio 2 the tick's pixmap is
        // 76 pixels wide but is still drawn on as 38.
        face.setDevicePixelRatio(ratio);
        // A new pixmap starts with undefined content, so it is cleared before anything is drawn.
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        if (enlarge)
            paintEnlarge(painter, area);
        else
            paintTick(painter, area, chosen);
        painter.end();
        found = faces.insert(key, face);
    }
    // The reference is into the hash, and a later insert can move its entries, so callers must use
    // it at once and not keep it.
    return *found;
}

} // namespace

// The top right corner of the tile, margin included: a 200 by 200 tile at the origin gives a
// square of 38 at (162, 0).
QRectF MacTileDelegate::tickArea(const QRectF &tile)
{
    const qreal side = tickSide + 2 * buttonMargin;
    return {tile.right() - side, tile.top(), side, side};
}

// The bottom right corner, in the same manner: a 200 by 200 tile at the origin gives a square of
// 36 at (164, 164).
QRectF MacTileDelegate::enlargeArea(const QRectF &tile)
{
    const qreal side = enlargeSide + 2 * buttonMargin;
    return {tile.right() - side, tile.bottom() - side, side, side};
}

// The tile has no size of its own; it takes the rectangle the view passes in.
QSize MacTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return option.rect.size();
}

void MacTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const MacTileModel *>(index.model());
    // With any other kind of model there is no match to read, so nothing is drawn.
    if (!model)
        return;
    const MacMatch &match = model->matchAt(index.row());
    const bool chosen = model->isChosen(index.row());
    const QRectF tile(option.rect);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is laid on as the rounded square's texture: a clip path
    // per tile would cost a frame on a full page of tiles.
    painter->setPen(Qt::NoPen);
    // This plain square is what shows until a thumbnail is there, and it stays visible behind
    // transparent parts of a picture.
    painter->setBrush(BrandColor::hairline());
    painter->drawRoundedRect(tile, cornerRadius, cornerRadius);
    if (const QImage *image = model->thumbnail(index.row())) {
        // Fill the square keeping the aspect; the image may be from a smaller
        // side while a larger one loads.
        const QSizeF shown = QSizeF(image->size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        // A 400 by 300 image on a tile of 200 is shown at about 266.7 by 200, so its corner lies
        // 33.3 left of the tile and both sides are cut equally.
        const QPointF corner = tile.center() - QPointF(shown.width() / 2, shown.height() / 2);
        QBrush picture(*image);
        // Points of the image are scaled first and then moved, so the offset itself is not scaled.
        // Without the transform the texture would start at the painter's origin and not at the
        // tile.
        picture.setTransform(QTransform::fromTranslate(corner.x(), corner.y())
                                 .scale(shown.width() / image->width(), shown.height() / image->height()));
        painter->setBrush(picture);
        painter->drawRoundedRect(tile, cornerRadius, cornerRadius);
    }

    if (chosen) {
        painter->setPen(QPen(BrandColor::brandBlue(), ringWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tile, cornerRadius, cornerRadius);
    }
    if (option.state & QStyle::State_HasFocus) {
        // Drawn 4 inside the edge, so that it stays apart from the ring when a tile is both chosen
        // and focused.
        painter->setPen(QPen(BrandColor::brandGold(), 2, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tile.adjusted(4, 4, -4, -4), cornerRadius - 2, cornerRadius - 2);
    }
    // Taken from the device being painted on, so that the stamped buttons stay sharp on a screen
    // with another pixel ratio.
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->drawPixmap(tickArea(tile).topLeft(), buttonFace(false, chosen, ratio));
    paintBadge(*painter, tile, match);
    painter->drawPixmap(enlargeArea(tile).topLeft(), buttonFace(true, false, ratio));
    // Undoes the hints, pens and brushes set above, as the view uses the same painter for the next
    // tile.
    painter->restore();
}
