#pragma once

#include <QAbstractItemDelegate>
#include <QRectF>

// Paints one match tile: the thumbnail cropped to fill the rounded square (the
// hairline colour until it arrives), the ring and tick circle of a chosen
// match, the badge of a video or a partial match, and the enlarge button.
// The grid hit-tests the two buttons with the same areas it paints them in.
class MacTileDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 6;
    static constexpr qreal ringWidth = 3;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The corner squares that take the clicks of the tick and enlarge
    // buttons, margins included.
    static QRectF tickArea(const QRectF &tile);
    static QRectF enlargeArea(const QRectF &tile);
};
