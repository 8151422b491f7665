#pragma once

#include "model/matched_photo.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class ThumbnailLoader;

// Full-window preview of matched items, one at a time on black: the event,
// capture time and place over the top, the position and the selection button
// along the bottom. Left and Right page, Space or a click toggles the item
// through `onToggle` (nothing without one), Escape and the close button
// dismiss it. Only the current page exists; paging builds a new one.
// The selection shown is the one passed in, until the host passes new items.
class PhotoPreview : public QWidget {
    Q_OBJECT
public:
    using OnToggle = std::function<void(const QString &id)>;

    // `photos` must not be empty; the index is held inside it.
    PhotoPreview(QList<MatchedPhoto> photos, int initialIndex, OnToggle onToggle, ThumbnailLoader &loader,
                 QWidget *parent = nullptr);

    int currentIndex() const { return m_index; }
    void setPhotos(const QList<MatchedPhoto> &photos);
    QWidget *page() const { return m_page; }

Q_SIGNALS:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showIndex(int index);
    void refreshBars();
    void toggle();
    void placeChildren();

    QList<MatchedPhoto> m_photos;
    int m_index = 0;
    OnToggle m_onToggle;
    ThumbnailLoader &m_loader;
    QWidget *m_page = nullptr;
    QWidget *m_topBar;
    QWidget *m_bottomBar;
    QAbstractButton *m_close;
    QLabel *m_title;
    QLabel *m_caption;
    QLabel *m_videoLine;
    QLabel *m_counter;
    QAbstractButton *m_select;
};
