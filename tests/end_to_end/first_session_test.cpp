// A new user's first session through the window, against the stand-in cloud:
// sign in on its consent page, find the demo archive on the home page and in
// the search hub, open settings, add a folder and get it ready.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

using WindowSteps::find;

// Adds nothing to RootFixture; it only gives the suite its name.
class FirstSession : public RootFixture {};

TEST_F(FirstSession, SignInSeeTheArchivesAndGetAFolderReady)
{
    seedDemoArchive();
    TempDir photos;
    for (const char *name : {"sunset.jpg", "crowd.jpg"}) {
        QFile file(photos.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are no real image: the test checks only that both files are counted, not what
        // they hold.
        file.write("pixels");
    }
    // Set before the addFolder click below, which takes this path as the user's choice in place of
    // a folder dialog.
    pickedFolders = {photos.path()};

    LVAppRoot &r = makeRoot();
    MainWindow window;
    // The window owns the shell once it is the central widget, so the pointer stays good for the
    // later sidebar check and needs no delete.
    auto *shell = new MacShell(r.shellServices());
    window.setCentralWidget(shell);
    window.show();
    runTask(r.start());

    QAbstractButton *signIn = find(window, QStringLiteral("signInButton"));
    ASSERT_NE(signIn, nullptr);
    signIn->click();

    // The click only begins the sign-in, so the archives arrive later; asserting here also keeps
    // first() from running on an empty list.
    ASSERT_TRUE(waitUntil([&] { return !r.archives().myArchives().isEmpty(); }));
    const Archive demo = r.archives().myArchives().first();
    EXPECT_EQ(demo.name, u"Demo Summer Series");
    // QUuid writes lower-case hex, while the widget names carry the id in upper case without
    // braces, so {6f1c…} has to become 6F1C… for both the home row and the hub card.
    const QString id = demo.id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("homeArchive_") + id); }));
    EXPECT_TRUE(shell->sidebarShown());
    find(window, QStringLiteral("menuRow_Search this computer"))->click();
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("hubCard_") + id); }));

    find(window, QStringLiteral("menuRow_Settings"))->click();
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("addFolder")); }));
    EXPECT_EQ(find<QLabel>(window, QStringLiteral("accountEmail"))->text(), u"demo@loomvale.test");
    find(window, QStringLiteral("addFolder"))->click();
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("prepStart")); }));
    find(window, QStringLiteral("prepStart"))->click();
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(window, QStringLiteral("prepReady")); }));
    // The two files are sunset.jpg and crowd.jpg.
    EXPECT_EQ(r.sources().folders().value(0).fileCount, 2);
}
