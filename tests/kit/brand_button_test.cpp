/*
 * Checks the buttons from outside: by size hints, by pixels of the button painted into an image,
 * and by simulated clicks and keys. The pixel tests paint over a transparent image, so a pixel's
 * alpha is the opacity the button itself gave it. Most tests build their own widgets and need no
 * window, but the last one needs an active window, because keyboard focus depends on it.
 */
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/fill_button.h"
#include "kit/select_buttons.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Paints the button in its current state at its preferred size. Two calls around a state change
// therefore give images that can be compared pixel by pixel.
QImage drawn(BrandButton &button)
{
    button.resize(button.sizeHint());
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the alpha values would mean
    // nothing.
    image.fill(Qt::transparent);
    button.render(&image, {}, {}, QWidget::DrawChildren); // no window background
    return image;
}

TEST(BrandButton, EachStyleSizesItsLabelWithItsPadding)
{
    struct Case {
        BrandButton::Style style;
        int labelSize;
        QMargins padding;
    };
    // Margins run left, top, right, bottom. The link has none, so its size is that of its label
    // alone.
    const Case cases[] = {
        {BrandButton::Style::Primary, 14, {18, 10, 18, 10}},
        {BrandButton::Style::Secondary, 14, {16, 9, 16, 9}},
        {BrandButton::Style::Link, 12, {}},
        {BrandButton::Style::Capsule, 13, {12, 7, 12, 7}},
        {BrandButton::Style::DashedAdd, 14, {12, 12, 12, 12}},
    };
    for (const Case &c : cases) {
        BrandButton button(c.style, QStringLiteral("Upload 3 Items"));
        // Qt reports -1 here for a font set in points, so this also requires the size to be set in
        // pixels.
        EXPECT_EQ(button.font().pixelSize(), c.labelSize);
        EXPECT_EQ(button.font().weight(), QFont::DemiBold);
        // The width holds the label's fractional advance, so it is never elided.
        const int labelWidth = int(std::ceil(QFontMetricsF(button.font()).horizontalAdvance(button.text())));
        // The padding is added on both sides: a primary button is its label's width plus 36 and
        // the font's height plus 20.
        EXPECT_EQ(button.sizeHint(), QSize(labelWidth, QFontMetrics(button.font()).height()).grownBy(c.padding));
    }
}

// Pressing changes the opacity of what the style says: the primary fill
// (0.8), the whole of an outlined button, outline included (0.7), or the link
// text (0.6).
TEST(BrandButton, PressingDimsOnlyWhatTheStyleSays)
{
    struct Case {
        BrandButton::Style style;
        QPoint probe; // a pixel of the part that dims
        int pressedAlpha;
    };
    // The probes all lie in the padding, clear of the label, so no glyph can change the result.
    // The secondary style is probed twice, once beside the label and once near the top edge,
    // because its outline must dim with the rest. The primary fill should drop from 255 to 204.
    const Case cases[] = {
        {BrandButton::Style::Primary, {6, 16}, qRound(255 * 0.8)},
        {BrandButton::Style::Secondary, {6, 16}, qRound(255 * 0.7)},
        {BrandButton::Style::Secondary, {20, 1}, qRound(255 * 0.7)},
        {BrandButton::Style::Capsule, {20, 3}, qRound(255 * 0.7)},
    };
    for (const Case &c : cases) {
        BrandButton button(c.style, QStringLiteral("Go"));
        const QImage normal = drawn(button);
        // setDown changes the look without a click, so no signal handler takes part.
        button.setDown(true);
        const QImage pressed = drawn(button);
        EXPECT_EQ(pressed.size(), normal.size());
        // Starting from full opacity, the pressed alpha is the style's factor and nothing else.
        EXPECT_EQ(normal.pixelColor(c.probe).alpha(), 255);
        EXPECT_NEAR(pressed.pixelColor(c.probe).alpha(), c.pressedAlpha, 1);
        // The colour stays, up to the rounding of a premultiplied pixel.
        const QColor was = normal.pixelColor(c.probe), is = pressed.pixelColor(c.probe);
        // Stored colours are multiplied by alpha and divided back on reading. At alpha 204 one
        // stored step is worth 1.25 levels, so exact equality would be too strict.
        EXPECT_NEAR(is.red(), was.red(), 2);
        EXPECT_NEAR(is.green(), was.green(), 2);
        EXPECT_NEAR(is.blue(), was.blue(), 2);
    }

    // A link has only its text to probe, and where the glyphs fall depends on the font. The
    // strongest alpha in the whole image stands for the text instead: 255 at rest and about 153
    // when pressed.
    BrandButton link(BrandButton::Style::Link, QStringLiteral("Help"));
    const QImage normal = drawn(link);
    link.setDown(true);
    const QImage pressed = drawn(link);
    int strongest = 0, strongestPressed = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            strongest = std::max(strongest, normal.pixelColor(x, y).alpha());
            strongestPressed = std::max(strongestPressed, pressed.pixelColor(x, y).alpha());
        }
    EXPECT_EQ(strongest, 255);
    EXPECT_NEAR(strongestPressed, qRound(255 * 0.6), 1);
}

TEST(BrandButton, SecondaryIsOutlinedInBrandBlue)
{
    BrandButton button(BrandButton::Style::Secondary, QStringLiteral("Clear"));
    const QImage image = drawn(button);
    // The middle column keeps clear of the corners. QColor's rgb() leaves alpha out, so only the
    // colour is compared.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0).rgb(), BrandColor::brandBlue().rgb());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 1).rgb(), BrandColor::brandBlue().rgb());
}

TEST(BrandButton, ASymbolSitsBeforeTheTextAndWidensTheButton)
{
    // Both buttons have the same style and text, so any difference in width comes from the symbol.
    BrandButton plain(BrandButton::Style::Capsule, QStringLiteral("Stop search"));
    BrandButton withSymbol(BrandButton::Style::Capsule, QStringLiteral("Stop search"));
    withSymbol.setSymbol(QStringLiteral("xmark"));
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width());
    // The symbol is drawn in the label's ink in the leading part of the label.
    const QImage image = drawn(withSymbol);
    const QMargins pad = withSymbol.padding();
    // One pixel of the exact ink colour is enough; blended edge pixels don't match and don't need
    // to.
    bool inked = false;
    for (int y = pad.top(); y < image.height() - pad.bottom(); ++y)
        for (int x = pad.left(); x < pad.left() + 14; ++x)
            inked = inked || image.pixelColor(x, y).rgb() == BrandColor::ink().rgb();
    EXPECT_TRUE(inked);
}

// While its work runs, a fill button leads its text with a spinner in the
// label's colour; the text keeps its place beside it.
TEST(FillButton, ABusyButtonShowsASpinnerBeforeItsText)
{
    FillButton button(QStringLiteral("Save"));
    button.setColors(BrandColor::brandBlue(), Qt::white);
    button.resize(200, 44);
    // Paints afresh on each call, so it sees the busy state of that moment. With centred text 30
    // pixels wide, the text starts at (200 - 30) / 2 = 85 and columns 0 to 80 are counted; the gap
    // of 4 keeps the glyph edges out.
    const auto whiteLeftOfText = [&button] {
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button.render(&image, {}, {}, QWidget::DrawChildren);
        const int textLeft = (button.width() - button.fontMetrics().horizontalAdvance(button.text())) / 2;
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < textLeft - 4; ++x)
                white += qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        return white;
    };
    // The zero before and after shows that the light pixels counted in between come from the
    // spinner.
    EXPECT_EQ(whiteLeftOfText(), 0);
    button.setBusy(true);
    EXPECT_TRUE(button.isBusy());
    EXPECT_GT(whiteLeftOfText(), 10);
    button.setBusy(false);
    EXPECT_EQ(whiteLeftOfText(), 0);
}

TEST(SelectButtons, CountTheListAndReportEachClick)
{
    EXPECT_EQ(SelectButtons::selectAllTitle(1), u"Select all 1");
    EXPECT_EQ(SelectButtons::selectAllTitle(0), u"Select all 0");

    SelectButtons buttons;
    buttons.setCount(7);
    // The children are found by object name, so renaming them in the widget breaks this lookup.
    auto *selectAll = buttons.findChild<BrandButton *>(QStringLiteral("selectAll"));
    auto *clear = buttons.findChild<BrandButton *>(QStringLiteral("clear"));
    // Stops the test before a missing button is dereferenced below.
    ASSERT_TRUE(selectAll && clear);
    EXPECT_EQ(selectAll->text(), u"Select all 7");
    // This style() returns the button's own enum, not the QStyle that QWidget's function of that
    // name returns.
    EXPECT_EQ(selectAll->style(), BrandButton::Style::Primary);
    EXPECT_EQ(clear->style(), BrandButton::Style::Secondary);
    // A spy records only what is emitted after it is made, so both come before the clicks.
    QSignalSpy selected(&buttons, &SelectButtons::selectAllClicked);
    QSignalSpy cleared(&buttons, &SelectButtons::clearClicked);
    buttons.show();
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QTest::mouseClick(clear, Qt::LeftButton);
    QTest::mouseClick(clear, Qt::LeftButton);
    // The different counts, one and two, would expose signals wired to the wrong button.
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(cleared.count(), 2);
}

} // namespace

TEST(BrandButton, ReturnPressesTheFocusedButtonAndElsewhereTheSheetsDefault)
{
    // The widgets below are created without a parent; adding them to the layout makes the sheet
    // their owner, and it deletes them at the end.
    QDialog sheet;
    auto *layout = new QVBoxLayout(&sheet);
    auto *field = new QLineEdit;
    auto *cancel = new BrandButton(BrandButton::Style::Link, QStringLiteral("Cancel"));
    auto *other = new FillButton(QStringLiteral("Add a folder"));
    auto *send = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Send"));
    auto *off = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Retry"));
    off->setEnabled(false);
    // The casts give the braced list a single element type, without which the loop wouldn't
    // compile.
    for (QWidget *widget : {static_cast<QWidget *>(field), static_cast<QWidget *>(cancel),
                            static_cast<QWidget *>(other), static_cast<QWidget *>(send), static_cast<QWidget *>(off)})
        layout->addWidget(widget);
    send->setDefault(true);
    sheet.show();
    sheet.activateWindow();
    // Focus takes effect only in the active window, so the key presses below would prove nothing
    // if this failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));

    QStringList pressed;
    // Each handler copies its button pointer, as the loop variable changes, but shares the one
    // list of pressed titles.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(cancel), static_cast<QAbstractButton *>(other),
                                    static_cast<QAbstractButton *>(send), static_cast<QAbstractButton *>(off)})
        QObject::connect(button, &QAbstractButton::clicked, [&pressed, button] { pressed << button->text(); });

    struct Case {
        QWidget *focus;
        Qt::Key key;
        QStringList pressed;
    } cases[] = {
        {cancel, Qt::Key_Return, {"Cancel"}},
        {other, Qt::Key_Enter, {"Add a folder"}},
        {send, Qt::Key_Return, {"Send"}},
        {field, Qt::Key_Return, {"Send"}}, // not on a button: the sheet's default
    };
    for (const Case &c : cases) {
        pressed.clear();
        c.focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.focus, c.key);
        // The whole list is compared, so a key that clicked both the focused button and the
        // default would fail with two entries.
        EXPECT_EQ(pressed, c.pressed) << c.focus->metaObject()->className();
        // Nothing connects Cancel to closing the sheet, so it must stay open after each key.
        EXPECT_TRUE(sheet.isVisible());
    }
    pressed.clear();
    // Qt doesn't deliver key presses to a disabled widget, so the event is handed to the function
    // directly. It must report the key as not taken and click nothing.
    QKeyEvent onDisabled(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(pressOnReturn(*off, &onDisabled));
    EXPECT_TRUE(pressed.isEmpty());
}
