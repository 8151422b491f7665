#pragma once

#include "kit/year_grouped_model.h"

#include <QSet>
#include <QTreeView>

#include <functional>

class YearListDelegate;

// An archive's events newest first; once the list has at least 11 events in
// at least two years, folded into collapsible year sections with "Undated"
// last. Every section starts closed; clicking a header (or Return, Space, the
// arrow keys on it) opens or closes it, and the open years survive new rows.
// An open section may show an accessory widget (a BulkBar) above its rows.
class YearGroupedList : public QTreeView {
    Q_OBJECT
public:
    // Builds the widget shown at the top of an open section.
    using AccessoryFunction = std::function<QWidget *(const QString &sectionId, const QStringList &ids)>;

    explicit YearGroupedList(QWidget *parent = nullptr);

    void setRows(QList<YearListRow> rows);
    void setCountNoun(const QString &noun) { m_model->setCountNoun(noun); }
    void setBadge(YearGroupedModel::BadgeFunction badge) { m_model->setBadge(std::move(badge)); }
    void setAccessory(AccessoryFunction accessory);
    void setShowsSelection(bool shows);
    void setSelected(const QStringList &ids, bool selected) { m_model->setSelected(ids, selected); }

    YearGroupedModel *yearModel() const { return m_model; }
    YearListDelegate *yearDelegate() const { return m_delegate; }
    // Replaces the painter of the entries; the list owns it.
    void setYearDelegate(YearListDelegate *delegate);

    const QSet<QString> &openSections() const { return m_open; }
    bool isOpen(const QString &sectionId) const { return m_open.contains(sectionId); }
    void toggleSection(const QString &sectionId);
    // The height of every row shown, for a list laid out at its full length.
    int contentHeight() const { return viewportSizeHint().height(); }

signals:
    // An entry was clicked or activated with the keyboard.
    void entryActivated(const QString &id);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void restoreOpenSections();
    void onExpanded(const QModelIndex &index);
    void onCollapsed(const QModelIndex &index);

    YearGroupedModel *m_model;
    YearListDelegate *m_delegate;
    AccessoryFunction m_accessory;
    QSet<QString> m_open;
};
