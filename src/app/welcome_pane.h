#pragma once

#include <QWidget>

class GoogleAuthService;
class QPushButton;
class QLabel;

// What the home pane shows until the main screen lands: the brand, and the
// Google sign-in while nobody is signed in.
class WelcomePane : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePane(GoogleAuthService &auth, QWidget *parent = nullptr);

private:
    void refresh();

    GoogleAuthService &m_auth;
    QLabel *m_message = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_signIn = nullptr;
};
