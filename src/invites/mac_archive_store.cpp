#include "invites/mac_archive_store.h"

#include "invites/invite_codes.h"
#include "invites/invites_log.h"
#include "model/json_fields.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/database_path.h"
#include "platform/request_log_text.h"
#include "platform/web_address.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <chrono>

using JsonFields::typed;

namespace {
const QString kFeaturedSummary = QStringLiteral("featuredSummary");
// The search screen waits on this read, so it gives up sooner than other reads.
constexpr std::chrono::seconds kRecordReadTimeout(30);

QHash<QString, QString> featuredPathsFrom(const std::optional<QJsonValue> &body)
{
    QHash<QString, QString> paths;
    const QJsonValue races = body && body->isObject() ? body->toObject().value(QStringLiteral("races")) : QJsonValue();
    if (!races.isArray())
        return paths;
    for (const QJsonValue &entry : races.toArray()) {
        // One entry that isn't a record makes the whole answer unusable.
        if (!entry.isObject())
            return {};
        const std::optional<QString> code = typed<QString>(entry.toObject().value(QStringLiteral("code")));
        const std::optional<QString> path = typed<QString>(entry.toObject().value(QStringLiteral("path")));
        if (code && path && path->startsWith(u'/'))
            paths.insert(code->toUpper(), *path);
    }
    return paths;
}
} // namespace

MacArchiveStore::MacArchiveStore(HttpClient &http, DatabaseClient &database, const AppConfig &config, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_config(config)
    , m_functions(http, config.functionsUrl)
{
}

QCoro::Task<> MacArchiveStore::loadFeaturedPaths()
{
    const QPointer<MacArchiveStore> self(this);
    const QHash<QString, QString> paths = co_await fetchFeaturedPaths();
    if (self)
        setFeaturedPaths(paths);
}

QCoro::Task<QHash<QString, QString>> MacArchiveStore::fetchFeaturedPaths()
{
    if (!isWebAddress(m_config.functionsUrl))
        co_return QHash<QString, QString>();
    // The status is not looked at: whatever body came is judged by its shape.
    const HttpResponse response = co_await m_functions.fetch(kFeaturedSummary);
    if (!response.isSuccess())
        qCInfo(lcInvites).noquote() << requestLogText("GET", m_functions.urlFor(kFeaturedSummary)) << "failed:"
                                    << response.status;
    co_return featuredPathsFrom(response.status == 0 ? std::nullopt : response.json());
}

std::optional<QUrl> MacArchiveStore::pageUrl(const MacArchive &archive) const
{
    const QString code = archive.inviteCode.value_or(QString()).toUpper();
    if (!SegmentGrammar::isInviteCode(code))
        return std::nullopt;
    if (const auto featured = m_featuredPaths.constFind(code); featured != m_featuredPaths.cend()) {
        if (std::optional<QUrl> page = featuredPageUrl(*featured))
            return page;
    }
    const QUrl join = appendEncodedPath(m_config.webAppUrl, "join/" + QUrl::toPercentEncoding(code));
    return isWebAddress(join) ? std::optional(join) : std::nullopt;
}

std::optional<QUrl> MacArchiveStore::featuredPageUrl(const QString &path) const
{
    // The path comes from the backend: whatever it holds, only a secure page
    // of the site itself is given out to be opened.
    const QUrl site = m_config.siteUrl;
    const QUrl page(site.toString(QUrl::FullyEncoded) + path);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty()
        || page.host() != site.host() || page.port() != site.port())
        return std::nullopt;
    return page;
}

QCoro::Task<std::optional<QList<MacEvent>>> MacArchiveStore::events(QString inviteCode)
{
    const DatabasePath path =
        DatabasePath(QStringLiteral("invites")).child(InviteCodes::normalized(inviteCode), SegmentGrammar::isInviteCode);
    if (!path.isValid())
        co_return std::nullopt;
    DatabaseReadOptions options;
    options.timeout = kRecordReadTimeout;
    const DatabaseReply reply = co_await m_database.get(path, options);
    logIfFailed(m_database, "GET", path, reply);
    // Only a plain 200 carries the record; other 2xx answers hold none.
    if (reply.status != 200 || !reply.value.isObject())
        co_return std::nullopt;
    co_return MacEvent::enabledEventsOf(reply.value.toObject());
}

void MacArchiveStore::setFeaturedPaths(const QHash<QString, QString> &paths)
{
    if (paths == m_featuredPaths)
        return;
    m_featuredPaths = paths;
    emit featuredPathsChanged();
}
