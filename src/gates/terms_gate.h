#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

class AccountSession;
class LVBlockList;
class SafetyCalls;
class UserDefaults;

// Whether the signed-in user still has to accept the current terms, and
// the acceptance itself. Each user's accepted version is kept under a key of
// their own, written only once the backend said the terms are accepted, so
// later starts of that user ask nothing. Every check also refreshes the
// block list (or empties it when nobody is signed in): the gate is the one
// place that keeps it current.
//
// A check or acceptance acts for the user signed in when it began and drops
// its result once the session changed, so one account's answer never lands
// under another's key or on another's screen.
class TermsGate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool consentShown READ consentShown NOTIFY consentShownChanged)
    Q_PROPERTY(bool agreeing READ agreeing NOTIFY agreeingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    struct Dependencies {
        AccountSession &session;
        SafetyCalls &safety;
        LVBlockList &blocks;
        UserDefaults &defaults;
        QString termsVersion;
    };

    static inline const QString keyPrefix = QStringLiteral("LV_TermsAccepted_");
    static QString termsKey(const QString &uid) { return keyPrefix + uid; }

    explicit TermsGate(Dependencies dependencies, QObject *parent = nullptr);

    // The consent screen is wanted: the last check ended without acceptance
    // and that user is still signed in.
    bool consentShown() const { return m_consentShown; }
    bool agreeing() const { return m_agreeing; }
    // The last acceptance didn't go through.
    bool failed() const { return m_failed; }
    // A check for the current session has not settled yet: whether the
    // consent screen is wanted is not known.
    bool checking() const { return m_checking; }

    // Starts a check for whoever is signed in now, superseding a running one;
    // called at each change of session. The screen keeps what it shows until
    // the check has its answer, so the program is usable meanwhile.
    void followSession();
    // One check: a stored key for the current version settles it without a
    // call; otherwise the backend's "termsStatus" decides.
    QCoro::Task<> checkTerms();
    // "Agree and continue": one acceptance at a time.
    QCoro::Task<> acceptTerms();
    // "Sign out": the consent screen goes at once, and whoever handles the
    // window's commands signs the user out.
    void signOut();

Q_SIGNALS:
    void consentShownChanged();
    void agreeingChanged();
    void failedChanged();
    void checkingChanged();
    void signOutRequested();

private:
    void setConsentShown(bool shown);
    void setAgreeing(bool agreeing);
    void setFailed(bool failed);
    void setChecking(bool checking);
    void acceptedBy(const QString &uid);

    AccountSession &m_session;
    SafetyCalls &m_safety;
    LVBlockList &m_blocks;
    UserDefaults &m_defaults;
    QString m_termsVersion;
    quint64 m_checkRun = 0; // a newer check supersedes an older one
    bool m_consentShown = false;
    bool m_agreeing = false;
    bool m_failed = false;
    bool m_checking = false;
};
