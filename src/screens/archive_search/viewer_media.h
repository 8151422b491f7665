#pragma once

#include "media/thumbnail_loader.h"
#include "preview/video_page.h"
#include "search/mac_match.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The media area of the full-size viewer: a still decoded off the window's
// thread and fitted whole, or a video with its controls, showing its still
// (decoded the same way) while it waits for Play;
// a white spinner until either is there, and a line saying so when the still
// can't be decoded or the video can't be played. One load at a time: showing another
// match cancels the load under way, and a result for a match no longer shown
// is dropped. Clicks beside a fitted still are left to the viewer behind.
class ViewerMedia : public QWidget {
    Q_OBJECT
public:
    explicit ViewerMedia(ThumbnailLoader &loader, QWidget *parent = nullptr);
    ~ViewerMedia() override;

    // `pixels` is the square a still is decoded to fit; a loaded still keeps
    // its pixels when the area is resized afterwards.
    void showMatch(const MacMatch &match, QSize pixels);

    const QImage &image() const { return m_image; }
    // The still of the match shown could not be decoded.
    bool failed() const { return m_failed; }
    VideoPage *videoPage() const { return m_video; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void clear();
    void setImage(const QImage &image);
    void setFailed();
    QRectF fittedImage() const;
    bool holds(const QPointF &point) const;

    ThumbnailLoader &m_loader;
    QString m_shownId;
    ThumbnailLoader::Ticket m_ticket = 0;
    QImage m_image;
    bool m_failed = false;
    QPointer<VideoPage> m_video;
    QTimer m_spin;
    qreal m_angle = 0;
};
