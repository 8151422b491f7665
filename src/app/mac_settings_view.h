#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

class LVAppRoot;
class MacPhotoSearch;
class QVBoxLayout;
class QLabel;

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

    explicit MacSettingsView(LVAppRoot &root, QWidget *parent = nullptr);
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

    LVAppRoot &m_root;
    std::unique_ptr<MacPhotoSearch> m_photos;
    QLabel *m_librarySubtitle = nullptr;
    QLabel *m_libraryWarning = nullptr;
    QLabel *m_libraryReady = nullptr;
    QVBoxLayout *m_folderRows = nullptr;
    QLabel *m_prepCaption = nullptr;
    QVBoxLayout *m_account = nullptr;
};
