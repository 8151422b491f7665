#pragma once

#include <QString>

#include <optional>

// The words of the username screen and the rules that choose among them.
namespace UsernameScreenText {

// What the line under the field shows, the first that applies: the service
// is checking, the name breaks the form, no answer yet, free, taken.
enum class StatusLine { checking, invalid, none, available, taken };
StatusLine statusLine(bool serviceChecking, const std::optional<QString> &validationMessage,
                      std::optional<bool> isAvailable);

// The claim button can run: a name of the right form that the last check
// found free, and no claim on its way.
bool canClaim(const QString &input, const std::optional<QString> &validationMessage, std::optional<bool> isAvailable,
              bool isClaiming);

// "Change Username" for a user who has one, else "Pick a Username".
QString title(const std::optional<QString> &currentUsername);
// "Your current username is @…", else the two lines for a first name.
QString subtitle(const std::optional<QString> &currentUsername);
// "@alice is available!", "@alice is taken", "Claim @alice".
QString availableText(const QString &input);
QString takenText(const QString &input);
QString claimLabel(const QString &input);

inline const QString checking = QStringLiteral("Checking availability...");
inline const QString placeholder = QStringLiteral("username");
inline const QString hint = QStringLiteral("Letters, numbers, underscores, and periods. Up to 30 characters.");
inline const QString claimFailed = QStringLiteral("Couldn't claim that username. Try another.");
inline const QString skip = QStringLiteral("Skip for Now");
inline const QString cancel = QStringLiteral("Cancel");

} // namespace UsernameScreenText
