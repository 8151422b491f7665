#pragma once

#include "screens/archive_search/mac_archive_services.h"

#include <QWidget>

#include <memory>

struct Archive;
class LVSheetFrame;
class MacArchiveView;
class MacPhotoSearch;

// An archive's search screen shown as a sheet over the other screens. Each
// sheet starts the screen afresh, with its own search and send preparation,
// and opens a web page the screen asks for at once: whoever opened the sheet
// already chose to leave the search pane's confirmation behind.
class MacScanSheet : public QWidget {
    Q_OBJECT
public:
    MacScanSheet(const Archive &archive, std::unique_ptr<MacPhotoSearch> search, MacArchiveServices services,
                 QWidget *parent = nullptr);

    MacArchiveView *view() const { return m_view; }
    // The sheet's window title: the search and the archive it is for.
    static QString title(const Archive &archive);

    // Opens a sheet over the parent's window that deletes itself on closing.
    static LVSheetFrame *present(QWidget *parent, const Archive &archive, std::unique_ptr<MacPhotoSearch> search,
                                 MacArchiveServices services);

signals:
    void settingsRequested();

private:
    MacArchiveView *m_view;
};
