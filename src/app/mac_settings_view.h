#pragma once

#include "sources/mac_folder_source.h"

#include <QHash>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class FolderRow;
class GoogleAuthService;
class KeyedRowList;
class MacPhotoSearch;
class MacSources;
class QLabel;
class UserDefaults;
struct AppConfig;

// The settings pane: where the search looks (the picture library and the
// added folders and drives with their get-ready controls), the search's tile
// size, help and legal links with the version line, and the signed-in
// account. It keeps nothing but the tile size; the rest is the services'
// published state, and every link asks before the browser opens.
class MacSettingsView : public QWidget {
    Q_OBJECT
public:
    static inline const QString tileSizeKey = QStringLiteral("LVMac_TileSize");
    static constexpr double defaultTileSize = 150;

    struct Services {
        // A search of its own, for the picture library's access and count.
        std::function<std::unique_ptr<MacPhotoSearch>()> newPhotoSearch;
        MacSources &sources;
        GoogleAuthService &auth;
        UserDefaults &defaults; // the tile size
        const AppConfig &config; // the help links and the version line
    };

    explicit MacSettingsView(Services services, QWidget *parent = nullptr);
    ~MacSettingsView() override;

Q_SIGNALS:
    // A command word for the shell ("signout").
    void commandChosen(const QString &word);
    // An outside page to open once the user confirms.
    void leaving(const QString &name, const QUrl &url);

private:
    QWidget *whereToSearchCard();
    QWidget *photoSizeCard();
    QWidget *helpCard();
    QWidget *accountCard();
    void refreshLibraryRow();
    void refreshFolders();
    void refreshAccount();

    Services m_services;
    std::unique_ptr<MacPhotoSearch> m_photos;
    FolderRow *m_library = nullptr;
    QLabel *m_libraryWarning = nullptr;
    QWidget *m_libraryReady = nullptr;
    KeyedRowList *m_folderRows = nullptr;
    QHash<QString, MacFolderSource> m_folders;
    QLabel *m_prepCaption = nullptr;
    QLabel *m_signedOut = nullptr;
    QWidget *m_signedIn = nullptr;
    QLabel *m_accountEmail = nullptr;
    QLabel *m_accountProvider = nullptr;
};
