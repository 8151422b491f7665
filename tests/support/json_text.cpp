#include "support/json_text.h"

#include "platform/json_codec.h"

#include <gtest/gtest.h>

QJsonValue json(const QByteArray &text)
{
    const std::optional<QJsonValue> value = JsonCodec::parse(text);
    EXPECT_TRUE(value) << "not JSON: " << text.constData();
    return value.value_or(QJsonValue());
}

QJsonObject jsonObject(const QByteArray &text)
{
    const QJsonValue value = json(text);
    EXPECT_TRUE(value.isObject()) << "not a JSON object: " << text.constData();
    return value.toObject();
}
