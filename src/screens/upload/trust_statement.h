#pragma once

#include "model/archive.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class UserDefaults;

// The one-time statement a contributor agrees to before sending into an
// archive someone else owns: whom it names and how its sentence is written.
namespace TrustStatement {

// Every archive the upload goes to that the user doesn't own and hasn't
// confirmed yet, in destination order.
QList<Archive> archivesToConfirm(const QList<Archive> &destinations, const std::function<bool(const QUuid &)> &agreed);
// "A", "A and B", "A, B, and C".
QString names(const QList<Archive> &archives);
// The checkbox sentence as rich text. Archive names are written by their
// owners, so they are escaped: only the sentence's own bold is markup, and
// a name can't add links or formatting.
QString checkboxHtml(const QList<Archive> &archives);
// The whole names, as a plain tool tip, when the sentence cut any; none otherwise.
QString checkboxToolTip(const QList<Archive> &archives);

} // namespace TrustStatement

// Who agreed to the statement for which archive, kept in the user defaults
// under "tavrin_disclaimer_agreed_<ARCHIVE UUID>_<user>". Keyed by user, so
// one account's agreement never stands in for another's on this computer;
// nothing clears it.
class TrustFlags {
public:
    static inline const QString keyPrefix = QStringLiteral("tavrin_disclaimer_agreed_");

    explicit TrustFlags(UserDefaults &defaults);

    bool hasAgreed(const QUuid &archiveId, const QString &user) const;
    void markAgreed(const QUuid &archiveId, const QString &user);

    static QString key(const QUuid &archiveId, const QString &user);

private:
    UserDefaults &m_defaults;
};
