#pragma once

#include "media/thumbnail_loader.h"
#include "model/matched_photo.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

// One photo of the preview on black: a spinner until the full picture (at the
// page's size × device pixel ratio) arrives, or a line saying it can't be
// shown when the file gives none; then the picture fitted and
// zoomed around its centre. A pinch zooms and settles between 1 and 5; a
// double click toggles 1 and 3. A single click asks to toggle the selection.
class PhotoPage : public QWidget {
    Q_OBJECT
public:
    PhotoPage(const MatchedPhoto &photo, ThumbnailLoader &loader, QWidget *parent = nullptr);
    ~PhotoPage() override;

    qreal scale() const { return m_scale; }
    bool hasImage() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void load();

    QByteArray m_path;
    ThumbnailLoader &m_loader;
    QImage m_image;
    bool m_failed = false;
    ThumbnailLoader::Ticket m_ticket = 0;
    qreal m_scale = 1;
    qreal m_lastScale = 1;
    qreal m_magnification = 1;
    QTimer m_spin;
    qreal m_angle = 0;
    QTimer m_singleClick; // a click waits to see whether it becomes a double click
    bool m_endsDoubleClick = false;
};
