#include "platform/fast_json_document.h"

#include <simdjson.h>

#include <cmath>
#include <new>

namespace {
using JsonValue = simdjson::ondemand::value;

// 2^63: the first double past the range of a signed 64-bit integer.
constexpr double integerLimit = 9223372036854775808.0;
} // namespace

struct FastJsonDocument::Parser {
    simdjson::ondemand::parser parser;
};

// A Value holds a simdjson value in place; the value is a position in the
// document and is never destroyed explicitly.
static_assert(std::is_trivially_copyable_v<JsonValue> && std::is_trivially_destructible_v<JsonValue>);

namespace {
template <typename Storage>
JsonValue &valueIn(Storage &storage)
{
    static_assert(sizeof(JsonValue) <= sizeof(storage) && alignof(JsonValue) <= alignof(void *));
    return *std::launder(reinterpret_cast<JsonValue *>(storage));
}
} // namespace

FastJsonDocument::FastJsonDocument()
    : m_parser(std::make_unique<Parser>())
{
}

FastJsonDocument::~FastJsonDocument() = default;

bool FastJsonDocument::read(QByteArrayView text, qsizetype readableAfter, Visitor<bool(Value &root)> onRoot)
{
    static_assert(padding == simdjson::SIMDJSON_PADDING);
    if (text.isEmpty())
        return false;
    simdjson::padded_string copy;
    simdjson::padded_string_view view;
    if (readableAfter >= padding) {
        view = simdjson::padded_string_view(text.data(), size_t(text.size()), size_t(text.size() + readableAfter));
    } else {
        copy = simdjson::padded_string(text.constData(), size_t(text.size()));
        view = copy;
    }
    simdjson::ondemand::document document;
    if (m_parser->parser.iterate(view).get(document) != simdjson::SUCCESS)
        return false;
    Value root;
    // A scalar root can't be taken as a value; nothing here stores one.
    if (document.get_value().get(valueIn(root.m_value)) != simdjson::SUCCESS)
        return false;
    return onRoot(root);
}

bool FastJsonDocument::Value::isNull()
{
    bool null = false;
    return valueIn(m_value).is_null().get(null) == simdjson::SUCCESS && null;
}

std::optional<double> FastJsonDocument::Value::toDouble()
{
    double number = 0;
    if (valueIn(m_value).get_double().get(number) != simdjson::SUCCESS)
        return std::nullopt;
    return number;
}

std::optional<qint64> FastJsonDocument::Value::toInteger()
{
    simdjson::ondemand::number number;
    if (valueIn(m_value).get_number().get(number) != simdjson::SUCCESS)
        return std::nullopt;
    switch (number.get_number_type()) {
    case simdjson::ondemand::number_type::signed_integer:
        return qint64(number.get_int64());
    case simdjson::ondemand::number_type::unsigned_integer:
        return std::nullopt; // past the signed range
    case simdjson::ondemand::number_type::floating_point_number:
        break;
    }
    const double value = number.get_double();
    if (value != std::trunc(value) || value < -integerLimit || value >= integerLimit)
        return std::nullopt;
    return qint64(value);
}

std::optional<bool> FastJsonDocument::Value::toBool()
{
    bool flag = false;
    if (valueIn(m_value).get_bool().get(flag) != simdjson::SUCCESS)
        return std::nullopt;
    return flag;
}

std::optional<qsizetype> FastJsonDocument::Value::memberCount()
{
    // simdjson goes back to the object's start after counting.
    size_t count = 0;
    if (valueIn(m_value).count_fields().get(count) != simdjson::SUCCESS)
        return std::nullopt;
    return qsizetype(count);
}

bool FastJsonDocument::Value::forEachMember(Visitor<bool(std::string_view key, Value &value)> onMember)
{
    simdjson::ondemand::object object;
    if (valueIn(m_value).get_object().get(object) != simdjson::SUCCESS)
        return false;
    for (auto member : object) {
        simdjson::ondemand::field field;
        std::string_view key;
        Value value;
        if (std::move(member).get(field) != simdjson::SUCCESS)
            return false;
        // Without escapes the key reads the same where it is written, and is
        // handed from there: unescaping it would copy every key of the
        // document. The parser has checked that each string is closed.
        const char *written = field.key().raw(); // just after the opening quote
        const char *end = written;
        while (*end != '"' && *end != '\\' && *end != '\0')
            ++end;
        if (*end == '"')
            key = std::string_view(written, size_t(end - written));
        else if (field.unescaped_key().get(key) != simdjson::SUCCESS)
            return false;
        valueIn(value.m_value) = field.value();
        if (!onMember(key, value))
            return false;
    }
    return true;
}
