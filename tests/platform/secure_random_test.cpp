#include "platform/secure_random.h"

#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

TEST(SecureRandom, UniformStaysBelowItsBoundAndReachesEveryValue)
{
    EXPECT_EQ(SecureRandom::uniform(1), 0u);
    QSet<quint64> seen;
    for (int i = 0; i < 2000; ++i) {
        const quint64 value = SecureRandom::uniform(10);
        ASSERT_LT(value, 10u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10);
    EXPECT_LT(SecureRandom::uniform(std::numeric_limits<quint64>::max()), std::numeric_limits<quint64>::max());
}

TEST(SecureRandom, UrlSafeTokensNeedNoEscaping)
{
    const QString token = SecureRandom::urlSafeToken(32);
    EXPECT_EQ(token.size(), 43);
    EXPECT_EQ(QString::fromLatin1(QUrl::toPercentEncoding(token)), token);
    EXPECT_NE(SecureRandom::urlSafeToken(32), token);
}
