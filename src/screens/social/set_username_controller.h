#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <optional>

class UsernameService;

// The username screen's state and flows. Every change of the field is
// lower-cased and checked against the username form at once; only a name of
// the right form is looked up, after a pause without typing, so a burst of
// typing sends one look-up and a name that breaks the form sends nothing (no
// look-up, no claim). A newer change drops the answer of an older look-up.
// The claim goes through UsernameService, which writes everything.
class SetUsernameController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds checkPause{500};

    explicit SetUsernameController(UsernameService &usernames, std::chrono::milliseconds pause = checkPause,
                                   QObject *parent = nullptr);

    const UsernameService &usernames() const { return m_usernames; }
    QString input() const { return m_input; }
    std::optional<QString> validationMessage() const { return m_validationMessage; }
    std::optional<bool> isAvailable() const { return m_isAvailable; }
    bool isClaiming() const { return m_isClaiming; }
    std::optional<QString> claimError() const { return m_claimError; }
    bool canClaim() const;
    // A look-up waits for the pause to end.
    bool checkPending() const { return m_pause.isActive(); }

    // On showing: the field starts with the user's current name, if any.
    void start();
    // The field's text as typed; input() is its lower-cased form.
    void setInput(const QString &typed);
    // Claims the name in the field; nothing while it can't be claimed.
    QCoro::Task<> claim();
    // "Skip for Now": nothing is stored or sent.
    void skip();

Q_SIGNALS:
    void stateChanged();
    // A claim went through, or the user skipped: the host's completion runs
    // and the sheet closes.
    void completed();

private:
    QCoro::Task<> checkAvailability(quint64 generation);

    UsernameService &m_usernames;
    QTimer m_pause;
    quint64 m_generation = 0;
    QString m_input;
    std::optional<QString> m_validationMessage;
    std::optional<bool> m_isAvailable;
    bool m_isClaiming = false;
    std::optional<QString> m_claimError;
};
