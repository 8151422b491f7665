#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

// Reads large JSON documents (a drive memory of a hundred thousand records)
// many times faster than QJsonDocument, in one forward pass: each value is
// read where it lies when the pass reaches it, and nothing is built for what
// the caller skips. A document is read once, so a caller takes each value as
// it comes (a Value can't be kept or read twice). The one door to simdjson.
//
// Keys handed to a visitor are UTF-8 with escapes resolved (NULs possible) and
// stay valid during that call only; but a key written without escapes, in a
// text read where it lies (see padding), is handed where it lies in the text,
// so a caller that keeps the text may keep such keys without copying them.
class FastJsonDocument {
public:
    // A callable borrowed for the length of one call.
    template <typename Signature>
    class Visitor;
    template <typename Result, typename... Arguments>
    class Visitor<Result(Arguments...)> {
    public:
        template <typename Callable>
            requires std::is_invocable_r_v<Result, Callable &, Arguments...>
        Visitor(Callable &&callable) // NOLINT: a visitor is made from a lambda in place
            : m_callable(const_cast<void *>(static_cast<const void *>(&callable)))
            , m_call([](void *callable, Arguments... arguments) -> Result {
                return (*static_cast<std::remove_reference_t<Callable> *>(callable))(
                    std::forward<Arguments>(arguments)...);
            })
        {
        }
        Result operator()(Arguments... arguments) const { return m_call(m_callable, std::forward<Arguments>(arguments)...); }

    private:
        void *m_callable;
        Result (*m_call)(void *, Arguments...);
    };

    class Value {
    public:
        bool isNull();
        // Any number.
        std::optional<double> toDouble();
        // A number without a fraction that fits in 64 bits, also when written
        // with a point or an exponent (1.0, 1e3).
        std::optional<qint64> toInteger();
        std::optional<bool> toBool();
        // The number of members of an object, counted before they are read
        // (one more pass over its text, far quicker than reading it), so a
        // caller can make room for them at once. None when not an object or
        // when its text is broken; the value is then not to be read further.
        std::optional<qsizetype> memberCount();
        // Hands the members to `onMember` in document order. False when this
        // is not an object, when its text is broken, or when `onMember`
        // answers false (which ends the pass).
        bool forEachMember(Visitor<bool(std::string_view key, Value &value)> onMember);

    private:
        friend class FastJsonDocument;
        Value() = default;
        // A simdjson value: a position in the document being read.
        alignas(void *) unsigned char m_value[4 * sizeof(void *)];
    };

    FastJsonDocument();
    ~FastJsonDocument();
    FastJsonDocument(const FastJsonDocument &) = delete;
    FastJsonDocument &operator=(const FastJsonDocument &) = delete;

    // Room the parser may read past the end of the text. A text with this
    // much readable after it is read where it lies; any other is first copied.
    static constexpr qsizetype padding = 64;

    // Reads `text`, after which `readableAfter` bytes may be read, and hands
    // its root, an object or array, to `onRoot`. False when the text is not
    // JSON (invalid UTF-8 included) where the pass goes, or when `onRoot`
    // answers false. What follows the root is not read.
    bool read(QByteArrayView text, qsizetype readableAfter, Visitor<bool(Value &root)> onRoot);
    // The same for a text whose allocation's spare room (QByteArray::reserve)
    // is what may be read after it.
    bool read(const QByteArray &text, Visitor<bool(Value &root)> onRoot)
    {
        return read(text, text.capacity() - text.size(), onRoot);
    }

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};
