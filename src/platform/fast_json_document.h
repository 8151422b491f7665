#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

// Reads large JSON documents (a drive memory of a hundred thousand records)
// many times faster than QJsonDocument: the text is validated and indexed in
// one pass, and values are read in place instead of being built into a tree
// of Qt objects. The one door to simdjson.
//
// Values and member keys (UTF-8, escapes resolved, NULs possible) are views
// into the document: they stay valid until the document parses again or is
// destroyed.
class FastJsonDocument {
public:
    class Value;
    class Members;

    FastJsonDocument();
    ~FastJsonDocument();
    FastJsonDocument(const FastJsonDocument &) = delete;
    FastJsonDocument &operator=(const FastJsonDocument &) = delete;

    // Room the parser may read past the end of the text. A text whose
    // allocation has this much to spare (QByteArray::reserve) is parsed where
    // it lies; any other is first copied.
    static constexpr qsizetype padding = 64;

    // None when the text is not JSON (invalid UTF-8 included).
    std::optional<Value> parse(const QByteArray &text);

    class Value {
    public:
        bool isNull() const;
        bool isObject() const;
        // The number of members of an object; 0 for any other value.
        qsizetype memberCount() const;
        // Any number.
        std::optional<double> toDouble() const;
        // A number without a fraction that fits in 64 bits, also when written
        // with a point or an exponent (1.0, 1e3).
        std::optional<qint64> toInteger() const;
        std::optional<bool> toBool() const;

        // The first member with that key, when this is an object that has one.
        std::optional<Value> member(std::string_view key) const;
        // The members in document order; empty when this is not an object.
        Members members() const;

    private:
        friend class FastJsonDocument;
        friend class Members;
        // A simdjson element: a pointer and an index into the document.
        alignas(void *) unsigned char m_element[2 * sizeof(void *)];
    };

    struct Member {
        std::string_view key;
        Value value;
    };

    class Members {
    public:
        class Iterator {
        public:
            Member operator*() const;
            Iterator &operator++();
            bool operator!=(const Iterator &other) const;

        private:
            friend class Value;
            alignas(void *) unsigned char m_position[2 * sizeof(void *)];
        };
        Iterator begin() const { return m_begin; }
        Iterator end() const { return m_end; }

    private:
        friend class Value;
        Iterator m_begin;
        Iterator m_end;
    };

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};
