/*
 * Chooses the username screen's status, titles and labels from plain values, keeping no state, so
 * the controller and the view apply the same rules.
 */
#include "screens/social/username_screen_text.h"

#include "kit/others_text.h"

namespace UsernameScreenText {

StatusLine statusLine(bool serviceChecking, const std::optional<QString> &validationMessage,
                      std::optional<bool> isAvailable)
{
    // The order matters: a running check hides an older answer, and a form message wins over
    // availability. With no check and no message, an empty answer gives none, true gives available
    // and false gives taken.
    if (serviceChecking)
        return StatusLine::checking;
    if (validationMessage)
        return StatusLine::invalid;
    if (!isAvailable)
        return StatusLine::none;
    return *isAvailable ? StatusLine::available : StatusLine::taken;
}

bool canClaim(const QString &input, const std::optional<QString> &validationMessage, std::optional<bool> isAvailable,
              bool isClaiming)
{
    // An empty optional doesn't equal true, so a name not yet looked up can't be claimed.
    return !input.isEmpty() && !validationMessage && isAvailable == true && !isClaiming;
}

QString title(const std::optional<QString> &currentUsername)
{
    return currentUsername ? QStringLiteral("Change Username") : QStringLiteral("Pick a Username");
}

QString subtitle(const std::optional<QString> &currentUsername)
{
    if (currentUsername)
        return QStringLiteral("Your current username is @") + shownName(*currentUsername);
    return QStringLiteral("This is how friends will find you on Loomvale.\nYou can change it later.");
}

QString availableText(const QString &input)
{
    return u'@' + input + QStringLiteral(" is available!");
}

QString takenText(const QString &input)
{
    return u'@' + input + QStringLiteral(" is taken");
}

QString claimLabel(const QString &input)
{
    return QStringLiteral("Claim @") + input;
}

} // namespace UsernameScreenText
