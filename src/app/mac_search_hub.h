#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

struct Archive;
class LVAppRoot;
class QGridLayout;
class QStackedLayout;

// The "Search this Mac" pane: the user's archives as a grid of cards, or for
// the picked archive its search screen under an "All archives" button. Which
// archive is picked is the shell's; the hub only reports picks, and passes
// on the screen's requests for a web page or the settings.
class MacSearchHub : public QWidget {
    Q_OBJECT
public:
    MacSearchHub(LVAppRoot &root, std::optional<QUuid> selected, QWidget *parent = nullptr);

    void setSelected(std::optional<QUuid> selected);

Q_SIGNALS:
    void selectedChanged(std::optional<QUuid> selected);
    void leaving(const QString &name, const QUrl &url);
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layOutCards();
    QWidget *buildArchivePage(const Archive &archive);

    LVAppRoot &m_root;
    std::optional<QUuid> m_selected;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_archivePage = nullptr;
    std::optional<QUuid> m_archivePageId;
    int m_columns = 0;
};
