// Opening About from the window's sidebar: the sheet shows the build's
// version, a link asks before anything leaves the program and the sheet stays
// open behind the question, and "Done" closes it.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "screens/home/about_view.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

AboutView *shownAboutSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<AboutView *>(); view && view->isVisible())
            return view;
    return nullptr;
}

} // namespace

class AboutRoad : public RootFixture {};

TEST_F(AboutRoad, TheSidebarOpensAboutAndItsLinksAskFirst)
{
    config.version = QStringLiteral("3.1");
    config.buildNumber = QStringLiteral("77");
    config.siteUrl = QUrl(QStringLiteral("https://loomvale.test"));
    // The user accepted the current terms on this computer before.
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    ASSERT_TRUE(startSignedIn());

    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("menuRow_about")); }));
    ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("menuRow_about")));
    ASSERT_TRUE(waitUntil([] { return shownAboutSheet(); }));
    AboutView *about = shownAboutSheet();
    EXPECT_EQ(about->findChild<QLabel *>(QStringLiteral("aboutVersion"))->text(), u"Version 3.1 (77)");

    // The question comes up over the sheet; "Stay here" opens nothing.
    QString asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (box && box->objectName() == u"leavingPage" && box->isVisible()) {
                asked = box->text();
                box->findChild<QAbstractButton *>(QStringLiteral("leavingStay"))->click();
                answer.stop();
            }
        }
    });
    answer.start(20);
    ASSERT_TRUE(WindowSteps::click(*about, QStringLiteral("aboutFaq")));
    EXPECT_TRUE(asked.contains(QStringLiteral("view FAQ in your browser"))) << asked.toStdString();
    EXPECT_EQ(shownAboutSheet(), about);

    ASSERT_TRUE(WindowSteps::click(*about, QStringLiteral("aboutDone")));
    EXPECT_TRUE(waitUntil([] { return !shownAboutSheet(); }));
}
