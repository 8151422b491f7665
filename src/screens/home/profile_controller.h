#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class FunctionClient;
class GoogleAuthService;
class Telemetry;
class UserDefaults;
class UsernameService;

// The profile sheet's flows: the signed-in user's details as the services
// publish them, the phone number kept on this computer for that user, and
// the deletion of the account with the backend.
//
// Nothing local changes unless the backend confirmed the deletion: a refused
// or failed call leaves the sign-in and every store as they were and says
// why. A confirmed one forgets this user's phone number and hands the rest
// to the host's sign-out, also when the sheet has closed meanwhile.
class ProfileController : public QObject {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        UsernameService &usernames;
        FunctionClient &functions;
        Telemetry &telemetry;
        UserDefaults &defaults;
        // The host's sign-out once the backend deleted the account; called
        // only while the session that asked is still the one signed in.
        std::function<void()> signOutAfterDeletion;
    };

    explicit ProfileController(Services services, QObject *parent = nullptr);

    std::optional<QString> username() const;
    std::optional<QString> email() const;
    bool appleMode() const;
    // None while nobody is signed in: then no username can be chosen and no
    // number kept.
    std::optional<QString> userId() const;

    QString phoneNumber() const { return m_phoneNumber; }
    // The field's text as typed; nothing is stored until `savePhoneNumber`.
    void setPhoneNumber(const QString &text);
    // Fills the field with the signed-in user's stored number (empty for
    // none). Runs at the start and whenever the user changes.
    void loadPhoneNumber();
    // Stores the trimmed number for the signed-in user (the field keeps what
    // was typed) and shows "Saved" for two seconds. Without a user nothing
    // is stored.
    void savePhoneNumber();
    bool phoneSaved() const { return m_phoneSaved; }

    bool deleting() const { return m_deleting; }
    std::optional<QString> deleteError() const { return m_deleteError; }
    // Asks the backend to delete the account; reports through `deleting`,
    // `deleteError` and, once confirmed, `accountDeleted`.
    QCoro::Task<> deleteAccount();

Q_SIGNALS:
    void changed();
    void accountDeleted();

private:
    void setDeletion(bool deleting, std::optional<QString> error);

    Services m_services;
    QString m_phoneNumber;
    bool m_phoneSaved = false;
    bool m_deleting = false;
    std::optional<QString> m_deleteError;
};
