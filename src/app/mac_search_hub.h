#pragma once

#include "kit/keyed_rows.h"
#include "screens/archive_search/mac_archive_services.h"
#include "model/archive.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ArchiveManager;
class MacPhotoSearch;
class QGridLayout;
class QStackedLayout;

// The "Search this computer" pane: the user's archives as a grid of cards, or for
// the picked archive its search screen under an "All archives" button. Each
// archive's screen is kept while the archive is listed, so its search and
// picks wait for the user's return from another archive or pane. Which
// archive is picked is the shell's; the hub only reports picks, and passes
// on the screen's requests for a web page or the settings.
class MacSearchHub : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ArchiveManager &archives;
        // Each archive's search screen gets a search of its own.
        std::function<std::unique_ptr<MacPhotoSearch>()> newPhotoSearch;
        MacArchiveServices archiveScreen;
    };

    MacSearchHub(Services services, std::optional<QUuid> selected, QWidget *parent = nullptr);

    void setSelected(std::optional<QUuid> selected);

Q_SIGNALS:
    void selectedChanged(std::optional<QUuid> selected);
    void leaving(const QString &name, const QUrl &url);
    void settingsRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // Places the cards in as many columns as fit; `force` places them again
    // after the cards or their order changed.
    void layOutCards(bool force);
    QWidget *buildArchivePage(const Archive &archive);
    // The pages of archives no longer listed go.
    void dropLeftArchivePages(const QList<Archive> &archives);

    Services m_services;
    std::optional<QUuid> m_selected;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_empty = nullptr;
    QGridLayout *m_grid = nullptr;
    QHash<QString, Archive> m_archives;
    KeyedRows m_cards;
    QHash<QUuid, QWidget *> m_archivePages;
    int m_columns = 0;
};
