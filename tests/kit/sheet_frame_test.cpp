#include "kit/brand_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/round_close_button.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LVSheetFrame, SmallContentStillGetsTheSheetSizeAndAWindowModalFrame)
{
    QWidget window;
    window.resize(1380, 900);
    window.show();
    LVSheetFrame sheet(new QLabel(QStringLiteral("small")), QStringLiteral("Upload to Drive"),
                       LVSheetFrame::CloseControl::frame, &window);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    // Titled by what it is for, not by the program's name.
    EXPECT_EQ(sheet.windowTitle(), u"Upload to Drive");
    EXPECT_EQ(sheet.minimumSize(), QSize(860, 640));
    EXPECT_EQ(sheet.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // The ideal size, as far as the screen allows.
    const QSize available = window.screen()->availableGeometry().size();
    EXPECT_EQ(sheet.size(), QSize(1080, 820).boundedTo(available).expandedTo(QSize(860, 640)));
    sheet.resize(500, 400);
    EXPECT_EQ(sheet.size(), QSize(860, 640));
}

TEST(LVSheetFrame, CloseButtonSitsTwelvePointsInAndSaysWhatItDoes)
{
    LVSheetFrame sheet(new QWidget, QStringLiteral("Sheet"));
    sheet.show();
    RoundCloseButton *close = sheet.closeButton();
    EXPECT_EQ(close->accessibleName(), u"Close");
    EXPECT_EQ(close->toolTip(), u"Close (Esc)");
    const QRect disc(close->geometry().topLeft() + QPoint(RoundCloseButton::shadowMargin, RoundCloseButton::shadowMargin),
                     QSize(RoundCloseButton::discDiameter, RoundCloseButton::discDiameter));
    EXPECT_EQ(disc.top(), 12);
    EXPECT_EQ(sheet.width() - 1 - disc.right(), 12);
    sheet.resize(1200, 900);
    EXPECT_EQ(sheet.width() - 1 - close->geometry().right(), 12 - RoundCloseButton::shadowMargin);
}

// The close button, Escape and the content's own reject all end the sheet the
// same way; a click beside the disc does nothing. Content with a close action
// of its own gets no round button beside it, and Escape still ends the sheet.
TEST(LVSheetFrame, ItsOneCloseControlAndEscapeEndTheSheetAlike)
{
    enum class Way { CloseClick, Escape, ContentsEscape };
    for (Way way : {Way::CloseClick, Way::Escape, Way::ContentsEscape}) {
        QWidget window;
        window.show();
        const auto control = way == Way::ContentsEscape ? LVSheetFrame::CloseControl::content : LVSheetFrame::CloseControl::frame;
        QPointer<LVSheetFrame> sheet =
            LVSheetFrame::present(&window, new QLabel(QStringLiteral("content")), QStringLiteral("Sheet"), control);
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        ASSERT_TRUE(sheet->isVisible());
        RoundCloseButton *close = sheet->closeButton();
        EXPECT_EQ(close->isVisible(), control == LVSheetFrame::CloseControl::frame);
        if (close->isVisible()) {
            QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(1, 1)); // the shadow's corner
            EXPECT_TRUE(sheet->isVisible());
        }
        if (way == Way::CloseClick)
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        else
            QTest::keyClick(sheet.data(), Qt::Key_Escape);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull()) << "a presented sheet deletes itself when it closes";
    }
}

// Return runs the content's main action while it is enabled, and only then.
TEST(LVSheetFrame, ReturnRunsTheEnabledMainAction)
{
    auto *content = new QWidget;
    auto *upload = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Upload 3 Items"), content);
    upload->setDefault(true);
    LVSheetFrame sheet(content, QStringLiteral("Sheet"));
    sheet.show();
    QSignalSpy clicked(upload, &QPushButton::clicked);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    upload->setEnabled(false);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(sheet.isVisible());
}

} // namespace
