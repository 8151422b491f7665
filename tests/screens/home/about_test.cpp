// The About sheet: the links it makes from the build's settings (and the
// settings it refuses), the rows that hand them on while the sheet stays
// open, the version line and the ways the sheet closes.
#include "kit/loomvale_mark.h"
#include "kit/lv_sheet_frame.h"
#include "platform/app_config.h"
#include "screens/home/about_text.h"
#include "screens/home/about_view.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only the two settings that links are made from vary; the version and build number are fixed, and
// the version line test expects them.
AppConfig aboutConfig(const QString &site, const QString &contact)
{
    AppConfig config;
    config.version = QStringLiteral("2.3");
    config.buildNumber = QStringLiteral("41");
    config.siteUrl = QUrl(site);
    config.contactEmail = contact;
    return config;
}

// Uses EXPECT because ASSERT can't stand in a function that returns a value. A missing row is
// therefore reported here and still returned as null.
QPushButton *aboutRow(QWidget *view, const char *name)
{
    auto *row = view->findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(row, nullptr) << name;
    return row;
}

} // namespace

// "Contact Us" and "Report a Bug" open the same e-mail link; every row of
// the two cards, in order, with where it leads.
TEST(AboutView, EachRowHandsOnItsLinkAndTheSheetStaysOpen)
{
    QWidget window;
    window.show();
    const AppConfig config = aboutConfig(QStringLiteral("https://loomvale.app"), QStringLiteral("hello@loomvale.app"));
    QPointer<LVSheetFrame> sheet = AboutView::present(&window, config);
    auto *view = qobject_cast<AboutView *>(sheet->content());
    ASSERT_NE(view, nullptr);
    QSignalSpy leaving(view, &AboutView::leaving);
    QSignalSpy finished(sheet.data(), &QDialog::finished);

    // The signal carries the row's title and its link. The site rows add a path to the site's
    // address, while both contact rows give the same mailto link, so only the title tells those
    // two apart.
    const struct {
        const char *row;
        const char *title;
        const char *url;
    } rows[] = {
        {"aboutTerms", "Terms & Conditions", "https://loomvale.app/terms"},
        {"aboutPrivacy", "Privacy Policy", "https://loomvale.app/privacy"},
        {"aboutCookies", "Cookie Policy", "https://loomvale.app/cookies"},
        {"aboutContact", "Contact Us", "mailto:hello@loomvale.app"},
        {"aboutFaq", "FAQ", "https://loomvale.app/faq"},
        {"aboutBug", "Report a Bug", "mailto:hello@loomvale.app"},
    };
    for (const auto &r : rows) {
        QPushButton *row = aboutRow(view, r.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), QString::fromUtf8(r.title));
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_EQ(leaving.size(), 1) << r.row;
        EXPECT_EQ(leaving.first().at(0).toString(), QString::fromUtf8(r.title));
        EXPECT_EQ(leaving.first().at(1).toUrl().toString(), QString::fromLatin1(r.url));
        // Emptying the spy after each row lets the next pass expect exactly one signal again and
        // read it as the first.
        leaving.clear();
    }
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(finished.size(), 0);
}

// A missing or unusable setting of the build makes its rows do nothing.
TEST(AboutView, RowsOfUnusableSettingsDoNothing)
{
    // The site has a scheme that is not a web address, and the contact carries a query after the
    // address. Either one is refused as a whole, so all six rows stay silent, though they are
    // still there to click.
    const AppConfig config = aboutConfig(QStringLiteral("javascript:alert(1)"),
                                         QStringLiteral("hello@loomvale.app?subject=Hi"));
    AboutView view(config);
    QSignalSpy leaving(&view, &AboutView::leaving);
    for (const char *name : {"aboutTerms", "aboutPrivacy", "aboutCookies", "aboutContact", "aboutFaq", "aboutBug"})
        QTest::mouseClick(aboutRow(&view, name), Qt::LeftButton);
    EXPECT_EQ(leaving.size(), 0);
}

TEST(AboutView, ShowsTheBrandMarkAndTheBuildsVersionAndNumber)
{
    AboutView view(aboutConfig(QStringLiteral("https://loomvale.app"), QStringLiteral("hello@loomvale.app")));
    auto *mark = view.findChild<LoomvaleMark *>(QStringLiteral("aboutMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->markSize(), 44);
    EXPECT_FALSE(mark->onDark());
    auto *version = view.findChild<QLabel *>(QStringLiteral("aboutVersion"));
    ASSERT_NE(version, nullptr);
    // Version "2.3" and build number "41" from aboutConfig() are joined in this form.
    EXPECT_EQ(version->text(), u"Version 2.3 (41)");
}

// "Done", Escape and Return (while no row has the focus) close the sheet.
TEST(AboutView, DoneEscapeAndReturnCloseTheSheet)
{
    enum class Way { Done, Escape, Return };
    const AppConfig config = aboutConfig(QStringLiteral("https://loomvale.app"), QStringLiteral("hello@loomvale.app"));
    for (Way way : {Way::Done, Way::Escape, Way::Return}) {
        // Each way closes its sheet, so every pass needs a new window and a new sheet.
        QWidget window;
        window.show();
        QPointer<LVSheetFrame> sheet = AboutView::present(&window, config);
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        // The content is held as a plain widget here, so the signal is named by text. That text
        // must match the signal's parameter types, or the spy would record nothing.
        QSignalSpy leaving(sheet->content(), SIGNAL(leaving(QString, QUrl)));
        switch (way) {
        case Way::Done:
            QTest::mouseClick(aboutRow(sheet->content(), "aboutDone"), Qt::LeftButton);
            break;
        case Way::Escape:
            QTest::keyClick(sheet.data(), Qt::Key_Escape);
            break;
        case Way::Return:
            // The key goes to the sheet itself and not to a row, unlike in the next test, where a
            // focused row takes Return.
            QTest::keyClick(sheet.data(), Qt::Key_Return);
            break;
        }
        EXPECT_EQ(finished.size(), 1) << int(way);
        EXPECT_EQ(leaving.size(), 0);
        // Runs the pending deleteLater() calls now. The window is still alive at this point, so
        // the null pointer shows that the closed sheet deleted itself and was not merely taken
        // down with its parent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull());
    }
}

// Return on a focused row opens its link, not the sheet's "Done".
TEST(AboutView, ReturnOnAFocusedRowOpensItsLink)
{
    QWidget window;
    window.show();
    QPointer<LVSheetFrame> sheet = AboutView::present(
        &window, aboutConfig(QStringLiteral("https://loomvale.app"), QStringLiteral("hello@loomvale.app")));
    auto *view = qobject_cast<AboutView *>(sheet->content());
    QSignalSpy leaving(view, &AboutView::leaving);
    QSignalSpy finished(sheet.data(), &QDialog::finished);
    QPushButton *faq = aboutRow(view, "aboutFaq");
    // The row must have the focus and also receive the key, since the same key sent to the sheet
    // closes it.
    faq->setFocus();
    QTest::keyClick(faq, Qt::Key_Return);
    ASSERT_EQ(leaving.size(), 1);
    EXPECT_EQ(leaving.first().at(1).toUrl().toString(), u"https://loomvale.app/faq");
    EXPECT_EQ(finished.size(), 0);
    // Following a link leaves the sheet open, so the test closes it by hand. This comes after the
    // check on finished, because rejecting a dialog emits that signal too.
    sheet->reject();
}
