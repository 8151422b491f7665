#pragma once

#include <QUrl>
#include <QWidget>

class ActivitySpinner;
class FillButton;
class QLabel;
class QPushButton;
class TermsGate;
class UIApplication;

// What the consent screen takes from its host: the gate it shows and the
// pages its links open.
struct ConsentServices {
    TermsGate &gate;
    UIApplication &application;
    QUrl termsUrl;
    QUrl privacyUrl;
};

// The full-window consent screen: the terms and privacy links, "Agree and
// continue" (Return runs it while it can run) and "Sign out". It shows the
// gate's state and forwards the clicks.
class ConsentScreen : public QWidget {
    Q_OBJECT
public:
    explicit ConsentScreen(ConsentServices services, QWidget *parent = nullptr);

    // Puts the keyboard on "Agree and continue", so the screen holds the focus
    // the disabled content gave up.
    void focusMainAction();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showState();
    void openPage(const QUrl &url);

    ConsentServices m_services;
    QLabel *m_failed = nullptr;
    FillButton *m_agree = nullptr;
    ActivitySpinner *m_spinner = nullptr;
};
