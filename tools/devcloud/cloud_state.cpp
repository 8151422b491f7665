/*
 * Resolves a request's token to a grant and then a caller, and keeps the database tree in step
 * with its files. Commits and replacements change the tree first, then the files, under a lock the
 * caller already holds. Compaction takes that lock itself, so it must come after the handler
 * releases it.
 */
#include "cloud_state.h"

#include "database_keys.h"

#include <httplib.h>

namespace {

QString bearerToken(const httplib::Request &request)
{
    const QString header = QString::fromStdString(request.get_header_value("Authorization"));
    // "Bearer " is seven characters, hence mid(7); a bare "Bearer " gives an empty token without
    // trying the parameter.
    if (header.startsWith(QStringLiteral("Bearer "), Qt::CaseInsensitive))
        return header.mid(7).trimmed();
    return QString::fromStdString(request.get_param_value("access_token"));
}

} // namespace

bool CloudState::carriesCredential(const httplib::Request &request)
{
    // Tests presence only, so an expired token still counts.
    return request.has_header("Authorization") || request.has_param("access_token");
}

std::optional<Grant> CloudState::grantOf(const httplib::Request &request) const
{
    const QString token = bearerToken(request);
    if (token.isEmpty())
        return std::nullopt;
    return credentials.grantFor(token);
}

Caller CloudState::callerOf(const std::optional<Grant> &grant) const
{
    if (!grant)
        return {};
    return {true, grant->account.uid, grant->account.email,
            adminEmails.contains(grant->account.email.toLower())};
}

QSet<QString> CloudState::driveOwnersOfKey(const QString &key) const
{
    QSet<QString> owners;
    // Different ids may share a safe key, so every match contributes its owner.
    for (const DriveFile *file : drive.files([&key](const DriveFile &f) { return DatabaseKeys::safeKey(f.id) == key; }))
        owners.insert(file->ownerUid);
    return owners;
}

void CloudState::commit(const QList<TreeWrite> &writes, const QByteArray &journalLine)
{
    for (const TreeWrite &write : writes)
        database.apply(write);
    databaseFiles.append(journalLine);
}

void CloudState::replaceDatabase(const QJsonValue &root)
{
    database.replaceRoot(root);
    databaseFiles.replace(database.root());
}

void CloudState::compactIfDue()
{
    std::optional<DatabaseFiles::Snapshot> snapshot;
    {
        std::scoped_lock lock(mutex);
        snapshot = databaseFiles.beginCompaction(database.root());
    }
    // Runs outside the lock, so other requests need not wait for it.
    if (snapshot)
        databaseFiles.finishCompaction(*snapshot);
}
