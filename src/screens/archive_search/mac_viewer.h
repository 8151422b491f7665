#pragma once

#include "screens/archive_search/mac_viewer_state.h"

#include <QWidget>

class BrandButton;
class MacPhotoSearch;
class QLabel;
class ThumbnailLoader;
class RoundCloseButton;
class ViewerMedia;

// One match of the results at the size of the screen, laid over the whole
// archive screen (it follows its parent's size): the photo or video, the
// event, capture time and position, and buttons to step, tick and close.
// It takes the keyboard focus when shown: Left and Right step, Space ticks
// or unticks, Escape closes; the arrows and Space are used up even where
// they do nothing. A click on the dark backdrop closes it. The viewer keeps
// its own position and announces each step; the screen removes it on
// closeRequested().
class MacViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int mediaMargin = 70;
    static constexpr int rowSpacing = 14;
    static constexpr int bottomMargin = 26;
    static constexpr int closeInset = 20;
    static constexpr qreal backdropOpacity = 0.92;
    static constexpr qreal fadedButtonOpacity = 0.4;

    MacViewer(MacViewerState state, MacPhotoSearch &search, QWidget *parent = nullptr);
    // Tests hand in a loader with their own decoder.
    MacViewer(MacViewerState state, MacPhotoSearch &search, ThumbnailLoader &loader, QWidget *parent = nullptr);

    // Decodes the viewer's stills, apart from the tiles' loader so that a few
    // screen-sized pictures don't push every thumbnail out of its cache.
    static ThumbnailLoader &sharedLoader();

    const MacViewerState &state() const { return m_state; }
    ViewerMedia *media() const { return m_media; }

    // To the previous (-1) or next (+1) match, when there is one.
    void step(int by);
    void toggleCurrent();

signals:
    void closeRequested();
    void moved(const MacViewerState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showCurrent();
    void loadWhenShown();
    void refreshTick();

    MacViewerState m_state;
    MacPhotoSearch &m_search;
    ViewerMedia *m_media;
    QLabel *m_title;
    QLabel *m_caption;
    BrandButton *m_previous;
    BrandButton *m_tick;
    BrandButton *m_next;
    RoundCloseButton *m_close;
    bool m_loadPending = false;
    bool m_pressedOnBackdrop = false;
};
