#pragma once

#include "media/thumbnail_loader.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// One library picture cropped to fill the widget, asked for at the widget's
// size × device pixel ratio when it is first drawn, that is when it comes
// into view. Until it arrives: white with a spinner. Scrolling it out of its
// scroll area, or hiding it, cancels a request still waiting.
class PhotoThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit PhotoThumbnail(QByteArray path, ThumbnailLoader &loader = ThumbnailLoader::shared(),
                            QWidget *parent = nullptr);
    ~PhotoThumbnail() override;

    bool hasImage() const { return !m_image.isNull(); }
    bool isLoading() const { return m_ticket != 0; }
    // Draws the picture at this opacity, clipped to a rounded rectangle.
    void setLook(qreal opacity, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QSize pixels() const;
    void load();
    void cancel();
    void cancelIfAway();
    void watchScrolling();

    QByteArray m_path;
    ThumbnailLoader &m_loader;
    QImage m_image;
    ThumbnailLoader::Ticket m_ticket = 0;
    QTimer m_spin;
    qreal m_angle = 0;
    qreal m_opacity = 1;
    qreal m_radius = 0;
    bool m_watching = false;
};
