/*
 * Finds the archives a user still has to confirm, words the sentence that names them, and keeps
 * the agreements in the user defaults. archivesToConfirm asks through a function it is given, so
 * it doesn't depend on where agreements are kept; hasAgreed can answer for it once a user is
 * chosen.
 */
#include "screens/upload/trust_statement.h"

#include "kit/others_text.h"
#include "platform/user_defaults.h"
#include "send/upload_manager.h"
#include "send/upload_selection.h"

namespace TrustStatement {

QList<Archive> archivesToConfirm(const QList<Archive> &destinations, const std::function<bool(const QUuid &)> &agreed)
{
    QList<Archive> unconfirmed;
    for (const Archive &archive : destinations) {
        if (!archive.isOwner && !agreed(archive.id))
            unconfirmed.append(archive);
    }
    return unconfirmed;
}

QString names(const QList<Archive> &archives)
{
    QStringList list;
    for (const Archive &archive : archives)
        list.append(shownName(archive.name));
    return UploadManager::naturalList(list);
}

QString checkboxHtml(const QList<Archive> &archives)
{
    // The joined names are escaped before the bold tags go round them; escaping the finished
    // sentence would show the tags as text.
    return QStringLiteral("I understand my images can't be un-sent, and I trust <b>") + names(archives).toHtmlEscaped()
        + QStringLiteral("</b>.");
}

QString checkboxToolTip(const QList<Archive> &archives)
{
    QStringList whole;
    bool cut = false;
    for (const Archive &archive : archives) {
        whole.append(isolatedText(archive.name));
        // One shortened name is enough for the tip to list all the names in full.
        cut = cut || shownNameCuts(archive.name);
    }
    return cut ? plainToolTip(UploadManager::naturalList(whole)) : QString();
}

} // namespace TrustStatement

TrustFlags::TrustFlags(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

QString TrustFlags::key(const QUuid &archiveId, const QString &user)
{
    return keyPrefix + UploadSelection::archiveKey(archiveId) + u'_' + user;
}

bool TrustFlags::hasAgreed(const QUuid &archiveId, const QString &user) const
{
    // No stored value counts as not agreed.
    return m_defaults.boolean(key(archiveId, user)).value_or(false);
}

void TrustFlags::markAgreed(const QUuid &archiveId, const QString &user)
{
    m_defaults.setBoolean(key(archiveId, user), true);
}
