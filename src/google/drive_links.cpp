#include "google/drive_links.h"

#include "google/drive_query.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"

DriveLinks::DriveLinks(UIApplication &application, QUrl driveWebUrl, QUrl driveAppUrl)
    : m_application(application)
    , m_driveWebUrl(std::move(driveWebUrl))
    , m_driveAppUrl(std::move(driveAppUrl))
{
}

QCoro::Task<> DriveLinks::openFolder(QString folderId)
{
    if (!DriveQuery::isDriveId(folderId))
        co_return;
    const QUrl webLink = appendEncodedPath(m_driveWebUrl, "drive/folders/" + folderId.toLatin1());
    if (!webLink.isValid())
        co_return;
    UIApplication::OpenOptions universalOnly;
    universalOnly.insert(UIApplication::OpenExternalURLOptionsKey::universalLinksOnly(), true);
    bool opened = false;
    m_application.open(webLink, universalOnly, [&opened](bool result) { opened = result; });
    if (opened)
        co_return;
    const QUrl appLink = appendEncodedPath(m_driveAppUrl, "folders/" + folderId.toLatin1());
    const bool appTakesIt = appLink.isValid() && co_await m_application.canOpenURL(appLink);
    m_application.open(appTakesIt ? appLink : webLink);
}

void DriveLinks::openSearch(const QString &text)
{
    QUrl link = appendEncodedPath(m_driveWebUrl, "drive/search");
    link.setQuery(QStringLiteral("q=") + text);
    if (!link.isValid())
        return;
    UIApplication::OpenOptions universalOnly;
    universalOnly.insert(UIApplication::OpenExternalURLOptionsKey::universalLinksOnly(), true);
    m_application.open(link, universalOnly, [this, link](bool opened) {
        if (!opened)
            m_application.open(link);
    });
}
