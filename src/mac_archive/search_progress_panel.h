#pragma once

#include "kit/card_frame.h"

#include <QTimer>

class Clock;
class MacPhotoSearch;
class QLabel;
class QPushButton;

// What the screen shows while a search runs: a spinner, the phase's lines
// (folders being listed, or items being checked with a bar, the matches found
// so far and the time left), the time since the start, redrawn every second,
// and "Stop search", which Escape presses too.
class SearchProgressPanel : public CardFrame {
    Q_OBJECT
public:
    SearchProgressPanel(MacPhotoSearch &search, Clock &clock, QWidget *parent = nullptr);

    // Draws the lines again from the search; the screen calls it as the
    // search moves on, the panel's own timer once a second.
    void refresh();

signals:
    void stopRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    MacPhotoSearch &m_search;
    Clock &m_clock;
    QTimer m_tick;
    QWidget *m_spinner = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_listingNote = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_found = nullptr;
    QLabel *m_left = nullptr;
    QLabel *m_elapsed = nullptr;
    QPushButton *m_stop = nullptr;
};
