#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The profile sheet's texts and the small rules behind what it shows.
namespace ProfileText {

inline const QString title = QStringLiteral("Profile");
inline const QString noUsername = QStringLiteral("No username set");
inline const QString usernameLabel = QStringLiteral("Username");
inline const QString usernameNotSet = QStringLiteral("Not set");
inline const QString usernameNote = QStringLiteral("Your username lets friends find you on Loomvale.");
inline const QString phoneLabel = QStringLiteral("Phone Number");
inline const QString phonePlaceholder = QStringLiteral("e.g. +1 555 867 5309");
inline const QString save = QStringLiteral("Save");
inline const QString saved = QStringLiteral("Saved");
inline const QString phoneNote = QStringLiteral(
    "Used for scan reminders and future two-factor authentication. Never shared without your permission.");
inline const QString emailLabel = QStringLiteral("Email");
inline const QString notSignedIn = QStringLiteral("Not signed in");
inline const QString deleteLabel = QStringLiteral("Delete my account");
inline const QString deleteNote = QStringLiteral(
    "Removes your Loomvale account. Your photos and folders in your own Google Drive stay exactly where they are.");
inline const QString deleting = QStringLiteral("Deleting your account…");
inline const QString confirmTitle = QStringLiteral("Delete your account?");
inline const QString confirmMessage = QStringLiteral(
    "Archives you own will go dark on Loomvale: their pages and invite codes stop working. Your photos, folders, "
    "and galleries in your own Google Drive and Google Photos stay exactly where they are. Photos you gave to "
    "other people's archives stay with those archives. We keep a record of your archives in case you come back.");
inline const QString confirmDelete = QStringLiteral("Delete my account");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString signInAgain =
    QStringLiteral("Your account wasn't deleted. Sign in again, then try once more.");
inline const QString checkConnection =
    QStringLiteral("Your account wasn't deleted. Check your connection and try again.");

// "@name", or "No username set" in the header.
QString headerName(const std::optional<QString> &username);
// "@name", or "Not set" in the username box.
QString usernameValue(const std::optional<QString> &username);
// "Change" once a username is set, "Set Username" before.
QString usernameAction(const std::optional<QString> &username);
// The address, or "Not signed in".
QString emailValue(const std::optional<QString> &email);
// "From Apple" or "From Google"; shown beside the address, or its absence.
QString signInKind(bool appleMode);
// "Save" shows while the field holds anything, blanks included.
bool offersSave(const QString &phoneField);
// The number as stored: spaces and tabs trimmed from both ends, nothing else.
QString storedPhoneNumber(const QString &phoneField);
// Where the number is kept: one entry per user, so a number typed by one
// account never shows in another's profile on the same computer.
QString phoneNumberKey(const QString &uid);
// The backend deleted the account only when it answered 200 with a JSON
// object whose "ok" is the Boolean true; anything else is a failure.
bool deletionConfirmed(int status, const QByteArray &body);

} // namespace ProfileText
