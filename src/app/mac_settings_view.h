#pragma once

#include "kit/folder_picker.h"
#include "sources/mac_folder_source.h"

#include <QHash>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class Clock;
class CreditProfileCard;
class DatabaseClient;
class FolderRow;
class GoogleAuthService;
class KeyedRowList;
class MacPhotoSearch;
class MacSources;
class QLabel;
class QVBoxLayout;
class UserDefaults;
struct AppConfig;

// The settings pane: where the search looks (the picture library's folder,
// which can be chosen here, and the added folders and drives with their
// get-ready controls), the user's photo credit, the search's tile size, help
// and legal links with the version line, and the signed-in account. It keeps
// the tile size and the library's folder; the rest is the services'
// published state, and every link asks before the browser opens. Access to
// the library and the folders' presence are read again whenever the page
// shows and whenever the program becomes active.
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
        UserDefaults &defaults; // the tile size and the library's folder
        const AppConfig &config; // the help links and the version line
        DatabaseClient &database; // the photo credit's store
        Clock &clock;
        // Asks for the library's folder, over the page's window.
        std::function<std::optional<QString>(QWidget *parent, const QString &current)> pickLibraryFolder =
            pickPictureFolder;
    };

    explicit MacSettingsView(Services services, QWidget *parent = nullptr);
    ~MacSettingsView() override;

Q_SIGNALS:
    // A command word for the shell ("signout").
    void commandChosen(const QString &word);
    // An outside page to open once the user confirms.
    void leaving(const QString &name, const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *whereToSearchCard();
    QWidget *creditCard();
    QWidget *photoSizeCard();
    QWidget *helpCard();
    QWidget *accountCard();
    void refreshLibraryRow();
    void refreshFolders();
    void refreshCredit();
    void refreshAccount();
    void chooseLibraryFolder();
    // The library's access and the folders' presence, read again.
    void checkPlaces();

    Services m_services;
    std::unique_ptr<MacPhotoSearch> m_photos;
    FolderRow *m_library = nullptr;
    QLabel *m_libraryWarning = nullptr;
    QWidget *m_libraryReady = nullptr;
    KeyedRowList *m_folderRows = nullptr;
    QHash<QString, MacFolderSource> m_folders;
    QLabel *m_prepCaption = nullptr;
    QVBoxLayout *m_creditSlot = nullptr;
    CreditProfileCard *m_credit = nullptr;
    QString m_creditUid;
    QLabel *m_signedOut = nullptr;
    QWidget *m_signedIn = nullptr;
    QLabel *m_accountEmail = nullptr;
    QLabel *m_accountProvider = nullptr;
};
