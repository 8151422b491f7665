#pragma once

#include <QWidget>

class ArchiveSeatsController;
class FillButton;
class QLabel;
class QProgressBar;

// The owner's "Contributor Seats" card: "Checking seats…" until the count
// is in, then "3 of 10 seats used" over a bar (both red once no seat is
// left) and the note on when a seat is taken; below, "Request More Seats",
// its progress and its outcome. It counts afresh each time it is shown.
class ArchiveSeatsCard : public QWidget {
    Q_OBJECT
public:
    ArchiveSeatsCard(ArchiveSeatsController &controller, QWidget *parent = nullptr);

    // The archive's folder decides whether a request can be sent at all.
    void setCanRequest(bool canRequest);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSeats();
    void showRequest();

    ArchiveSeatsController &m_controller;
    bool m_canRequest = true;
    QWidget *m_checking = nullptr;
    QWidget *m_counted = nullptr;
    QLabel *m_line = nullptr;
    QProgressBar *m_bar = nullptr;
    FillButton *m_request = nullptr;
    QLabel *m_requestNote = nullptr;
    QWidget *m_sent = nullptr;
};
