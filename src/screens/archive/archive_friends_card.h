#pragma once

#include "kit/keyed_row_list.h"
#include "model/archive.h"

#include <QHash>
#include <QWidget>

class FillButton;
class QLabel;
class UIApplication;

// "Who's In This Archive": the friends tagged on the archive, one row each
// in the order they were tagged. The owner gets "Tag" (`tagRequested`), a
// remove button on each row (`untagRequested`, no confirmation) and, once
// someone is tagged on an archive with a code, the invitation to share.
class ArchiveFriendsCard : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveFriendsCard(UIApplication &application, QWidget *parent = nullptr);

    void showArchive(const Archive &archive);

Q_SIGNALS:
    void tagRequested();
    void untagRequested(const TaggedFriend &tagged);

private:
    QWidget *createRow(const QString &id);
    void updateRow(QWidget *row, const QString &id);

    UIApplication &m_application;
    Archive m_archive;
    // The friend each row shows; a friend listed twice has a row for each.
    QHash<QString, TaggedFriend> m_friendsByRow;
    FillButton *m_tag = nullptr;
    KeyedRowList *m_rows = nullptr;
    QLabel *m_empty = nullptr;
    FillButton *m_share = nullptr;
};
