#pragma once

#include <QWidget>

class FillButton;
class HomeController;
class InvitationCard;
class QLabel;
class QLineEdit;
class UpdateBanner;

// The "LOOMVALE" title of the landing and of the signed-in page's header.
QLabel *loomvaleTitle(qreal size, qreal spacing, const QColor &color);

// What a signed-out user sees, on the dark ground: the update banner, the
// brand, the invitation a link or a typed code left pending, the Google
// sign-in, the invite-code entry (only while nothing is pending) and the last
// sign-in failure. The code field keeps what was typed.
class HomeLanding : public QWidget {
    Q_OBJECT
public:
    explicit HomeLanding(HomeController &controller, QWidget *parent = nullptr);

Q_SIGNALS:
    // The update banner was pressed; the host asks before the page opens.
    void updateChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildCodeEntry();
    void refresh();
    void refreshContinue();
    void continueWithCode();

    HomeController &m_controller;
    UpdateBanner *m_update = nullptr;
    InvitationCard *m_invitation = nullptr;
    FillButton *m_signIn = nullptr;
    QWidget *m_codeEntry = nullptr;
    QLineEdit *m_codeField = nullptr;
    FillButton *m_continue = nullptr;
    QLabel *m_error = nullptr;
};
