// The window speaks of a computer: no text in the program's source carries
// the phone app's words ("tap", "camera roll", "this phone"…). Every string
// literal of src/ is read, so a text a screen, the kit or a service shows
// can't slip past; values on the wire that other clients read are listed.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The phone words the window replaces, as whole words in any case.
const QRegularExpression kPhoneWords(
    QStringLiteral("\\b(tap(s|ped|ping)?|swip(e|es|ed|ing)|camera rolls?|iphones?|testflight|mac|this phone|"
                   "app store)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// Literals that match but are no text of the window: the "platform" value
// of the terms acceptance and of an upload's manifest.
const QSet<QString> kWireValues{QStringLiteral("mac")};

// The character an escape sequence stands for; `at` is on the backslash and
// is left on the escape's last character. Line breaks and tabs read as
// spaces, so the words on either side stay apart.
QChar unescape(const QString &source, qsizetype &at)
{
    if (at + 1 >= source.size())
        return u'\\';
    const QChar kind = source.at(++at);
    const auto hex = [&](int maxDigits) {
        const auto isHex = [](QChar ch) { return ch.isDigit() || (ch.toLower() >= u'a' && ch.toLower() <= u'f'); };
        qsizetype digits = 0;
        while (digits < maxDigits && at + 1 + digits < source.size() && isHex(source.at(at + 1 + digits)))
            ++digits;
        const uint code = source.mid(at + 1, digits).toUInt(nullptr, 16);
        at += digits;
        return code <= 0xFFFF ? QChar(char16_t(code)) : QChar(u'?');
    };
    switch (kind.unicode()) {
    case u'n':
    case u't':
    case u'r':
        return u' ';
    case u'u':
        return hex(4);
    case u'U':
    case u'x':
        return hex(8);
    default:
        return kind;
    }
}

// The string literals of a C++ source, each the text the compiler makes of
// it: escapes read, adjacent literals joined, comments and character
// literals skipped.
QStringList stringLiterals(const QString &source)
{
    QStringList literals;
    bool joinsPrevious = false;
    const auto add = [&](const QString &text) {
        if (joinsPrevious)
            literals.last() += text;
        else
            literals.append(text);
        joinsPrevious = true;
    };
    qsizetype at = 0;
    const auto startsWith = [&](QStringView text) { return QStringView(source).mid(at).startsWith(text); };
    const auto previous = [&] { return at > 0 ? source.at(at - 1) : QChar(u' '); };
    while (at < source.size()) {
        const QChar c = source.at(at);
        if (startsWith(u"//")) {
            const qsizetype end = source.indexOf(u'\n', at);
            at = end < 0 ? source.size() : end;
        } else if (startsWith(u"/*")) {
            const qsizetype end = source.indexOf(u"*/", at + 2);
            at = end < 0 ? source.size() : end + 2;
        } else if (c.isSpace()) {
            ++at;
        } else if (startsWith(u"R\"") && (!previous().isLetterOrNumber() || QStringView(u"u8L").contains(previous()))) {
            // A raw literal: R"delimiter( … )delimiter".
            const qsizetype open = source.indexOf(u'(', at + 2);
            const QString closing = u')' + source.mid(at + 2, open - at - 2) + u'"';
            const qsizetype end = open < 0 ? -1 : source.indexOf(closing, open + 1);
            if (end < 0)
                break;
            add(source.mid(open + 1, end - open - 1));
            at = end + closing.size();
        } else if (c == u'"') {
            QString text;
            for (++at; at < source.size() && source.at(at) != u'"'; ++at)
                text += source.at(at) == u'\\' ? unescape(source, at) : source.at(at);
            ++at;
            add(text);
        } else {
            // A character literal, unless the quote separates a number's digits.
            if (c == u'\'' && !previous().isDigit()) {
                for (++at; at < source.size() && source.at(at) != u'\''; ++at) {
                    if (source.at(at) == u'\\')
                        ++at;
                }
            }
            joinsPrevious = false;
            ++at;
        }
    }
    return literals;
}

} // namespace

TEST(WindowWords, SourceLiteralsAreReadAsTheCompilerMakesThem)
{
    struct Case {
        const char *name;
        const char16_t *source;
        QStringList literals;
    };
    const Case cases[] = {
        {"comments and character literals hold none", uR"(
            // "Tap" in a comment
            /* and "tap" in a block */ char quote = '"'; int big = 1'000;
            auto text = QStringLiteral("Click");)",
         {QStringLiteral("Click")}},
        {"adjacent literals are one text", uR"(QStringLiteral("One "
                                                             // between them
                                                             "tap"); f("a", "b");)",
         {QStringLiteral("One tap"), QStringLiteral("a"), QStringLiteral("b")}},
        {"escapes are read", uR"(f("Done.\nTap \"here\" \u2014 now");)",
         {QStringLiteral("Done. Tap \"here\" \u2014 now")}},
        {"raw literals end at their own delimiter", uR"--(f(R"x(a ")" b)x", u8R"(Tap)"); g(u'"', "c");)--",
         {QStringLiteral("a \")\" b"), QStringLiteral("Tap"), QStringLiteral("c")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringLiterals(QString::fromUtf16(c.source)), c.literals);
    }
}

TEST(WindowWords, NoTextOfTheProgramUsesThePhoneAppsWords)
{
    QStringList found;
    bool readBetaSheet = false;
    QDirIterator files(QStringLiteral(LOOMVALE_SOURCE_DIR), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QString &literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
            readBetaSheet |= literal == u"Beta Access";
            if (kPhoneWords.match(literal).hasMatch() && !kWireValues.contains(literal))
                found << QStringLiteral("%1: \"%2\"").arg(path.mid(QStringLiteral(LOOMVALE_SOURCE_DIR).size() + 1), literal);
        }
    }
    EXPECT_TRUE(readBetaSheet) << "the scan must reach the screens' texts";
    EXPECT_TRUE(found.isEmpty()) << "say \"click\", \"this computer\", \"photos\":\n"
                                 << found.join(u'\n').toStdString();
}
