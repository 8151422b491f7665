#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

struct Archive;
class ArchiveManager;
class QGridLayout;
class QStackedLayout;

// The "Search this Mac" pane: the user's archives as a grid of cards, or for
// the picked archive its search page under an "All archives" button. Which
// archive is picked is the shell's; the hub only reports picks.
class MacSearchHub : public QWidget {
    Q_OBJECT
public:
    MacSearchHub(ArchiveManager &archives, std::optional<QUuid> selected, QWidget *parent = nullptr);

    void setSelected(std::optional<QUuid> selected);

Q_SIGNALS:
    void selectedChanged(std::optional<QUuid> selected);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layOutCards();
    QWidget *buildArchivePage(const Archive &archive);

    ArchiveManager &m_archives;
    std::optional<QUuid> m_selected;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_archivePage = nullptr;
    std::optional<QUuid> m_archivePageId;
    int m_columns = 0;
};
