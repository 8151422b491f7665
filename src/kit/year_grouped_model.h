#pragma once

#include "kit/year_grouping.h"
#include "kit/year_list_row.h"
#include "kit/year_pill.h"

#include <QAbstractItemModel>

#include <functional>
#include <optional>

// The rows of a year-grouped list as a two-level model: when sectioned, the
// top level holds one header per section and each header's children are an
// optional accessory slot followed by the section's entries; when flat, the
// top level holds the entries. Order and sections are computed once per
// setRows, never while painting; new rows with the same entries in the same
// places change in place, other new rows make a new list.
class YearGroupedModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { Header, Accessory, Entry };
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind as int
        IdRole,                      // entry id, or section id for headers and accessories
        VenueRole,
        DetailRole,
        CountTextRole,               // headers: "12 events"
        BadgeRole,                   // headers: YearPill, or nothing
    };
    using BadgeFunction = std::function<std::optional<YearPill>(const QString &sectionId)>;

    explicit YearGroupedModel(QObject *parent = nullptr);

    void setRows(QList<YearListRow> rows);
    const QList<YearListRow> &rows() const { return m_rows; }
    void setCountNoun(const QString &noun);
    void setBadge(BadgeFunction badge);
    void setHasAccessory(bool hasAccessory);
    // Marks entries selected or not; unknown ids are ignored.
    void setSelected(const QStringList &ids, bool selected);

    bool isSectioned() const { return m_grouping.sectioned; }
    const QList<YearGrouping::Section> &sections() const { return m_grouping.sections; }
    const YearGrouping::Section *section(const QString &id) const;
    QModelIndex headerIndex(const QString &sectionId) const;
    QModelIndex accessoryIndex(const QString &sectionId) const;
    // The entries' ids in display order, of one section or of the whole list.
    QStringList ids(const QString &sectionId) const;
    QStringList ids() const;

    static Kind kind(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The caller's position of the entry at the index, or -1.
    int position(const QModelIndex &index) const;
    int accessoryRows() const { return m_hasAccessory ? 1 : 0; }
    // Tells the view that these roles (all when empty) changed on every row
    // of both levels.
    void emitChangedEverywhere(const QList<int> &roles);

    QList<YearListRow> m_rows;
    YearGrouping::Grouping m_grouping;
    QHash<QString, int> m_positionById;
    QString m_countNoun = QStringLiteral("event");
    BadgeFunction m_badge;
    bool m_hasAccessory = false;
};
