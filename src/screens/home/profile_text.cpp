/*
 * Turns the profile's optional values into display texts and holds the rules for storing the phone
 * number and for reading the backend's deletion reply. The functions keep no state, so the same
 * input gives the same answer.
 */
#include "screens/home/profile_text.h"

#include "platform/horizontal_trim.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ProfileText {

QString headerName(const std::optional<QString> &username)
{
    return username ? QStringLiteral("@") + *username : noUsername;
}

QString usernameValue(const std::optional<QString> &username)
{
    return username ? QStringLiteral("@") + *username : usernameNotSet;
}

QString usernameAction(const std::optional<QString> &username)
{
    return username ? QStringLiteral("Change") : QStringLiteral("Set Username");
}

QString emailValue(const std::optional<QString> &email)
{
    return email.value_or(notSignedIn);
}

QString signInKind(bool appleMode)
{
    return appleMode ? QStringLiteral("From Apple") : QStringLiteral("From Google");
}

bool offersSave(const QString &phoneField)
{
    // A field holding only two spaces still offers "Save", and `storedPhoneNumber` then yields an
    // empty string, so blanks can overwrite an old number.
    return !phoneField.isEmpty();
}

QString storedPhoneNumber(const QString &phoneField)
{
    return trimmedHorizontal(phoneField);
}

QString phoneNumberKey(const QString &uid)
{
    return QStringLiteral("Tavrin_PhoneNumber_") + uid;
}

bool deletionConfirmed(int status, const QByteArray &body)
{
    if (status != 200)
        return false;
    // Malformed JSON gives a null document, which fails the object check below.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    const QJsonValue ok = document.object().value(QStringLiteral("ok"));
    // A missing "ok", the number 1 and the string "true" all fail the type check, so none of them
    // counts as a confirmation.
    return ok.isBool() && ok.toBool();
}

} // namespace ProfileText
