// The memory file's format: reading with FastJsonDocument, writing by hand.
#include "sources/mac_drive_memory.h"

#include "platform/fast_json_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>

namespace {
// Keys of the stored format; they are shared with the other editions.
constexpr std::string_view recsKey = "recs";
constexpr std::string_view lanesKey = "lanes";
constexpr std::string_view sizeKey = "s";
constexpr std::string_view mtimeKey = "m";
constexpr std::string_view dateKey = "d";
constexpr std::string_view latKey = "la";
constexpr std::string_view lonKey = "lo";
constexpr std::string_view captureKey = "c";
constexpr std::string_view durationKey = "du";
// Ours alone; other editions pass over keys they don't know.
constexpr std::string_view altitudeKey = "al";
constexpr std::string_view pixelWidthKey = "pw";
constexpr std::string_view pixelHeightKey = "ph";
constexpr qint64 mostPixels = 1 << 20;

// Marks a byte of a key that is not UTF-8; see Saved.
constexpr char rawByteMark = '\0';

char hexDigit(int value)
{
    return "0123456789ABCDEF"[value & 15];
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

// Gathers the text in one buffer and hands it to the device a piece at a
// time: building the whole text of a large memory first would cost more in
// fresh memory than the encoding itself.
class TextWriter {
public:
    explicit TextWriter(QIODevice &device)
        : m_device(device)
        , m_buffer(std::make_unique<char[]>(capacity))
    {
    }

    void append(std::string_view text)
    {
        if (m_used + text.size() > capacity)
            flush();
        if (text.size() > capacity) {
            m_device.write(text.data(), qint64(text.size()));
            return;
        }
        std::memcpy(m_buffer.get() + m_used, text.data(), text.size());
        m_used += text.size();
    }

    void append(char c) { append(std::string_view(&c, 1)); }

    void appendNumber(qint64 value)
    {
        char text[32];
        const auto written = std::to_chars(std::begin(text), std::end(text), value);
        append(std::string_view(text, size_t(written.ptr - text)));
    }

    // The shortest text that reads back as the same number. A large one
    // keeps an exponent: written out whole ("18446744073709551616") it would
    // make the file unreadable to a reader that keeps whole numbers as
    // integers of 64 bits.
    void appendNumber(double value)
    {
        constexpr double largestWritten = 1e15;
        char text[32];
        const auto written = std::abs(value) < largestWritten
            ? std::to_chars(std::begin(text), std::end(text), value)
            : std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific);
        append(std::string_view(text, size_t(written.ptr - text)));
    }

    void flush()
    {
        m_device.write(m_buffer.get(), qint64(m_used));
        m_used = 0;
    }

private:
    static constexpr size_t capacity = 64 * 1024;
    QIODevice &m_device;
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
};

void appendEscaped(TextWriter &out, char c)
{
    switch (c) {
    case '"': out.append("\\\""); break;
    case '\\': out.append("\\\\"); break;
    case '\b': out.append("\\b"); break;
    case '\f': out.append("\\f"); break;
    case '\n': out.append("\\n"); break;
    case '\r': out.append("\\r"); break;
    case '\t': out.append("\\t"); break;
    default:
        if (static_cast<unsigned char>(c) < 0x20) {
            out.append("\\u00");
            out.append(hexDigit(c >> 4));
            out.append(hexDigit(c));
        } else {
            out.append(c);
        }
    }
}

// Nearly every key: a path in ASCII with nothing to escape.
bool isPlainAscii(QByteArrayView key)
{
    return std::all_of(key.begin(), key.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
}

void appendKey(TextWriter &out, QByteArrayView key)
{
    out.append('"');
    if (isPlainAscii(key)) {
        out.append(std::string_view(key.data(), size_t(key.size())));
    } else {
        const bool text = key.isValidUtf8() && !key.contains(rawByteMark);
        for (const char c : key) {
            const auto byte = static_cast<unsigned char>(c);
            if (!text && (byte >= 0x80 || c == rawByteMark)) {
                appendEscaped(out, rawByteMark);
                out.append(hexDigit(byte >> 4));
                out.append(hexDigit(byte));
            } else {
                appendEscaped(out, c);
            }
        }
    }
    out.append('"');
}

// Restores the raw bytes of a key written with raw-byte marks.
QByteArray keyFromMarkedText(std::string_view text)
{
    QByteArray key;
    key.reserve(qsizetype(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == rawByteMark && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                key.append(char(high << 4 | low));
                i += 2;
                continue;
            }
        }
        key.append(text[i]);
    }
    return key;
}

// A number, or none when absent (null counts as absent); `valid` turns false
// when the value is there with another type.
std::optional<double> optionalNumber(FastJsonDocument::Value &value, bool &valid)
{
    if (value.isNull())
        return std::nullopt;
    const auto number = value.toDouble();
    valid = valid && number.has_value();
    return number;
}

std::optional<MacDriveMemory::Record> recordFrom(FastJsonDocument::Value &object)
{
    MacDriveMemory::Record record;
    bool haveSize = false, haveMtime = false, haveCapture = false, haveDuration = false;
    bool valid = true;
    // Later duplicates of a key win, as they would in a map.
    const bool read = object.forEachMember([&](std::string_view key, FastJsonDocument::Value &value) {
        if (key == sizeKey) {
            const auto size = value.toInteger();
            haveSize = size.has_value();
            record.sizeBytes = size.value_or(0);
        } else if (key == mtimeKey) {
            const auto mtime = value.toDouble();
            haveMtime = mtime.has_value();
            record.modifiedSeconds = mtime.value_or(0);
        } else if (key == captureKey) {
            const auto capture = value.toBool();
            haveCapture = capture.has_value();
            record.hasCapture = capture.value_or(false);
        } else if (key == durationKey) {
            const auto duration = value.toDouble();
            haveDuration = duration.has_value();
            record.durationSeconds = duration.value_or(0);
        } else if (key == dateKey) {
            record.captureReferenceSeconds = optionalNumber(value, valid);
        } else if (key == latKey) {
            record.latitude = optionalNumber(value, valid);
        } else if (key == lonKey) {
            record.longitude = optionalNumber(value, valid);
        } else if (key == altitudeKey) {
            record.altitudeMetres = optionalNumber(value, valid);
        } else if (key == pixelWidthKey || key == pixelHeightKey) {
            const auto pixels = value.toInteger();
            const bool plausible = pixels && *pixels > 0 && *pixels <= mostPixels;
            valid = valid && plausible;
            (key == pixelWidthKey ? record.pixelWidth : record.pixelHeight) = plausible ? int(*pixels) : 0;
        }
        return true;
    });
    if (!read || !valid || !haveSize || !haveMtime || !haveCapture || !haveDuration)
        return std::nullopt;
    return record;
}

void appendField(TextWriter &out, std::string_view key, double value)
{
    out.append(",\"");
    out.append(key);
    out.append("\":");
    out.appendNumber(value);
}
} // namespace

std::optional<MacDriveMemory::Saved> MacDriveMemory::Saved::fromJson(const QByteArray &json)
{
    return fromJson(json, json.capacity() - json.size());
}

std::optional<MacDriveMemory::Saved> MacDriveMemory::Saved::fromJson(const QByteArray &json, qsizetype readableAfter)
{
    // One pass over the text; of two top-level members with one key the
    // first counts.
    Saved saved{ByteKeyTable<Record>(json), std::nullopt};
    bool haveRecords = false, haveLanes = false;
    const auto readLanes = [&](FastJsonDocument::Value &value) {
        haveLanes = true;
        if (value.isNull())
            return true;
        const auto count = value.toInteger();
        if (!count || *count < std::numeric_limits<int>::min() || *count > std::numeric_limits<int>::max())
            return false;
        saved.lanes = int(*count);
        return true;
    };
    const auto readRecords = [&](FastJsonDocument::Value &value) {
        haveRecords = true;
        const auto count = value.memberCount();
        if (!count)
            return false;
        saved.records.reserve(*count);
        return value.forEachMember([&](std::string_view key, FastJsonDocument::Value &object) {
            const auto record = recordFrom(object);
            if (!record)
                return false;
            // A plain key (no escapes, so no raw-byte marks) lies in the
            // text and is kept there; the table copies any other.
            if (key.find(rawByteMark) == std::string_view::npos)
                saved.records.insert(QByteArrayView(key.data(), qsizetype(key.size())), *record);
            else
                saved.records.insert(keyFromMarkedText(key), *record);
            return true;
        });
    };
    FastJsonDocument document;
    const bool read = document.read(json, readableAfter, [&](FastJsonDocument::Value &top) {
        return top.forEachMember([&](std::string_view key, FastJsonDocument::Value &value) {
            if (key == recsKey && !haveRecords)
                return readRecords(value);
            if (key == lanesKey && !haveLanes)
                return readLanes(value);
            return true;
        });
    });
    if (!read || !haveRecords)
        return std::nullopt;
    return saved;
}

void MacDriveMemory::Saved::writeJson(QIODevice &device) const
{
    // Written by hand: a QJsonObject of a hundred thousand records costs far
    // more to build than the text itself. Compact, like a standard encoder.
    TextWriter out(device);
    out.append("{\"recs\":{");
    bool first = true;
    records.forEach([&](QByteArrayView key, const Record &record) {
        if (!first)
            out.append(',');
        first = false;
        appendKey(out, key);
        out.append(":{\"s\":");
        out.appendNumber(record.sizeBytes);
        appendField(out, mtimeKey, record.modifiedSeconds);
        if (record.captureReferenceSeconds)
            appendField(out, dateKey, *record.captureReferenceSeconds);
        if (record.latitude)
            appendField(out, latKey, *record.latitude);
        if (record.longitude)
            appendField(out, lonKey, *record.longitude);
        out.append(record.hasCapture ? ",\"c\":true" : ",\"c\":false");
        appendField(out, durationKey, record.durationSeconds);
        if (record.altitudeMetres)
            appendField(out, altitudeKey, *record.altitudeMetres);
        for (const auto &[key, pixels] : {std::pair(pixelWidthKey, record.pixelWidth),
                                          std::pair(pixelHeightKey, record.pixelHeight)}) {
            if (pixels > 0) {
                out.append(",\"");
                out.append(key);
                out.append("\":");
                out.appendNumber(qint64(pixels));
            }
        }
        out.append('}');
    });
    out.append('}');
    if (lanes) {
        out.append(",\"lanes\":");
        out.appendNumber(qint64(*lanes));
    }
    out.append('}');
    out.flush();
}
