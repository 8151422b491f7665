/*
 * Checks how names typed by other people are shown: wrapped in Unicode isolation marks, shortened
 * when long, and given in full in a tool tip. The plain functions are tested first, for a single
 * line and for text wrapped to a width, then the label that elides its text to the room it gets.
 * Tool tips are compared through a helper that reads them as Qt would display them, so escaped
 * markup and plain text can be checked alike.
 */
#include "kit/elided_label.h"
#include "kit/others_text.h"

#include <QHBoxLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {
const QString tenThousand = QString(10'000, u'W');
// "evil.exe" written backwards behind a right-to-left override, which a
// display without isolation would read as the words around it.
const QString overridden = QStringLiteral("\u202Eexe.live");

// A tool tip as Qt shows it: rich text when it looks like markup, else as is.
QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    // Turning the document back into plain text undoes the escaping, so a tip that let markup
    // through would come back without its tags and fail the comparison.
    document.setHtml(tip);
    return document.toPlainText();
}
} // namespace

TEST(OthersText, NamesAreIsolatedAndCutInsideSentences)
{
    // The cut leaves room for the ellipsis, so a long name keeps one unit less than the limit. In
    // the last case the first emoji takes two UTF-16 units and would be split at that point, so it
    // is dropped whole and two units less than the limit remain.
    struct Case {
        const char *name;
        QString text;
        QString shown;
    } cases[] = {
        {"a short name", QStringLiteral("Harbour Runs"), QStringLiteral("\u2068Harbour Runs\u2069")},
        {"an override ends with the name", overridden, QStringLiteral("\u2068\u202Eexe.live\u2069")},
        {"a long name", tenThousand, u'\u2068' + QString(longestShownName - 1, u'W') + QStringLiteral("\u2026\u2069")},
        {"never half a character", QString(longestShownName - 2, u'a') + QStringLiteral("😀😀"),
         u'\u2068' + QString(longestShownName - 2, u'a') + QStringLiteral("\u2026\u2069")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shownName(c.text), c.shown) << c.name;
        // Isolation alone never shortens: even the ten thousand letters come back complete between
        // the marks.
        EXPECT_EQ(isolatedText(c.text), u'\u2068' + c.text + u'\u2069') << c.name;
        // Where the name was cut, the whole of it is the tool tip, as typed.
        const bool cut = c.shown != isolatedText(c.text);
        EXPECT_EQ(shownNameCuts(c.text), cut) << c.name;
        EXPECT_EQ(shownToolTip(shownNameToolTip(c.text)), cut ? isolatedText(c.text) : QString()) << c.name;
    }
    // The tags make this longer than the limit, so it gets a tool tip, and that tip must show the
    // tags as typed characters.
    const QString markup = QStringLiteral("<b>") + QString(longestShownName, u'x') + QStringLiteral("</b>");
    EXPECT_EQ(shownToolTip(shownNameToolTip(markup)), isolatedText(markup));
}

TEST(OthersText, AToolTipShowsMarkupAsTyped)
{
    for (const QString &text : {QStringLiteral("<b>zoe</b>@example.com"), QStringLiteral("a & b <i>c"),
                                QStringLiteral("plain@example.com")})
        EXPECT_EQ(shownToolTip(plainToolTip(text)), text) << text.toStdString();
}

TEST(OthersText, WrappedTextKeepsToItsLinesAndWidth)
{
    const QFont font;
    const QFontMetrics metrics(font);
    struct Case {
        const char *name;
        QString text;
        qsizetype lines;
    } cases[] = {
        {"a short name stays whole", QStringLiteral("Summer Series"), 1},
        {"one long word breaks and is cut", tenThousand, 3},
        {"many words are cut", QStringLiteral("word ").repeated(2000), 3},
    };
    for (const Case &c : cases) {
        const QString wrapped = wrappedIsolatedText(c.text, font, 200, 3);
        // The function marks its line breaks with the line separator character, so splitting there
        // gives the lines as they will be drawn.
        const QStringList lines = wrapped.split(QChar::LineSeparator);
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 200) << c.name;
        EXPECT_TRUE(wrapped.startsWith(u'\u2068') && wrapped.endsWith(u'\u2069')) << c.name;
        // Measured again with word wrapping on, as a widget would lay it out, the text must still
        // fit the same 200 points.
        EXPECT_LE(metrics.boundingRect(QRect(0, 0, 200, 10000), Qt::TextWordWrap, wrapped).width(), 200) << c.name;
    }
}

TEST(ElidedLabelWidget, ALongNameNeverWidensItsPageAndIsWholeInTheToolTip)
{
    struct Case {
        const char *name;
        QString text;
        bool cut;
    } cases[] = {
        {"a short name", QStringLiteral("Harbour Runs"), false},
        {"a bidirectional name", overridden, false},
        {"a ten-thousand-letter name", tenThousand, true},
        {"a long e-mail with markup", QStringLiteral("<b>") + QString(400, u'z') + QStringLiteral("</b>@example.com"), true},
    };
    for (const Case &c : cases) {
        QWidget page;
        auto *row = new QHBoxLayout(&page);
        auto *label = new ElidedLabel;
        row->addWidget(label);
        // The stretch takes the spare width, so the label's size comes from its own hints.
        row->addStretch();
        label->setFullText(c.text);
        page.resize(300, 40);
        page.show();

        // The minimum width must stay small even for the long names; otherwise one name could
        // force the whole page wider.
        EXPECT_LT(page.minimumSizeHint().width(), 120) << c.name;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.name;
        EXPECT_TRUE(label->text().startsWith(u'\u2068') && label->text().endsWith(u'\u2069')) << c.name;
        // The label shows the full isolated text exactly when nothing was cut, and the tool tip
        // below is filled in only in the other case.
        EXPECT_EQ(label->text() == isolatedText(c.text), !c.cut) << c.name;
        EXPECT_EQ(shownToolTip(label->toolTip()), c.cut ? isolatedText(c.text) : QString()) << c.name;
    }
}
