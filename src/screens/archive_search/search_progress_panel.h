#pragma once

#include "kit/card_frame.h"
#include "search/search_phase.h"

#include <QDateTime>
#include <QTimer>

#include <optional>

class Clock;
class QLabel;
class QPushButton;

// What the screen shows while a search runs: a spinner, the phase's lines
// (folders being listed, or items being checked with a bar, the matches found
// so far and the time left), the time since the start, redrawn every second,
// and "Stop search", which Escape presses too. Shows what the screen hands
// it from its search.
class SearchProgressPanel : public CardFrame {
    Q_OBJECT
public:
    struct Progress {
        SearchPhase phase;
        int foundSoFar = 0;
        std::optional<double> secondsLeft;
        std::optional<QDateTime> startedAt;
    };

    explicit SearchProgressPanel(Clock &clock, QWidget *parent = nullptr);

    void setProgress(const Progress &progress);

signals:
    void stopRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    Progress m_state;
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
