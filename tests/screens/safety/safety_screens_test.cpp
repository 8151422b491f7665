// The safety screens: the report sheet and the block confirmation against
// the stand-in (refused writes included), their words, and the consent
// screen holding the whole window.
#include "app/menu_commands.h"
#include "gates/lv_block_list.h"
#include "gates/lv_report_target.h"
#include "gates/safety_calls.h"
#include "gates/terms_gate.h"
#include "kit/others_text.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "screens/safety/block_confirmation.h"
#include "screens/safety/block_confirmation_controller.h"
#include "screens/safety/lv_report_sheet.h"
#include "screens/safety/lv_terms_gate.h"
#include "screens/safety/report_sheet_controller.h"
#include "screens/safety/safety_text.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// The signed-in user, and also the target of the block that the backend refuses.
const QString kCarol = QStringLiteral("uid-carol");

// Signs Carol in against the cloud, with Mallory as the one other known person. Any other uid,
// such as uid-nobody, has no profile, which is what makes the backend refuse a report about it.
class SafetyScreensTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->seed(json(R"({"users":{"uid-mallory":{"profile":{"username":"mallory"}},
                                      "uid-carol":{"profile":{"username":"carol"}}}})"));
        session.signIn(kCarol, QStringLiteral("carol@example.com"),
                       cloud->mintToken(kCarol, QStringLiteral("carol@example.com")));
    }
    static int callsTo(const QString &name)
    {
        // Counts the requests whose path is exactly /functions/ plus the name, from the start or
        // from the last clearRequests. Each comparison adds 0 or 1.
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[QStringLiteral("path")].toString() == QStringLiteral("/functions/") + name;
        return count;
    }
    static void settle(const std::function<bool()> &done)
    {
        // Running out of time is not a failure in itself: the function simply returns after 20
        // seconds, and the check that follows in the test is what fails.
        QDeadlineTimer bound(std::chrono::seconds(20));
        while (!done() && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Delivers what the last step posted, so that widgets have caught up with the new phase
        // before they are looked at.
        QCoreApplication::sendPostedEvents();
    }
    // Finds a widget by its object name and type. A miss is reported under that name, which tells
    // which lookup went wrong when several stand close together.
    template <typename T>
    static T *child(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    HttpClient http;
    TestAccountSession session;
    // Built from the client and the session, so it is declared after both. It also asks the cloud
    // for its address while the fixture is being constructed, so the cloud must be running before
    // SetUp is reached.
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    LVBlockList blocks;
};
} // namespace

TEST(SafetyText, TitlesAndTargetsFollowTheirKind)
{
    EXPECT_EQ(SafetyText::reportTitle(LVReportTarget::archive(QStringLiteral("TAVR-A-1"), QStringLiteral("Open Air"))),
              QStringLiteral("Report this archive"));
    EXPECT_EQ(SafetyText::reportTitle(LVReportTarget::photo()), QStringLiteral("Report this photo"));
    // The beginning and the name are checked apart, which leaves open what stands between "@" and
    // the name.
    EXPECT_TRUE(SafetyText::reportTitle(LVReportTarget::person(QStringLiteral("u"), QStringLiteral("bob")))
                    .startsWith(QStringLiteral("Report @")));
    EXPECT_TRUE(SafetyText::reportTitle(LVReportTarget::person(QStringLiteral("u"), QStringLiteral("bob")))
                    .contains(QStringLiteral("bob")));
    EXPECT_TRUE(SafetyText::blockTitle(QStringLiteral("bob")).startsWith(QStringLiteral("Block @")));
    EXPECT_TRUE(SafetyText::blockTitle(QStringLiteral("bob")).endsWith(u'?'));
    // A username the title cuts is whole in the title's tool tip.
    const QString longName = QString(70, u'b');
    // At 70 letters the name is too long for the title, so the tool tip carries it whole. "bob"
    // fits, and its tool tip stays empty.
    EXPECT_EQ(SafetyText::reportTitleToolTip(LVReportTarget::person(QStringLiteral("u"), longName)),
              plainToolTip(isolatedText(longName)));
    EXPECT_EQ(SafetyText::blockTitleToolTip(longName), plainToolTip(isolatedText(longName)));
    EXPECT_TRUE(SafetyText::reportTitleToolTip(LVReportTarget::person(QStringLiteral("u"), QStringLiteral("bob"))).isEmpty());
    EXPECT_TRUE(SafetyText::blockTitleToolTip(QStringLiteral("bob")).isEmpty());
    EXPECT_TRUE(SafetyText::reportTitleToolTip(LVReportTarget::archive(QString(), longName)).isEmpty())
        << "the archive's title names no one";

    const QHash<QString, QString> nameOnly{{QStringLiteral("archiveName"), QStringLiteral("Open Air")}};
    // An empty id is left out of the fields altogether. A person without a username, in the next
    // check, still has both keys.
    EXPECT_EQ(LVReportTarget::archive(QString(), QStringLiteral("Open Air")).fields, nameOnly);
    EXPECT_EQ(LVReportTarget::person(QStringLiteral("u"), QString()).fields.keys().size(), 2);
    // Each call gives a new id, so two reports about a photo are distinct targets.
    EXPECT_NE(LVReportTarget::photo().id, LVReportTarget::photo().id);
    EXPECT_EQ(LVReportTarget::kindFromRaw(QStringLiteral("person")), LVReportTarget::Kind::person);
    // The match is by exact case: "person" is known, "Archive" with a capital is not.
    EXPECT_FALSE(LVReportTarget::kindFromRaw(QStringLiteral("Archive")));
}

TEST_F(SafetyScreensTest, AReportShowsSentOnlyOnceTheBackendTookIt)
{
    using Phase = ReportSheetController::Phase;
    // Reporting someone the backend doesn't know is refused: the sheet says
    // so and keeps what was filled in.
    LVReportSheet sheet(safety, LVReportTarget::person(QStringLiteral("uid-nobody"), QStringLiteral("ghost")));
    auto *send = child<QPushButton>(&sheet, "sendReport");
    EXPECT_FALSE(send->isEnabled());
    // No reason is chosen yet, so the button is disabled and the click must do nothing; the call
    // count confirms that no request left.
    send->click();
    EXPECT_EQ(callsTo(QStringLiteral("reportContent")), 0);

    child<QAbstractButton>(&sheet, "reason1")->click();
    // A note of nothing but spaces and a line break neither holds the report back nor gets
    // trimmed. The same text is looked for in the sheet after the failure and in the stored report
    // after the success.
    child<QPlainTextEdit>(&sheet, "reportNote")->setPlainText(QStringLiteral("  \n"));
    EXPECT_TRUE(send->isEnabled());
    send->click();
    // Disabled at once while the report is on its way, so a second click can't send it twice.
    EXPECT_FALSE(send->isEnabled());
    // Waits for the end of sending and not for a particular outcome, so a wrong outcome fails in
    // the check below instead of running into the time limit.
    settle([&] { return sheet.controller().phase() != Phase::sending; });
    EXPECT_EQ(sheet.controller().phase(), Phase::failed);
    EXPECT_FALSE(child<QLabel>(&sheet, "reportFailed")->isHidden());
    // The button reason1 stands for index 1 of the list of reasons. The choice outlives the
    // refusal, so the user can try again without filling in the form anew.
    EXPECT_EQ(sheet.controller().reason(), SafetyText::reportReasons().at(1));
    EXPECT_EQ(sheet.controller().note(), QStringLiteral("  \n"));

    // The same sheet for someone who exists goes through, the note as typed.
    LVReportSheet mallory(safety, LVReportTarget::person(QStringLiteral("uid-mallory"), QStringLiteral("mallory")));
    QSignalSpy closing(&mallory, &LVReportSheet::closeRequested);
    child<QAbstractButton>(&mallory, "reason0")->click();
    child<QPlainTextEdit>(&mallory, "reportNote")->setPlainText(QStringLiteral("  \n"));
    child<QPushButton>(&mallory, "sendReport")->click();
    settle([&] { return mallory.controller().phase() != Phase::sending; });
    EXPECT_EQ(mallory.controller().phase(), Phase::sent);
    EXPECT_TRUE(child<QPushButton>(&mallory, "reportCancel")->isHidden());
    const QJsonObject reports = cloud->databaseAt(QStringLiteral("backend/reports")).toObject();
    // Exactly one: the refused report about uid-nobody left nothing in the backend.
    ASSERT_EQ(reports.size(), 1);
    const QJsonValue report = *reports.begin();
    EXPECT_EQ(report[QStringLiteral("note")].toString(), QStringLiteral("  \n"));
    EXPECT_EQ(report[QStringLiteral("reason")].toString(), SafetyText::reportReasons().at(0));
    EXPECT_EQ(report[QStringLiteral("target")], json(R"({"uid":"uid-mallory","username":"mallory"})"));
    // The sheet only asks to be closed, through its signal; whoever shows it does the closing.
    child<QPushButton>(&mallory, "reportDone")->click();
    EXPECT_EQ(closing.size(), 1);
}

TEST_F(SafetyScreensTest, TheBlockConfirmationStaysUpUntilTheBlockWentThrough)
{
    using Phase = BlockConfirmationController::Phase;
    // The stand-in refuses a block of oneself: the question stays, saying so.
    BlockConfirmation self(SafetyServices{safety, blocks}, kCarol, QStringLiteral("carol"));
    EXPECT_EQ(self.windowModality(), Qt::WindowModal);
    child<QPushButton>(&self, "blockButton")->click();
    settle([&] { return self.controller().phase() != Phase::blocking; });
    EXPECT_EQ(self.controller().phase(), Phase::failed);
    EXPECT_FALSE(child<QLabel>(&self, "blockFailed")->isHidden());
    // A QDialog starts out with the result Rejected, so this says that the dialog has not been
    // accepted. The failure text above shows that it was not simply left untouched.
    EXPECT_EQ(self.result(), QDialog::Rejected);
    // The local list must follow the backend: a refused block may not hide anyone on this machine.
    EXPECT_FALSE(blocks.isBlocked(kCarol));

    BlockConfirmation mallory(SafetyServices{safety, blocks}, QStringLiteral("uid-mallory"), QStringLiteral("mallory"));
    // Listening starts before the click, so an acceptance during the wait is counted, and counted
    // once.
    QSignalSpy accepted(&mallory, &QDialog::accepted);
    child<QPushButton>(&mallory, "blockButton")->click();
    settle([&] { return mallory.controller().phase() != Phase::blocking; });
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-mallory")));

    // Cancelling sends nothing.
    cloud->clearRequests();
    BlockConfirmation cancelled(SafetyServices{safety, blocks}, QStringLiteral("uid-x"), QStringLiteral("x"));
    child<QPushButton>(&cancelled, "blockCancel")->click();
    EXPECT_EQ(callsTo(QStringLiteral("setBlock")), 0);
}

TEST_F(SafetyScreensTest, TheConsentScreenHoldsTheWholeWindowWhileItShows)
{
    IsolatedDefaults defaults;
    TermsGate gate{TermsGate::Dependencies{session, safety, blocks, defaults.defaults(), QStringLiteral("2026-11-03")}};
    MenuCommands commands;
    // Ties the menu's commands to the gate for as long as both exist: while consent is shown,
    // signing out is all that gets through. The commands object is given as the context, so the
    // connection goes with it.
    QObject::connect(&gate, &TermsGate::consentShownChanged, &commands,
                     [&] { commands.setSignOutOnly(gate.consentShown()); });
    QSignalSpy words(&commands, &MenuCommands::command);

    auto *shell = new QWidget;
    auto *field = new QLineEdit(shell);
    auto *button = new QPushButton(QStringLiteral("Search"), shell);
    auto *column = new QVBoxLayout(shell);
    column->addWidget(field);
    column->addWidget(button);
    QSignalSpy shellClicked(button, &QPushButton::clicked);
    LVTermsGate window(ConsentServices{gate, UIApplication::shared(), QUrl(), QUrl()}, shell);
    window.resize(1080, 720);
    window.show();
    // The window has to be really on screen, because the Tab steps below depend on keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.consentScreen()->isHidden());

    // This account has not accepted any terms, so the check brings up the consent screen. Until
    // then it was hidden, as the line above made sure.
    runTask(gate.checkTerms());
    ASSERT_TRUE(gate.consentShown());
    EXPECT_TRUE(window.consentScreen()->isVisible());
    // Disabling the shell is what shuts out both kinds of input: a disabled button ignores the
    // click, and Tab passes over disabled widgets.
    EXPECT_FALSE(shell->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shellClicked.size(), 0);
    // Tab goes round the consent screen's controls and never into the shell.
    for (int i = 0; i < 8; ++i) {
        // The key goes to whatever has focus, or to the window while nothing has it yet, as may be
        // so on the first step.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(window.consentScreen()->isAncestorOf(QApplication::focusWidget()));
    }
    // Only signing out gets through to the window's commands.
    commands.post(QStringLiteral("profile"));
    commands.post(QStringLiteral("signout"));
    settle([&] { return words.size() > 0; });
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.at(0).at(0).toString(), QStringLiteral("signout"));

    // Return runs "Agree and continue"; once accepted, the shell is back.
    QTest::keyClick(window.consentScreen(), Qt::Key_Return);
    settle([&] { return !gate.consentShown(); });
    // One press of Return makes one call, and the screen goes away once the gate has stopped
    // asking for consent.
    EXPECT_EQ(callsTo(QStringLiteral("acceptTerms")), 1);
    EXPECT_TRUE(shell->isEnabled());
    EXPECT_TRUE(window.consentScreen()->isHidden());
    // The same word that was dropped above now arrives as the second one, so the limit on commands
    // was lifted together with the consent screen.
    commands.post(QStringLiteral("profile"));
    settle([&] { return words.size() > 1; });
    EXPECT_EQ(words.size(), 2);
}

TEST_F(SafetyScreensTest, SignOutOnTheConsentScreenHidesItAndAsksTheWindow)
{
    IsolatedDefaults defaults;
    TermsGate gate{TermsGate::Dependencies{session, safety, blocks, defaults.defaults(), QStringLiteral("2026-11-03")}};
    LVTermsGate window(ConsentServices{gate, UIApplication::shared(), QUrl(), QUrl()}, new QWidget);
    runTask(gate.checkTerms());
    // The button doesn't sign anyone out by itself: the gate sends a signal and leaves the rest to
    // its listener. Here no one but the spy is listening.
    QSignalSpy asked(&gate, &TermsGate::signOutRequested);
    child<QPushButton>(window.consentScreen(), "consentSignOut")->click();
    EXPECT_EQ(asked.size(), 1);
    // The screen goes away at once, without the terms being accepted, and the content is usable
    // again so that signing out can carry on in the window.
    EXPECT_FALSE(gate.consentShown());
    EXPECT_TRUE(window.content()->isEnabled());
}
