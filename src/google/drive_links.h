#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

class UIApplication;

// Shows a Drive folder or a Drive search to the user: in the Drive
// application when one takes its link scheme, else in the browser.
class DriveLinks {
public:
    DriveLinks(UIApplication &application, QUrl driveWebUrl, QUrl driveAppUrl);

    // Does nothing for text that isn't a Drive identifier, so nothing else
    // can be spliced into the link.
    QCoro::Task<> openFolder(QString folderId);
    void openSearch(const QString &text);

private:
    UIApplication &m_application;
    QUrl m_driveWebUrl;
    QUrl m_driveAppUrl;
};
