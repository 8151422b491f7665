#pragma once

#include "model/matched_photo.h"

#include <QImage>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QStackedLayout;
class QVideoWidget;

// One video of a preview: a spinner until the player has the file, then
// the picture with play and pause and a position bar. Pauses when hidden.
// A still given as its poster stands in for the picture until the video
// first plays or is moved, since a paused player shows no frame. The file
// reaches the player only once its container opens within our bounds
// (checked off the window's thread); one that doesn't, or that the player
// fails on, shows "This video can't be played." and lets the player go.
class VideoPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int bottomBarClearance = 76;

    // The phone-style preview plays as soon as the page shows and keeps the
    // controls above its bottom bar; the desktop viewer waits for Play and
    // has nothing lying over the page.
    struct Presentation {
        bool playWhenShown;
        int controlsClearance; // space below the controls
    };

    explicit VideoPage(const MatchedPhoto &photo, QWidget *parent = nullptr);
    // `path` as the file system spells it.
    VideoPage(const QByteArray &path, Presentation presentation, QWidget *parent = nullptr);

    bool isReady() const;
    bool isUnplayable() const { return m_unplayable; }
    void setPoster(const QImage &poster);
    // The poster is drawn, rather than the player's picture.
    bool showsPoster() const;
    QMediaPlayer *player() const { return m_player; }

signals:
    // A click on the picture or the spinner, not on the controls.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showWhenLoaded();
    // Hands the file to the player once its tables are found to fit.
    void loadChecked();
    void showUnplayable();
    // Played or moved: the player's own picture shows from now on.
    void leavePoster();

    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QVideoWidget *m_video;
    QWidget *m_controls;
    QPushButton *m_playPause;
    QSlider *m_position;
    QByteArray m_path;
    bool m_playWhenShown;
    QImage m_poster;
    bool m_checking = false;
    bool m_unplayable = false;
    bool m_moved = false; // played or moved to a place: the player has a picture
    bool m_pressed = false;
};
