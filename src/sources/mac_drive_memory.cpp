#include "sources/mac_drive_memory.h"

#include "platform/fast_json_document.h"
#include "platform/json_codec.h"
#include "platform/sha256.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>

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

void appendKey(QByteArray &out, QByteArrayView key)
{
    const bool text = key.isValidUtf8() && !key.contains(rawByteMark);
    out.append('"');
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (!text && (byte >= 0x80 || c == rawByteMark)) {
            appendEscaped(out, rawByteMark);
            out.append(hexDigit(byte >> 4)).append(hexDigit(byte));
        } else {
            appendEscaped(out, c);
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

std::optional<MacDriveMemory::Record> recordFrom(const FastJsonDocument::Value &object)
{
    MacDriveMemory::Record record;
    bool haveSize = false, haveMtime = false, haveCapture = false, haveDuration = false;
    bool valid = object.isObject();
    // Later duplicates of a key win, as they would in a map.
    for (const auto &[key, value] : object.members()) {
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
        }
    }
    if (!valid || !haveSize || !haveMtime || !haveCapture || !haveDuration)
        return std::nullopt;
    return record;
}

void appendNumber(QByteArray &out, double value)
{
    // Shortest text that reads back as the same double.
    out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

// `"key":`; the stored keys need no escaping.
void appendName(QByteArray &out, std::string_view key)
{
    out.append('"').append(key.data(), qsizetype(key.size())).append("\":");
}

void appendField(QByteArray &out, std::string_view key, double value)
{
    out.append(',');
    appendName(out, key);
    appendNumber(out, value);
}
} // namespace

MacDriveMemory::Record MacDriveMemory::Record::of(const MacFileEntry &entry, const std::optional<MacFileInfo> &facts)
{
    Record record;
    record.sizeBytes = entry.size;
    record.modifiedSeconds = entry.mtime;
    if (facts) {
        record.captureReferenceSeconds = JsonCodec::referenceSeconds(facts->date);
        record.latitude = facts->lat;
        record.longitude = facts->lon;
        record.hasCapture = facts->hasCapture;
        record.durationSeconds = facts->duration;
    }
    return record;
}

std::optional<MacFileInfo> MacDriveMemory::Record::facts() const
{
    if (!captureReferenceSeconds)
        return std::nullopt;
    MacFileInfo facts;
    facts.date = JsonCodec::fromReferenceSeconds(*captureReferenceSeconds);
    facts.lat = latitude;
    facts.lon = longitude;
    facts.hasCapture = hasCapture;
    facts.duration = durationSeconds;
    return facts;
}

std::optional<MacDriveMemory::Saved> MacDriveMemory::Saved::fromJson(const QByteArray &json)
{
    FastJsonDocument document;
    const auto top = document.parse(json);
    if (!top)
        return std::nullopt;
    const auto records = top->member(recsKey);
    if (!records || !records->isObject())
        return std::nullopt;
    Saved saved;
    saved.records.reserve(records->memberCount());
    if (const auto lanes = top->member(lanesKey); lanes && !lanes->isNull()) {
        const auto count = lanes->toInteger();
        if (!count || *count < std::numeric_limits<int>::min() || *count > std::numeric_limits<int>::max())
            return std::nullopt;
        saved.lanes = int(*count);
    }
    for (const auto &[key, value] : records->members()) {
        const auto record = recordFrom(value);
        if (!record)
            return std::nullopt;
        saved.records.insert(keyFromText(key), *record);
    }
    return saved;
}

QByteArray MacDriveMemory::Saved::toJson() const
{
    // Written by hand: a QJsonObject of a hundred thousand records costs far
    // more to build than the text itself. Compact, like a standard encoder.
    QByteArray out;
    out.reserve(qsizetype(records.size()) * 96 + 32);
    out.append('{');
    appendName(out, recsKey);
    out.append('{');
    bool first = true;
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        const Record &record = it.value();
        appendKey(out, it.key());
        out.append(":{");
        appendName(out, sizeKey);
        out.append(QByteArray::number(record.sizeBytes));
        appendField(out, mtimeKey, record.modifiedSeconds);
        if (record.captureReferenceSeconds)
            appendField(out, dateKey, *record.captureReferenceSeconds);
        if (record.latitude)
            appendField(out, latKey, *record.latitude);
        if (record.longitude)
            appendField(out, lonKey, *record.longitude);
        out.append(',');
        appendName(out, captureKey);
        out.append(record.hasCapture ? "true" : "false");
        appendField(out, durationKey, record.durationSeconds);
        out.append('}');
    }
    out.append('}');
    if (lanes) {
        out.append(',');
        appendName(out, lanesKey);
        out.append(QByteArray::number(*lanes));
    }
    out.append('}');
    return out;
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

QByteArray MacDriveMemory::recordKey(const MacFileEntry &entry) const
{
    return recordKey(entry.path, m_rootPath);
}

std::optional<MacDriveMemory::Record> MacDriveMemory::lookup(const MacFileEntry &entry) const
{
    const QByteArray key = recordKey(entry);
    std::scoped_lock lock(m_lock);
    const auto it = m_saved.records.constFind(key);
    if (it == m_saved.records.constEnd() || it->sizeBytes != entry.size || it->modifiedSeconds != entry.mtime)
        return std::nullopt;
    return *it;
}

void MacDriveMemory::store(const QList<std::pair<QByteArray, Record>> &batch)
{
    std::scoped_lock lock(m_lock);
    for (const auto &[key, record] : batch)
        m_saved.records.insert(key, record);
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
    file.write(snapshot.toJson());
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
