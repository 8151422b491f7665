#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// One row of the About sheet's link cards: what it says, its symbol, its
// object name (for tests and the gallery) and where a press leads. An empty
// address makes the row do nothing.
struct AboutLink {
    QString title;
    QString symbol;
    QString name;
    QUrl url;
};

struct AboutCard {
    QString title;
    QString symbol;
    QList<AboutLink> links;
};

// The About sheet's texts and links. The links are made only from the
// build's web-site address and contact address, and only as http(s) pages
// on the site or a plain "mailto:" link.
namespace AboutText {

inline const QString title = QStringLiteral("About");
inline const QString appName = QStringLiteral("Loomvale");
inline const QString closingNote =
    QStringLiteral("Loomvale does not store your photos. Images remain in your chosen storage destination.");

// "Legal" (terms, privacy, cookies) then "Support" (contact, FAQ, bug report;
// contact and bug report open the same e-mail link).
QList<AboutCard> cards(const QUrl &site, const QString &contactEmail);

} // namespace AboutText
