#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Values keyed by byte strings, laid out for a large table read whole from a
// file and looked up many times: the entries lie in one array in the order
// they were first inserted, an open-addressing index of hashes finds them,
// and a key is a place in a text rather than a string of its own. A key that
// lies inside the text the table was given (the file it was read from) is
// referred to where it lies; any other key is copied into one buffer the
// table owns. A hundred thousand entries thus take a few large blocks instead
// of a node and a string each, which a fresh process pays for in allocations
// and page faults.
template <typename Value>
class ByteKeyTable {
public:
    ByteKeyTable() = default;
    // `text` is shared, not copied, and kept as long as the table.
    explicit ByteKeyTable(QByteArray text)
        : m_text(std::move(text))
    {
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }

    void reserve(qsizetype count)
    {
        m_entries.reserve(size_t(count));
        if (slotsFor(count) > m_slots.size())
            rebuildIndex(slotsFor(count));
    }

    // Adds the key, or gives it the value when it is there already.
    void insert(QByteArrayView key, const Value &value)
    {
        const size_t hash = hashOf(key);
        if (slotsFor(size() + 1) > m_slots.size())
            rebuildIndex(slotsFor(size() + 1));
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.entry == 0) {
                slot = {std::uint32_t(hash), std::uint32_t(m_entries.size() + 1)};
                m_entries.push_back({place(key), value});
                return;
            }
            if (slot.hash == std::uint32_t(hash) && keyOf(m_entries[slot.entry - 1].key) == key) {
                m_entries[slot.entry - 1].value = value;
                return;
            }
        }
    }

    // The key's value, or null; valid until the table next changes.
    const Value *find(QByteArrayView key) const
    {
        if (m_slots.empty())
            return nullptr;
        const size_t hash = hashOf(key);
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.entry == 0)
                return nullptr;
            const Entry &entry = m_entries[slot.entry - 1];
            if (slot.hash == std::uint32_t(hash) && keyOf(entry.key) == key)
                return &entry.value;
        }
    }

    // Calls `visit(key, value)` for every entry, in the order of first insertion.
    template <typename Visit>
    void forEach(Visit &&visit) const
    {
        for (const Entry &entry : m_entries)
            visit(keyOf(entry.key), entry.value);
    }

private:
    struct KeyPlace {
        qsizetype offset = 0;
        std::uint32_t length = 0;
        bool inText = false; // in m_text, else in m_ownKeys
    };
    struct Entry {
        KeyPlace key;
        Value value;
    };
    // A slot of the index: its entry's number plus one (0 for an empty slot)
    // and the low bits of the key's hash, which spare most key comparisons.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;
    };

    // Qt's process-wide seed, as its own hashes use: with it the hash takes
    // the processor's fast path.
    static size_t hashOf(QByteArrayView key) { return qHash(key, QHashSeed::globalSeed()); }

    // At most half full, so probe runs stay short.
    static size_t slotsFor(qsizetype count) { return count == 0 ? 0 : std::bit_ceil(size_t(count) * 2); }

    void rebuildIndex(size_t slotCount)
    {
        std::vector<Slot> rebuilt(slotCount);
        const size_t mask = slotCount - 1;
        for (const Slot &slot : m_slots) {
            if (slot.entry == 0)
                continue;
            // Only the low 32 bits of a hash are kept; they are all the index uses.
            size_t at = slot.hash & mask;
            while (rebuilt[at].entry != 0)
                at = (at + 1) & mask;
            rebuilt[at] = slot;
        }
        m_slots = std::move(rebuilt);
    }

    KeyPlace place(QByteArrayView key)
    {
        const std::less_equal<const char *> notAfter;
        if (!key.isEmpty() && notAfter(m_text.constBegin(), key.data()) && notAfter(key.end(), m_text.constEnd()))
            return {key.data() - m_text.constData(), std::uint32_t(key.size()), true};
        const qsizetype offset = m_ownKeys.size();
        m_ownKeys.append(key);
        return {offset, std::uint32_t(key.size()), false};
    }

    QByteArrayView keyOf(const KeyPlace &key) const
    {
        return QByteArrayView((key.inText ? m_text : m_ownKeys).constData() + key.offset, key.length);
    }

    QByteArray m_text;
    QByteArray m_ownKeys;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
};
