#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

class AccountSession;
class BetaGate;

// Whether the beta's kill switch pauses this copy: asked at start and at each
// change of session, for everyone but the administrators (nobody signed in
// included), who never see the paused screen so that they can switch the
// service back on. A failed read counts as on, so a network failure never
// pauses the program.
class PauseGate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pausedShown READ pausedShown NOTIFY pausedShownChanged)

public:
    struct Dependencies {
        AccountSession &session;
        BetaGate &gate;
        QSet<QString> adminEmails;
    };

    explicit PauseGate(Dependencies dependencies, QObject *parent = nullptr);

    bool pausedShown() const { return m_pausedShown; }

    // Starts a check for whoever is signed in now, superseding a running one.
    void followSession();
    QCoro::Task<> check();

Q_SIGNALS:
    void pausedShownChanged();

private:
    void setPausedShown(bool shown);

    AccountSession &m_session;
    BetaGate &m_gate;
    QSet<QString> m_adminEmails;
    quint64 m_checkRun = 0; // a newer check supersedes an older one
    bool m_pausedShown = false;
};
