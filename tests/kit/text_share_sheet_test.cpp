/*
 * Drives the share sheet as a user would, by clicks and keys, and checks what leaves it: a mailto
 * address, the clipboard text and the dialog's finished signal. OpenedUrls stands in for the
 * desktop's mail program while it lives, so opening a mail ends in a list the test can read, and
 * bodyOf() takes the shared text back out of such an address. Tests that build a sheet create the
 * application object first, so that it is destroyed after the sheet.
 */
#include "kit/brand_button.h"
#include "kit/text_share_sheet.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Receives the addresses the desktop is asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so the string must match the slot below, and the
    // class needs Q_OBJECT and the moc include at the end.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // The handler is global to the process, so it has to be removed before this object goes away.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

QString bodyOf(const QUrl &url)
{
    const QUrlQuery query(url);
    // One item proves that the text stayed inside the body: an unescaped "&cc=" in it would show
    // up as a second item.
    EXPECT_EQ(query.queryItems().size(), 1) << url.toString().toStdString();
    return query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
}

TEST(TextShareSheet, MailAddressCarriesExactlyTheTextAsItsBody)
{
    // Each text holds something that could break an address: separators, a fragment mark, a
    // percent sign, line breaks, letters beyond ASCII, or nothing at all.
    const QString texts[] = {
        QStringLiteral("Join me on Loomvale: code TAVR-ABCD-1234"),
        QStringLiteral("a&cc=someone@example.com&bcc=x@example.com"),
        QStringLiteral("1 + 1 = 2 #hash ?q 100%"),
        QStringLiteral("line one\r\nline two"),
        QStringLiteral("Łódź · Αθήνα · Москва · Hà Nội"),
        QString(),
    };
    for (const QString &text : texts) {
        const QUrl url = TextShareSheet::mailUrl(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(url.scheme(), u"mailto");
        EXPECT_TRUE(url.path().isEmpty()) << "no recipient";
        EXPECT_EQ(bodyOf(url), text);
        // bodyOf() can't catch this, because QUrlQuery leaves a plus sign as it is and the round
        // trip would still match.
        EXPECT_FALSE(url.toEncoded().contains('+')) << "a plus sign would read as a space in some clients";
    }
}

TEST(TextShareSheet, CopyPutsTheTextOnTheClipboardAndKeepsTheSheetOpen)
{
    UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    const QString text = QStringLiteral("Join me on Loomvale");
    TextShareSheet sheet(text, application);
    sheet.show();
    auto *copy = sheet.findChild<BrandButton *>(QStringLiteral("shareCopy"));
    ASSERT_TRUE(copy);
    // Other text goes in first, so the final check passes only if the button really wrote to the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(copy, Qt::LeftButton);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_TRUE(sheet.isVisible());
}

TEST(TextShareSheet, ShowsTheTextSelectableAsPlainTextWithinItsWidth)
{
    UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    TextShareSheet sheet(QStringLiteral("<b>not bold</b> ") + QStringLiteral("Join me on Loomvale. ").repeated(6), application);
    auto *label = sheet.findChild<QLabel *>(QStringLiteral("shareText"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap());
    sheet.show();
    // Read after show(), once the layout has given the label its size.
    EXPECT_EQ(label->width(), 420) << "a long text wraps at 420 points";
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(TextShareSheet, ReturnOpensTheMailAndDoneOrEscapeClose)
{
    UIApplication application(std::make_unique<ScreenSaverInhibitor>());
    OpenedUrls opened;
    {
        TextShareSheet sheet(QStringLiteral("hello & welcome"), application);
        sheet.show();
        QTest::keyClick(&sheet, Qt::Key_Return);
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(bodyOf(opened.urls.first()), u"hello & welcome");
        EXPECT_TRUE(sheet.isVisible());
    }
    enum class Way { Done, Escape };
    for (Way way : {Way::Done, Way::Escape}) {
        TextShareSheet sheet(QStringLiteral("hello"), application);
        sheet.show();
        // The spy must be connected before the click or key that closes the sheet.
        QSignalSpy finished(&sheet, &QDialog::finished);
        if (way == Way::Done)
            QTest::mouseClick(sheet.findChild<BrandButton *>(QStringLiteral("shareDone")), Qt::LeftButton);
        else
            QTest::keyClick(&sheet, Qt::Key_Escape);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(sheet.isVisible());
    }
    // Still the one mail from Return: neither Done nor Escape opened another.
    EXPECT_EQ(opened.urls.size(), 1);
}

} // namespace

#include "text_share_sheet_test.moc"
