/*
 * Checks which URLs DriveLinks opens for a folder and for a search. A handler registered for https
 * collects them in a list, which the test compares, then clears before trying ids that must open
 * nothing.
 */
#include "google/drive_links.h"
#include "platform/ui_application.h"
#include "support/run_task.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace {
struct NoInhibitor final : SleepInhibitor {
    void acquire(const QString &) override {}
    void release() override {}
};

// Stands in for the desktop's handlers so nothing is really launched.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name for https URLs opened in this process. The destructor has to
    // unregister it, or a later URL would go to a dead object.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "handle"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void handle(const QUrl &url) { urls.append(url); }
};
} // namespace

TEST(DriveLinksTest, FoldersAndSearchesOpenInTheBrowserWhenNoDriveAppTakesThem)
{
    OpenedUrls desktop;
    UIApplication application(std::make_unique<NoInhibitor>());
    DriveLinks links(application, QUrl(QStringLiteral("https://drive.example.com")),
                     QUrl(QStringLiteral("googledrive://drive.example.com")));

    runTask(links.openFolder(QStringLiteral("1AbC_-9")));
    links.openSearch(QStringLiteral("Loomvale"));
    EXPECT_EQ(desktop.urls, (QList<QUrl>{QUrl(QStringLiteral("https://drive.example.com/drive/folders/1AbC_-9")),
                                         QUrl(QStringLiteral("https://drive.example.com/drive/search?q=Loomvale"))}));

    desktop.urls.clear();
    // The id becomes part of the URL's path, where ../search?q=x could lead to another page, so
    // such values are turned away whole.
    for (const QString &notAnId : {QStringLiteral("../search?q=x"), QStringLiteral("a b"), QString()})
        runTask(links.openFolder(notAnId));
    EXPECT_TRUE(desktop.urls.isEmpty());
}

#include "drive_links_test.moc"
