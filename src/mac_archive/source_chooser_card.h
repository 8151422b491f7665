#pragma once

#include "kit/card_frame.h"

class MacPhotoSearch;
class MacSources;
class QLabel;
class QVBoxLayout;
class SourceToggleRow;

// "Where should we search?": the picture library and every folder or drive
// the user added, each switched on or off here. Keeps no state of its own:
// the switches live in MacSources, access and the library count in the
// screen's search. Reads access again whenever the program becomes active,
// so a folder made readable meanwhile shows at once.
class SourceChooserCard : public CardFrame {
    Q_OBJECT
public:
    SourceChooserCard(MacSources &sources, MacPhotoSearch &search, QWidget *parent = nullptr);

signals:
    void settingsRequested();

private:
    void refreshLibrary();
    void rebuildFolders();

    MacSources &m_sources;
    MacPhotoSearch &m_search;
    SourceToggleRow *m_library = nullptr;
    QWidget *m_libraryNotice = nullptr;
    QVBoxLayout *m_folderRows = nullptr;
};
