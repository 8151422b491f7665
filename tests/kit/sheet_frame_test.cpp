#include "kit/brand_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/round_close_button.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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
    EXPECT_EQ(sheet.size(), QSize(1080, 820));
    sheet.resize(500, 400);
    EXPECT_EQ(sheet.size(), QSize(860, 640));
    sheet.resize(1400, 1000);
    EXPECT_EQ(sheet.size(), QSize(1332, 852)) << "never past its window";
}

// A sheet opens at its ideal size where the window allows and is never larger
// than the window less 24 points on each side; its minimum gives way only to
// a window smaller than the desktop should have made it.
TEST(LVSheetFrame, SizesWithinItsWindow)
{
    using Bounds = LVSheetFrame::Bounds;
    const struct {
        QSize window;
        Bounds bounds;
    } cases[] = {
        {{1380, 900}, {{860, 640}, {1080, 820}, {1332, 852}}},     // the window's first size
        {{2560, 1400}, {{860, 640}, {1080, 820}, {2512, 1352}}},   // a large screen: still the ideal size
        {{1080, 720}, {{860, 640}, {1032, 672}, {1032, 672}}},     // the window's minimum
        {{1366, 705}, {{860, 640}, {1080, 657}, {1318, 657}}},     // filling a 1366×768 laptop screen
        {{800, 560}, {{752, 512}, {752, 512}, {752, 512}}},        // squeezed below its minimum
    };
    for (const auto &c : cases) {
        const Bounds bounds = LVSheetFrame::boundsWithin(c.window);
        EXPECT_EQ(bounds.minimum, c.bounds.minimum) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(bounds.opening, c.bounds.opening) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(bounds.maximum, c.bounds.maximum) << c.window.width() << "x" << c.window.height();
    }
}

// Over a window too short for the content, the sheet keeps inside the window:
// its body scrolls, and a footer the content keeps below its own scrolling
// part stays in view. The sheet follows the window as the user resizes it, and
// a sheet over a sheet fits the window, not the sheet under it.
TEST(LVSheetFrame, OverASmallWindowTheBodyScrollsAndTheFooterStaysInView)
{
    QWidget window;
    window.resize(1366, 705);
    window.show();

    // A form that needs 900 points, and one whose list scrolls above its footer.
    auto *form = new QWidget;
    auto *formColumn = new QVBoxLayout(form);
    auto *tall = new QWidget;
    tall->setMinimumHeight(900);
    formColumn->addWidget(tall);
    QPointer<LVSheetFrame> formSheet = LVSheetFrame::present(&window, form, QStringLiteral("Form"));
    EXPECT_LE(formSheet->height(), 705 - 48);
    EXPECT_TRUE(formSheet->body()->verticalScrollBar()->isVisible());
    EXPECT_GE(form->height(), 900);

    auto *listed = new QWidget;
    auto *column = new QVBoxLayout(listed);
    auto *list = new QScrollArea;
    auto *rows = new QWidget;
    rows->setMinimumHeight(2000);
    list->setWidget(rows);
    column->addWidget(list, 1);
    auto *upload = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Upload 3 Items"));
    column->addWidget(upload);
    QPointer<LVSheetFrame> listSheet = LVSheetFrame::present(formSheet, listed, QStringLiteral("List"));
    EXPECT_EQ(listSheet->size(), QSize(1080, 657)) << "sized by the window, not the sheet under it";
    QCoreApplication::processEvents();
    const QRect footer(upload->mapTo(listSheet, QPoint(0, 0)), upload->size());
    EXPECT_TRUE(listSheet->rect().contains(footer));
    EXPECT_FALSE(listSheet->body()->verticalScrollBar()->isVisible());

    window.resize(1080, 720);
    EXPECT_EQ(listSheet->size(), QSize(1032, 672));
    window.resize(1380, 900);
    EXPECT_EQ(listSheet->size(), QSize(1080, 820));
    listSheet->reject();
    formSheet->reject();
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
