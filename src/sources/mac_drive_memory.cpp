#include "sources/mac_drive_memory.h"

#include "platform/fast_json_document.h"
#include "platform/sha256.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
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

void appendEscaped(QByteArray &out, char c)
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
        if (static_cast<unsigned char>(c) < 0x20)
            out.append("\\u00").append(hexDigit(c >> 4)).append(hexDigit(c));
        else
            out.append(c);
    }
}

bool needsEscape(char c)
{
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void appendKey(QByteArray &out, QByteArrayView key)
{
    const bool text = key.isValidUtf8() && !key.contains(rawByteMark);
    out.append('"');
    if (text && std::none_of(key.begin(), key.end(), needsEscape)) {
        out.append(key); // nearly every key: a plain path
    } else {
        for (const char c : key) {
            const auto byte = static_cast<unsigned char>(c);
            if (!text && (byte >= 0x80 || c == rawByteMark)) {
                appendEscaped(out, rawByteMark);
                out.append(hexDigit(byte >> 4)).append(hexDigit(byte));
            } else {
                appendEscaped(out, c);
            }
        }
    }
    out.append('"');
}

QByteArray keyFromText(std::string_view text)
{
    if (text.find(rawByteMark) == std::string_view::npos)
        return QByteArray(text.data(), qsizetype(text.size()));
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
std::optional<double> optionalNumber(const FastJsonDocument::Value &value, bool &valid)
{
    if (value.isNull())
        return std::nullopt;
    const auto number = value.toDouble();
    valid = valid && number.has_value();
    return number;
}

std::optional<MacDriveMemory::Rec> recordFrom(const FastJsonDocument::Value &object)
{
    MacDriveMemory::Rec rec;
    bool haveSize = false, haveMtime = false, haveCapture = false, haveDuration = false;
    bool valid = object.isObject();
    // Later duplicates of a key win, as they would in a map.
    for (const auto &[key, value] : object.members()) {
        if (key == sizeKey) {
            const auto size = value.toInteger();
            haveSize = size.has_value();
            rec.s = size.value_or(0);
        } else if (key == mtimeKey) {
            const auto mtime = value.toDouble();
            haveMtime = mtime.has_value();
            rec.m = mtime.value_or(0);
        } else if (key == captureKey) {
            const auto capture = value.toBool();
            haveCapture = capture.has_value();
            rec.c = capture.value_or(false);
        } else if (key == durationKey) {
            const auto duration = value.toDouble();
            haveDuration = duration.has_value();
            rec.du = duration.value_or(0);
        } else if (key == dateKey) {
            rec.d = optionalNumber(value, valid);
        } else if (key == latKey) {
            rec.la = optionalNumber(value, valid);
        } else if (key == lonKey) {
            rec.lo = optionalNumber(value, valid);
        }
    }
    if (!valid || !haveSize || !haveMtime || !haveCapture || !haveDuration)
        return std::nullopt;
    return rec;
}

// The shortest text that reads back as the same number. std::to_chars, as
// a hundred thousand records hold half a million numbers.
template <typename Number>
void appendNumber(QByteArray &out, Number value)
{
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    out.append(text, written.ptr - text);
}

void appendField(QByteArray &out, const char *key, double value)
{
    out.append(",\"").append(key).append("\":");
    appendNumber(out, value);
}
} // namespace

std::optional<MacDriveMemory::Saved> MacDriveMemory::Saved::fromJson(const QByteArray &json)
{
    FastJsonDocument document;
    const auto top = document.parse(json);
    if (!top)
        return std::nullopt;
    const auto recs = top->member(recsKey);
    if (!recs || !recs->isObject())
        return std::nullopt;
    Saved saved;
    saved.recs.reserve(recs->memberCount());
    if (const auto lanes = top->member(lanesKey); lanes && !lanes->isNull()) {
        const auto count = lanes->toInteger();
        if (!count || *count < std::numeric_limits<int>::min() || *count > std::numeric_limits<int>::max())
            return std::nullopt;
        saved.lanes = int(*count);
    }
    for (const auto &[key, value] : recs->members()) {
        const auto rec = recordFrom(value);
        if (!rec)
            return std::nullopt;
        saved.recs.insert(keyFromText(key), *rec);
    }
    return saved;
}

void MacDriveMemory::Saved::writeJson(QIODevice &device) const
{
    // Written by hand: a QJsonObject of a hundred thousand records costs far
    // more to build than the text itself. Compact, like a standard encoder.
    // It goes out in small pieces through one buffer: a fresh buffer for the
    // whole text would cost more in new memory than the encoding itself.
    constexpr qsizetype piece = 64 * 1024;
    QByteArray out;
    out.reserve(piece + 1024);
    const auto flushIfFull = [&] {
        if (out.size() >= piece) {
            device.write(out);
            out.resize(0);
        }
    };
    out.append("{\"recs\":{");
    bool first = true;
    for (auto it = recs.constBegin(); it != recs.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        const Rec &rec = it.value();
        appendKey(out, it.key());
        out.append(":{\"s\":");
        appendNumber(out, rec.s);
        appendField(out, "m", rec.m);
        if (rec.d)
            appendField(out, "d", *rec.d);
        if (rec.la)
            appendField(out, "la", *rec.la);
        if (rec.lo)
            appendField(out, "lo", *rec.lo);
        out.append(",\"c\":").append(rec.c ? "true" : "false");
        appendField(out, "du", rec.du);
        out.append('}');
        flushIfFull();
    }
    out.append('}');
    if (lanes) {
        out.append(",\"lanes\":");
        appendNumber(out, *lanes);
    }
    out.append('}');
    device.write(out);
}

MacDriveMemory::MacDriveMemory(const QString &rootPath, const QString &baseDir)
    : m_root(rootPath)
    , m_rootPath(QFile::encodeName(rootPath))
    , m_baseDir(baseDir)
{
    QFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read with the parser's room to spare, so ten megabytes are not copied.
    const qint64 size = file.size();
    QByteArray text;
    text.reserve(size + FastJsonDocument::padding);
    text.resize(size);
    if (file.read(text.data(), size) != size)
        return;
    if (auto saved = Saved::fromJson(text))
        m_saved = std::move(*saved);
}

QString MacDriveMemory::defaultBaseDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MacDriveMemory::directoryPath(const QString &baseDir)
{
    const QString path = baseDir + QStringLiteral("/Loomvale/DriveMemory");
    QDir().mkpath(path);
    return path;
}

QString MacDriveMemory::filePath(const QString &rootPath, const QString &baseDir)
{
    const QByteArray name = Sha256::hex(rootPath.toUtf8()) + ".json";
    return directoryPath(baseDir) + u'/' + QString::fromLatin1(name);
}

QByteArray MacDriveMemory::recordKey(QByteArrayView filePath, QByteArrayView rootPath)
{
    return (filePath.startsWith(rootPath) ? filePath.sliced(rootPath.size()) : filePath).toByteArray();
}

std::optional<MacDriveMemory::Rec> MacDriveMemory::lookup(const MacFileEntry &entry) const
{
    const QByteArray key = recordKey(entry.path, m_rootPath);
    std::scoped_lock lock(m_lock);
    const auto it = m_saved.recs.constFind(key);
    if (it == m_saved.recs.constEnd() || it->s != entry.size || it->m != entry.mtime)
        return std::nullopt;
    return *it;
}

void MacDriveMemory::store(const QList<std::pair<QByteArray, Rec>> &batch)
{
    std::scoped_lock lock(m_lock);
    for (const auto &[key, rec] : batch)
        m_saved.recs.insert(key, rec);
}

void MacDriveMemory::save() const
{
    Saved snapshot;
    {
        std::scoped_lock lock(m_lock);
        snapshot = m_saved;
    }
    QSaveFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::WriteOnly))
        return;
    snapshot.writeJson(file);
    file.commit();
}

std::optional<int> MacDriveMemory::lanes() const
{
    std::scoped_lock lock(m_lock);
    return m_saved.lanes;
}

void MacDriveMemory::setLanes(int lanes)
{
    std::scoped_lock lock(m_lock);
    m_saved.lanes = lanes;
}
