#include "screens/home/about_text.h"

#include "platform/web_address.h"

#include <QRegularExpression>

namespace AboutText {

QUrl sitePage(const QUrl &site, const QString &path)
{
    if (!isWebAddress(site))
        return {};
    QUrl page = site;
    QString base = site.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    page.setPath(base + path);
    return page;
}

QUrl mailLink(const QString &address)
{
    // One local part and one host, with nothing that would start a query,
    // a fragment, a second address or a path.
    static const QRegularExpression mailbox(QStringLiteral(R"(^[^@\s?#&,;:/<>"]+@[^@\s?#&,;:/<>"]+$)"));
    if (!mailbox.match(address).hasMatch())
        return {};
    return QUrl(QStringLiteral("mailto:") + address, QUrl::StrictMode);
}

QList<AboutCard> cards(const QUrl &site, const QString &contactEmail)
{
    const QUrl mail = mailLink(contactEmail);
    return {
        {QStringLiteral("Legal"),
         QStringLiteral("doc.text.fill"),
         {
             {QStringLiteral("Terms & Conditions"), QStringLiteral("doc.plaintext"), QStringLiteral("aboutTerms"),
              sitePage(site, QStringLiteral("/terms"))},
             {QStringLiteral("Privacy Policy"), QStringLiteral("lock.shield"), QStringLiteral("aboutPrivacy"),
              sitePage(site, QStringLiteral("/privacy"))},
             {QStringLiteral("Cookie Policy"), QStringLiteral("hand.raised"), QStringLiteral("aboutCookies"),
              sitePage(site, QStringLiteral("/cookies"))},
         }},
        {QStringLiteral("Support"),
         QStringLiteral("bubble.left.and.bubble.right.fill"),
         {
             {QStringLiteral("Contact Us"), QStringLiteral("envelope"), QStringLiteral("aboutContact"), mail},
             {QStringLiteral("FAQ"), QStringLiteral("questionmark.circle"), QStringLiteral("aboutFaq"),
              sitePage(site, QStringLiteral("/faq"))},
             {QStringLiteral("Report a Bug"), QStringLiteral("ant"), QStringLiteral("aboutBug"), mail},
         }},
    };
}

} // namespace AboutText
