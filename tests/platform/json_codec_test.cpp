#include "platform/json_codec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(JsonCodec, InstantsCountSecondsFrom2001InUtc)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(JsonCodec::referenceSeconds(reference), 0.0);
    EXPECT_EQ(JsonCodec::referenceSeconds(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)), 86400.0);
    EXPECT_EQ(JsonCodec::fromReferenceSeconds(-86400.0), QDateTime(QDate(2000, 12, 31), QTime(0, 0), Qt::UTC));
}

TEST(JsonCodec, InstantTextRoundTripsExactly)
{
    // As another edition writes them: whole, fractional and negative seconds.
    for (const char *stored : {"0", "787654321", "787654321.5", "787654321.123", "-31622400.25"}) {
        const QByteArray json = QByteArray("[") + stored + "]";
        const QJsonValue value = QJsonDocument::fromJson(json).array().first();
        const auto instant = JsonCodec::instantFromJson(value);
        ASSERT_TRUE(instant) << stored;
        const QByteArray written = QJsonDocument(QJsonArray{JsonCodec::instantToJson(*instant)}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(written, json) << stored;
    }
}

TEST(JsonCodec, NonNumericInstantsAreUnreadable)
{
    EXPECT_FALSE(JsonCodec::instantFromJson(QJsonValue(QStringLiteral("2024-01-01"))));
    EXPECT_FALSE(JsonCodec::instantFromJson(QJsonValue()));
    EXPECT_FALSE(JsonCodec::instantFromJson(QJsonValue(QJsonValue::Undefined)));
}

TEST(JsonCodec, UuidsAreUpperCaseHyphenatedText)
{
    const QString text = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const auto uuid = JsonCodec::uuidFromText(text);
    ASSERT_TRUE(uuid);
    EXPECT_EQ(JsonCodec::uuidText(*uuid), text);
    EXPECT_EQ(JsonCodec::uuidText(*JsonCodec::uuidFromText(text.toLower())), text);

    for (const QString &bad : {QStringLiteral("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"),
                               QStringLiteral("E621E1F8C36C495A93FC0C247A3E6E5F"), QStringLiteral("not-a-uuid"),
                               QString()}) {
        EXPECT_FALSE(JsonCodec::uuidFromText(bad)) << bad.toStdString();
    }
}
