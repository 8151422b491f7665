#include "platform/fast_json_document.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace {
using Element = simdjson::dom::element;
using ObjectIterator = simdjson::dom::object::iterator;

// Both simdjson handles are a document pointer and a tape index, so they fit
// the handles' storage and copy as plain bytes.
template <typename Handle, size_t Size>
void store(unsigned char (&storage)[Size], const Handle &handle)
{
    static_assert(std::is_trivially_copyable_v<Handle> && sizeof(Handle) <= Size);
    std::memcpy(storage, &handle, sizeof(Handle));
}

template <typename Handle, size_t Size>
Handle load(const unsigned char (&storage)[Size])
{
    Handle handle;
    std::memcpy(&handle, storage, sizeof(Handle));
    return handle;
}

// 2^63: the first double past the range of a signed 64-bit integer.
constexpr double integerLimit = 9223372036854775808.0;
} // namespace

struct FastJsonDocument::Parser {
    simdjson::dom::parser parser;
};

FastJsonDocument::FastJsonDocument()
    : m_parser(std::make_unique<Parser>())
{
}

FastJsonDocument::~FastJsonDocument() = default;

std::optional<FastJsonDocument::Value> FastJsonDocument::parse(const QByteArray &text)
{
    static_assert(padding == simdjson::SIMDJSON_PADDING);
    const bool padded = text.capacity() - text.size() >= padding;
    Element root;
    if (text.isEmpty()
        || m_parser->parser.parse(text.constData(), size_t(text.size()), !padded).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    Value value;
    store(value.m_element, root);
    return value;
}

bool FastJsonDocument::Value::isNull() const
{
    return load<Element>(m_element).is_null();
}

bool FastJsonDocument::Value::isObject() const
{
    return load<Element>(m_element).is_object();
}

qsizetype FastJsonDocument::Value::memberCount() const
{
    simdjson::dom::object object;
    if (load<Element>(m_element).get_object().get(object) != simdjson::SUCCESS)
        return 0;
    return qsizetype(object.size());
}

std::optional<double> FastJsonDocument::Value::toDouble() const
{
    double number = 0;
    if (load<Element>(m_element).get_double().get(number) != simdjson::SUCCESS)
        return std::nullopt;
    return number;
}

std::optional<qint64> FastJsonDocument::Value::toInteger() const
{
    const Element element = load<Element>(m_element);
    if (int64_t whole = 0; element.get_int64().get(whole) == simdjson::SUCCESS)
        return qint64(whole);
    if (element.type() != simdjson::dom::element_type::DOUBLE)
        return std::nullopt; // not a number, or past the signed range
    const double number = element.get_double().value_unsafe();
    if (number != std::trunc(number) || number < -integerLimit || number >= integerLimit)
        return std::nullopt;
    return qint64(number);
}

std::optional<bool> FastJsonDocument::Value::toBool() const
{
    bool flag = false;
    if (load<Element>(m_element).get_bool().get(flag) != simdjson::SUCCESS)
        return std::nullopt;
    return flag;
}

std::optional<FastJsonDocument::Value> FastJsonDocument::Value::member(std::string_view key) const
{
    simdjson::dom::object object;
    Element found;
    if (load<Element>(m_element).get_object().get(object) != simdjson::SUCCESS
        || object.at_key(key).get(found) != simdjson::SUCCESS)
        return std::nullopt;
    Value value;
    store(value.m_element, found);
    return value;
}

FastJsonDocument::Members FastJsonDocument::Value::members() const
{
    simdjson::dom::object object;
    Members members;
    if (load<Element>(m_element).get_object().get(object) == simdjson::SUCCESS) {
        store(members.m_begin.m_position, object.begin());
        store(members.m_end.m_position, object.end());
    } else {
        store(members.m_begin.m_position, ObjectIterator()); // an empty range
        store(members.m_end.m_position, ObjectIterator());
    }
    return members;
}

FastJsonDocument::Member FastJsonDocument::Members::Iterator::operator*() const
{
    const ObjectIterator position = load<ObjectIterator>(m_position);
    Member member{position.key(), {}};
    store(member.value.m_element, position.value());
    return member;
}

FastJsonDocument::Members::Iterator &FastJsonDocument::Members::Iterator::operator++()
{
    ObjectIterator position = load<ObjectIterator>(m_position);
    ++position;
    store(m_position, position);
    return *this;
}

bool FastJsonDocument::Members::Iterator::operator!=(const Iterator &other) const
{
    return load<ObjectIterator>(m_position) != load<ObjectIterator>(other.m_position);
}
