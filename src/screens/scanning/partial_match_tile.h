#pragma once

#include "model/matched_photo.h"

#include <QTimer>
#include <QWidget>

class PhotoThumbnail;
class ThumbnailLoader;

// One partial match in the card's grid: its picture (dimmed unless selected,
// outlined in green when selected), the reason badge, a video badge and the
// selection mark. A click asks to toggle it; a press held half a second
// without moving more than 10 points asks to preview it.
class PartialMatchTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 110;
    static constexpr int longPressMs = 500;
    static constexpr int longPressSlack = 10;

    PartialMatchTile(const MatchedPhoto &photo, ThumbnailLoader &loader, QWidget *parent = nullptr);

    const QString &id() const { return m_photo.id; }
    void setSelected(bool selected);
    bool isSelected() const { return m_photo.isSelected; }

Q_SIGNALS:
    void clicked();
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MatchedPhoto m_photo;
    PhotoThumbnail *m_picture;
    QWidget *m_overlay;
    QTimer m_press;
    QPoint m_pressAt;
    bool m_pressing = false;
};
