/*
 * Lets the user choose where to search: the Pictures folder, and a row for each folder or drive.
 * Clicks go to MacSources, and the rows are drawn from what it and the search report, through
 * refreshLibrary() and refreshFolders(). Those two run once at the end of the constructor and
 * again on the change signals, so the card holds no choice of its own. m_folders is just a copy of
 * the folder list, looked up by id when a row is filled.
 */
#include "screens/archive_search/source_chooser_card.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/folder_row.h"
#include "kit/keyed_row_list.h"
#include "kit/nested_folder_note.h"
#include "kit/page_text.h"
#include "kit/source_text.h"
#include "screens/archive_search/mac_prep_status.h"
#include "search/mac_photo_search.h"
#include "sources/mac_sources.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

SourceChooserCard::SourceChooserCard(MacSources &sources, MacPhotoSearch &search, QWidget *parent)
    : CardFrame(14, parent)
    , m_sources(sources)
    , m_search(search)
{
    setObjectName(QStringLiteral("sourceChooser"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    column->addWidget(pageText(QStringLiteral("Where should we search?"), BrandFonts::archivo(17, QFont::Bold),
                               BrandColor::ink()));

    m_library = new FolderRow(FolderRow::Kind::Toggle, QStringLiteral("photo.on.rectangle.angled"),
                              QStringLiteral("Pictures folder on this computer"));
    m_library->setObjectName(QStringLiteral("libraryToggle"));
    connect(m_library, &QAbstractButton::clicked, this, [this] {
        // Flips the stored choice rather than reading the button, whose selected look is set by
        // refreshLibrary() and also depends on whether the folder can be read.
        m_sources.setPhotosOn(!m_sources.photosOn());
        m_sources.save();
    });
    column->addWidget(m_library);

    m_libraryNotice = new QWidget;
    m_libraryNotice->setObjectName(QStringLiteral("libraryNotice"));
    auto *notice = new QHBoxLayout(m_libraryNotice);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(10);
    QLabel *why = pageText(QStringLiteral("Loomvale can't read your Pictures folder. Check that it exists and that you "
                                          "may open it, then come back here."),
                           BrandFonts::archivo(13), BrandColor::ink());
    why->setWordWrap(true);
    notice->addWidget(why, 1);
    auto *openSettings = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Open Settings"));
    openSettings->setObjectName(QStringLiteral("libraryOpenSettings"));
    connect(openSettings, &QPushButton::clicked, this, &SourceChooserCard::settingsRequested);
    notice->addWidget(openSettings);
    column->addWidget(m_libraryNotice);

    // Rows are handled by folder id: create builds an empty one and wires its click, and update
    // fills in the title and state from m_folders. Whatever can change about a folder belongs in
    // update, as create knows nothing but the id.
    m_folderRows = new KeyedRowList({.create = [this](const QString &id) {
                                         auto *row = new FolderRow(FolderRow::Kind::Toggle, QString(), QString());
                                         row->setObjectName(QStringLiteral("folderToggle"));
                                         row->setProperty("folderId", id);
                                         row->addBesideTitle(new MacPrepStatus(m_sources, id));
                                         // The id is captured by value, because the reference
                                         // handed to create need not last until a click.
                                         connect(row, &QAbstractButton::clicked, this,
                                                 [this, id] { m_sources.toggleFolder(id); });
                                         return row;
                                     },
                                     .update = [this](QWidget *widget, const QString &id) {
                                         // An id that isn't in m_folders yields a default folder
                                         // here rather than an error.
                                         const MacFolderSource folder = m_folders.value(id);
                                         // Holds because create returns nothing but FolderRow
                                         // widgets.
                                         auto *row = static_cast<FolderRow *>(widget);
                                         row->showFolder(folder);
                                         // A folder that is switched on but not connected shows as
                                         // unselected and can't be clicked. Its stored choice
                                         // isn't touched, so the row shows as selected again once
                                         // the folder is connected.
                                         row->setSelected(folder.on && folder.connected);
                                         row->setEnabled(folder.connected);
                                     }},
                                    10);
    column->addWidget(m_folderRows);

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(14);
    auto *add = new BrandButton(BrandButton::Style::DashedAdd, QStringLiteral("Add a folder or drive"));
    add->setSymbol(QStringLiteral("plus.circle.fill"));
    add->setObjectName(QStringLiteral("addFolder"));
    connect(add, &QAbstractButton::clicked, this, [this] { m_sources.addFolder(); });
    addRow->addWidget(add, 1);
    auto *settings = new BrandButton(BrandButton::Style::Link, QStringLiteral("Set up drives in Settings"));
    settings->setSymbol(QStringLiteral("gearshape"));
    settings->setObjectName(QStringLiteral("driveSettings"));
    settings->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    connect(settings, &QPushButton::clicked, this, &SourceChooserCard::settingsRequested);
    addRow->addWidget(settings);
    column->addLayout(addRow);
    column->addWidget(nestedFolderNote(m_sources, *add));
    column->addWidget(pageText(QStringLiteral("We only read. Nothing on it changes."), BrandFonts::archivo(12),
                               BrandColor::muted()));

    // Three things decide how the library row looks: the stored choice, whether the folder can be
    // read, and its count. Each has its own signal, and all of them redraw the whole row.
    connect(&m_sources, &MacSources::photosOnChanged, this, &SourceChooserCard::refreshLibrary);
    connect(&m_search, &MacPhotoSearch::accessChanged, this, &SourceChooserCard::refreshLibrary);
    connect(&m_search, &MacPhotoSearch::libraryCountChanged, this, &SourceChooserCard::refreshLibrary);
    connect(&m_sources, &MacSources::foldersChanged, this, &SourceChooserCard::refreshFolders);
    // The user may have changed permissions or plugged in a drive while in another program, so
    // both are checked again when this one becomes active. Passing the card as context ends the
    // connection with it, since the application object lives longer.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            m_search.refreshAccess();
            m_sources.checkConnections();
        }
    });
    // The signals report later changes only, so the first state is drawn by hand.
    refreshLibrary();
    refreshFolders();
}

void SourceChooserCard::refreshLibrary()
{
    const bool readable = m_search.canReadLibrary();
    m_library->setEnabled(readable);
    // An unreadable library shows as off even when it is chosen; the stored choice stays.
    m_library->setSelected(readable && m_sources.photosOn());
    const std::optional<int> count = m_search.libraryCount();
    // Tests whether there is a count, not its size, so a library of 0 items still gets its text.
    // Without a count or access the subtitle is emptied, which also clears an older one.
    m_library->setSubtitle(readable && count ? SourceText::libraryCount(*count) : QString());
    m_libraryNotice->setVisible(!readable);
}

void SourceChooserCard::refreshFolders()
{
    // The map is refilled before setIds(), because the update callback reads the folders from it;
    // in the other order rows would be filled from the old list. Clearing it first drops folders
    // that were removed, and the ids keep the order of the sources.
    m_folders.clear();
    QStringList ids;
    for (const MacFolderSource &folder : m_sources.folders()) {
        m_folders.insert(folder.id, folder);
        ids << folder.id;
    }
    m_folderRows->setIds(ids);
}
