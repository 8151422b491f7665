#include "platform/ui_application.h"
#include "platform/ui_toolkit.h"

#include "support/run_task.h"
#include "support/test_paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
struct RecordingInhibitor final : SleepInhibitor {
    int *acquired;
    int *released;
    RecordingInhibitor(int *a, int *r) : acquired(a), released(r) {}
    void acquire(const QString &) override { ++*acquired; }
    void release() override { ++*released; }
};

// Stands in for the desktop's URL handlers so nothing is really launched.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        for (const char *scheme : {"http", "https", "mailto", "loomvale", "file", "googledrive"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "handle");
    }
    ~OpenedUrls() override
    {
        for (const char *scheme : {"http", "https", "mailto", "loomvale", "file", "googledrive"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void handle(const QUrl &url) { urls.append(url); }
};
} // namespace

TEST(UIApplication, KeepsAwakeUntilTheLastHolderEnds)
{
    int acquired = 0, released = 0;
    UIApplication application(std::make_unique<RecordingInhibitor>(&acquired, &released));

    const UIBackgroundTaskIdentifier scan = application.beginBackgroundTask();
    const UIBackgroundTaskIdentifier upload = application.beginBackgroundTask();
    EXPECT_EQ(scan.raw, 1);
    EXPECT_EQ(upload.raw, 2);
    EXPECT_EQ(acquired, 1);

    application.endBackgroundTask(scan);
    EXPECT_TRUE(application.isKeepingAwake());
    EXPECT_EQ(released, 0);
    application.endBackgroundTask(scan); // a second end of the same holder changes nothing
    application.endBackgroundTask(UIBackgroundTaskIdentifier::invalid());
    EXPECT_TRUE(application.isKeepingAwake());

    application.endBackgroundTask(upload);
    EXPECT_FALSE(application.isKeepingAwake());
    EXPECT_EQ(released, 1);

    EXPECT_EQ(application.beginBackgroundTask().raw, 3);
    EXPECT_EQ(acquired, 2);
}

TEST(UIApplication, OpensOnlyAllowedSchemesAndHonoursUniversalLinksOnly)
{
    OpenedUrls desktop;
    UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    const UIApplication::OpenOptions universalOnly{{UIApplication::OpenExternalURLOptionsKey::universalLinksOnly(), true}};
    struct Case {
        const char *url;
        bool universalLinksOnly;
        bool opened;
    };
    const Case cases[] = {
        {"https://drive.google.com/drive/folders/abc", true, false},
        {"https://drive.google.com/drive/folders/abc", false, true},
        {"mailto:hello@loomvale.app", true, true},
        {"loomvale://join?code=TAVR-ABCD-1234", false, true},
        {"file:///etc/passwd", false, false},
        {"googledrive://folders/abc", false, false},
    };
    for (const Case &c : cases) {
        desktop.urls.clear();
        int calls = 0;
        bool result = !c.opened;
        application.open(QUrl(QString::fromLatin1(c.url)), c.universalLinksOnly ? universalOnly : UIApplication::OpenOptions{},
                         [&](bool ok) { ++calls; result = ok; });
        EXPECT_EQ(calls, 1) << c.url;
        EXPECT_EQ(result, c.opened) << c.url;
        EXPECT_EQ(desktop.urls.size(), c.opened ? 1 : 0) << c.url;
    }
    application.open(QUrl(QStringLiteral("https://loomvale.app"))); // no completion is fine
}

// The desktop's handler query stands in as a script that answers only once
// the window's event loop has turned: an answer proves the window was free
// while the question was out.
TEST(UIApplication, AsksTheDesktopForHandlersWithoutHoldingTheWindow)
{
    const TempDir bin;
    const QString gate = bin.filePath(QStringLiteral("gate"));
    QFile script(bin.filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "while [ ! -e \"$(dirname \"$0\")/gate\" ]; do sleep 0.01; done\n"
                 "[ \"$3\" = x-scheme-handler/loomvale ] && echo loomvale.desktop\n"
                 "exit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    struct Case {
        const char *url;
        bool canOpen;
    };
    const Case cases[] = {
        {"loomvale://join/TAVR-ABCD-1234", true},
        {"mailto:hello@loomvale.app", false}, // asked, but nothing takes it
        {"https://drive.google.com", true},   // never asked
        {"googledrive://folders/abc", false}, // never asked
    };
    for (const Case &c : cases) {
        QFile::remove(gate);
        const QObject thisCase;
        QTimer::singleShot(0, &thisCase, [&] { QFile(gate).open(QIODevice::WriteOnly); });
        EXPECT_EQ(runTask(application.canOpenURL(QUrl(QString::fromLatin1(c.url)))), c.canOpen) << c.url;
    }
    qputenv("PATH", path);
}

TEST(UIDevice, VersionAlwaysHasThreeParts)
{
    struct Case {
        const char *text;
        const char *triple;
    };
    for (const Case &c : {Case{"12", "12.0.0"}, Case{"15.0", "15.0.0"}, Case{"22.04", "22.4.0"},
                          Case{"6.1.0-18-amd64", "6.1.0"}, Case{"unknown", ""}}) {
        EXPECT_EQ(UIDevice::versionTriple(QString::fromLatin1(c.text)), QString::fromLatin1(c.triple)) << c.text;
    }
    EXPECT_EQ(UIDevice::systemVersion().count(u'.'), 2);
}

TEST(UIToolkit, JpegDataOfAnEmptyImageIsNothing)
{
    EXPECT_FALSE(jpegData(QImage(), 0.85));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const auto data = jpegData(image, 0.85);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->startsWith("\xFF\xD8"));
    EXPECT_EQ(UIScreen::main().scale(), 3.0);
}

#include "ui_application_test.moc"
