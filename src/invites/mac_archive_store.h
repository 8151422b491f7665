#pragma once

#include "model/mac_archive.h"
#include "platform/function_client.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

struct AppConfig;
class DatabaseClient;
class HttpClient;

// What the desktop search needs of the backend beyond the local archive lists:
// the archives featured on the web site with the paths of their pages, the
// address of an archive's page, and an archive's live events read from its
// invite record. Never writes, and every failure is quiet: reads that fail
// give an empty or absent answer.
class MacArchiveStore : public QObject {
    Q_OBJECT
    // Upper-case invite code → path of the archive's page on the web site.
    Q_PROPERTY(QHash<QString, QString> featuredPaths READ featuredPaths NOTIFY featuredPathsChanged)
public:
    // `database` carries the signed-in user's credential; the featured list is
    // public and fetched without one.
    MacArchiveStore(HttpClient &http, DatabaseClient &database, const AppConfig &config, QObject *parent = nullptr);

    QHash<QString, QString> featuredPaths() const { return m_featuredPaths; }

    // Fetches the featured list into featuredPaths; the window does this once.
    QCoro::Task<> loadFeaturedPaths();
    // The featured list as the backend gives it; empty on any failure.
    QCoro::Task<QHash<QString, QString>> fetchFeaturedPaths();

    // The archive's featured page on the web site, else its join page; nothing
    // when the archive has no code that is an invite code.
    std::optional<QUrl> pageUrl(const MacArchive &archive) const;

    // The enabled events of the archive's invite record, in stored order.
    // Nothing when no usable answer came: an empty code or one that isn't an
    // invite code (nothing is sent), a failed request, a status other than
    // 200, a missing record or one that isn't an object.
    QCoro::Task<std::optional<QList<MacEvent>>> events(QString inviteCode);

signals:
    void featuredPathsChanged();

private:
    void setFeaturedPaths(const QHash<QString, QString> &paths);
    std::optional<QUrl> featuredPageUrl(const QString &path) const;

    DatabaseClient &m_database;
    const AppConfig &m_config;
    FunctionClient m_functions; // without a token: the featured list is public
    QHash<QString, QString> m_featuredPaths;
};
