#include "sources/mac_drive_memory.h"

#include "platform/sha256.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {
// Keys of the stored format; they are shared with the other editions.
const QString recsKey = QStringLiteral("recs");
const QString lanesKey = QStringLiteral("lanes");
const QString sizeKey = QStringLiteral("s");
const QString mtimeKey = QStringLiteral("m");
const QString dateKey = QStringLiteral("d");
const QString latKey = QStringLiteral("la");
const QString lonKey = QStringLiteral("lo");
const QString captureKey = QStringLiteral("c");
const QString durationKey = QStringLiteral("du");

// A number, or none; `valid` turns false when the value is there with another type.
std::optional<double> optionalNumber(const QJsonObject &object, const QString &key, bool &valid)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble()) {
        valid = false;
        return std::nullopt;
    }
    return value.toDouble();
}

void appendJsonString(QByteArray &out, const QString &text)
{
    out.append('"');
    for (const char c : text.toUtf8()) {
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
                out.append(QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0'));
            else
                out.append(c);
        }
    }
    out.append('"');
}

void appendNumber(QByteArray &out, double value)
{
    // Shortest text that reads back as the same double.
    out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void appendField(QByteArray &out, const char *key, double value)
{
    out.append(",\"").append(key).append("\":");
    appendNumber(out, value);
}
} // namespace

std::optional<MacDriveMemory::Rec> MacDriveMemory::Rec::fromJson(const QJsonObject &object)
{
    const QJsonValue size = object.value(sizeKey);
    const QJsonValue mtime = object.value(mtimeKey);
    const QJsonValue capture = object.value(captureKey);
    const QJsonValue duration = object.value(durationKey);
    if (!size.isDouble() || !mtime.isDouble() || !capture.isBool() || !duration.isDouble())
        return std::nullopt;
    const double sizeNumber = size.toDouble();
    if (sizeNumber != std::trunc(sizeNumber) || std::abs(sizeNumber) > 9.0e18)
        return std::nullopt;
    Rec rec;
    rec.s = size.toInteger(qint64(sizeNumber));
    rec.m = mtime.toDouble();
    rec.c = capture.toBool();
    rec.du = duration.toDouble();
    bool valid = true;
    rec.d = optionalNumber(object, dateKey, valid);
    rec.la = optionalNumber(object, latKey, valid);
    rec.lo = optionalNumber(object, lonKey, valid);
    if (!valid)
        return std::nullopt;
    return rec;
}

std::optional<MacDriveMemory::Saved> MacDriveMemory::Saved::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject top = document.object();
    const QJsonValue recs = top.value(recsKey);
    if (!recs.isObject())
        return std::nullopt;
    Saved saved;
    const QJsonValue lanes = top.value(lanesKey);
    if (!lanes.isUndefined() && !lanes.isNull()) {
        const qint64 count = lanes.toInteger(std::numeric_limits<qint64>::min());
        if (!lanes.isDouble() || count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max())
            return std::nullopt;
        saved.lanes = int(count);
    }
    const QJsonObject records = recs.toObject();
    saved.recs.reserve(records.size());
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const auto rec = Rec::fromJson(it.value().toObject());
        if (!rec)
            return std::nullopt;
        saved.recs.insert(it.key(), *rec);
    }
    return saved;
}

QByteArray MacDriveMemory::Saved::toJson() const
{
    // Written by hand: a QJsonObject of a hundred thousand records costs far
    // more to build than the text itself. Compact, like a standard encoder.
    QByteArray out;
    out.reserve(qsizetype(recs.size()) * 96 + 32);
    out.append("{\"recs\":{");
    bool first = true;
    for (auto it = recs.constBegin(); it != recs.constEnd(); ++it) {
        if (!first)
            out.append(',');
        first = false;
        const Rec &rec = it.value();
        appendJsonString(out, it.key());
        out.append(":{\"s\":").append(QByteArray::number(rec.s));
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
    }
    out.append('}');
    if (lanes)
        out.append(",\"lanes\":").append(QByteArray::number(*lanes));
    out.append('}');
    return out;
}

MacDriveMemory::MacDriveMemory(const QString &rootPath, const QString &baseDir)
    : m_root(rootPath)
    , m_baseDir(baseDir)
{
    QFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (auto saved = Saved::fromJson(file.readAll()))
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

QString MacDriveMemory::recordKey(const QString &filePath, const QString &rootPath)
{
    return filePath.startsWith(rootPath) ? filePath.mid(rootPath.size()) : filePath;
}

std::optional<MacDriveMemory::Rec> MacDriveMemory::lookup(const MacFileEntry &entry) const
{
    const QString key = recordKey(entry.path, m_root);
    std::scoped_lock lock(m_lock);
    const auto it = m_saved.recs.constFind(key);
    if (it == m_saved.recs.constEnd() || it->s != entry.size || it->m != entry.mtime)
        return std::nullopt;
    return *it;
}

void MacDriveMemory::store(const QList<std::pair<QString, Rec>> &batch)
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
