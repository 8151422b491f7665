/*
 * Builds the link cards as plain data, resolving each address through OutsideLinks from the two
 * settings passed in. Nothing is cached, so a call with other settings gives other links, while
 * titles, symbols and object names stay fixed.
 */
#include "screens/home/about_text.h"

#include "platform/outside_links.h"

namespace AboutText {

QList<AboutCard> cards(const QUrl &site, const QString &contactEmail)
{
    // Made once and shared by "Contact Us" and "Report a Bug", so both rows lead to the same
    // place. If it is empty, both rows stay visible but do nothing when pressed.
    const QUrl mail = OutsideLinks::mailLink(contactEmail);
    return {
        {QStringLiteral("Legal"),
         QStringLiteral("doc.text.fill"),
         {
             {QStringLiteral("Terms & Conditions"), QStringLiteral("doc.plaintext"), QStringLiteral("aboutTerms"),
              OutsideLinks::sitePage(site, QStringLiteral("/terms"))},
             {QStringLiteral("Privacy Policy"), QStringLiteral("lock.shield"), QStringLiteral("aboutPrivacy"),
              OutsideLinks::sitePage(site, QStringLiteral("/privacy"))},
             {QStringLiteral("Cookie Policy"), QStringLiteral("hand.raised"), QStringLiteral("aboutCookies"),
              OutsideLinks::sitePage(site, QStringLiteral("/cookies"))},
         }},
        {QStringLiteral("Support"),
         QStringLiteral("bubble.left.and.bubble.right.fill"),
         {
             {QStringLiteral("Contact Us"), QStringLiteral("envelope"), QStringLiteral("aboutContact"), mail},
             {QStringLiteral("FAQ"), QStringLiteral("questionmark.circle"), QStringLiteral("aboutFaq"),
              OutsideLinks::sitePage(site, QStringLiteral("/faq"))},
             {QStringLiteral("Report a Bug"), QStringLiteral("ant"), QStringLiteral("aboutBug"), mail},
         }},
    };
}

} // namespace AboutText
