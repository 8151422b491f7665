#pragma once

#include "kit/card_frame.h"
#include "sources/mac_folder_source.h"

#include <QHash>

class FolderRow;
class KeyedRowList;
class MacPhotoSearch;
class MacSources;

// "Where should we search?": the picture library and every folder or drive
// the user added, each switched on or off here. Keeps no state of its own:
// the switches live in MacSources, access and the library count in the
// screen's search. Reads access and the folders' presence again whenever the
// program becomes active, so a folder made readable, moved away or plugged
// in meanwhile shows so at once.
class SourceChooserCard : public CardFrame {
    Q_OBJECT
public:
    SourceChooserCard(MacSources &sources, MacPhotoSearch &search, QWidget *parent = nullptr);

signals:
    void settingsRequested();

private:
    void refreshLibrary();
    void refreshFolders();

    MacSources &m_sources;
    MacPhotoSearch &m_search;
    FolderRow *m_library = nullptr;
    QWidget *m_libraryNotice = nullptr;
    KeyedRowList *m_folderRows = nullptr;
    QHash<QString, MacFolderSource> m_folders;
};
