/*
 * Shows a grid of archive cards and, once one is picked, a search page for that archive. Page 0 of
 * m_pages is the list; archive pages are built on first use and kept in m_archivePages by id.
 * Archive changes and new picks both go through refresh, which updates the cards, drops the pages
 * of archives that are gone and then chooses the page to show. setSelected emits nothing itself;
 * only the user's clicks on a card or on the back link emit selectedChanged, so a pick set from
 * outside is not echoed.
 */
#include "app/mac_search_hub.h"

#include "app/archive_card.h"
#include "app/hub_rules.h"
#include "kit/brand_button.h"
#include "kit/page_text.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "screens/archive_search/mac_archive_view.h"
#include "model/archive_manager.h"
#include "search/mac_photo_search.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int pageInset = 28;
constexpr int cardMinimum = 260;
constexpr int cardGap = 12;
} // namespace

// The card callbacks read m_archives, which is still empty at this point; refresh fills it before
// it sets the ids. The services must outlive the hub, which keeps using them after construction.
MacSearchHub::MacSearchHub(Services services, std::optional<QUuid> selected, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_selected(selected)
    , m_cards({.create = [this](const QString &id) -> QWidget * {
                   const Archive archive = m_archives.value(id);
                   auto *card = new ArchiveCard(archive);
                   card->setObjectName(QStringLiteral("hubCard_") + archive.id.toString(QUuid::WithoutBraces).toUpper());
                   // Only the id is captured, since setArchive may later give the card newer
                   // contents for the same archive.
                   const QUuid archiveId = archive.id;
                   connect(card, &QAbstractButton::clicked, this, [this, archiveId] {
                       // The page has already changed when listeners hear of the pick; if they
                       // pass the same id back to setSelected, it returns at once.
                       setSelected(archiveId);
                       Q_EMIT selectedChanged(archiveId);
                   });
                   return card;
               },
               .update = [this](QWidget *card, const QString &id) {
                   static_cast<ArchiveCard *>(card)->setArchive(m_archives.value(id));
               }})
{
    setObjectName(QStringLiteral("macSearchHub"));
    BrandColor::paintPaper(this);
    m_pages = new QStackedLayout(this);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("hubArchiveList"));
    BrandColor::paintPaper(m_list);
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(14);
    column->addWidget(pageText(QStringLiteral("Search this computer"), BrandFonts::archivo(28, QFont::Black), BrandColor::ink()));
    QLabel *intro = pageText(
        QStringLiteral("Pick an archive, then search your Pictures folder, other folders and drives for its events."),
        BrandFonts::archivo(14), BrandColor::muted());
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_empty = pageText(QStringLiteral("No archives yet."), BrandFonts::archivo(14), BrandColor::muted());
    m_empty->setObjectName(QStringLiteral("hubNoArchives"));
    column->addWidget(m_empty);
    m_grid = new QGridLayout;
    m_grid->setSpacing(cardGap);
    column->addLayout(m_grid);
    column->addStretch();
    scroll->setWidget(m_list);
    // Must be the first page added, because refresh goes back to the list by index 0.
    m_pages->addWidget(scroll);

    connect(&m_services.archives, &ArchiveManager::myArchivesChanged, this, &MacSearchHub::refresh);
    connect(&m_services.archives, &ArchiveManager::joinedArchivesChanged, this, &MacSearchHub::refresh);
    refresh();
}

void MacSearchHub::setSelected(std::optional<QUuid> selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
}

void MacSearchHub::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizing moves the cards only when the number of columns changes.
    layOutCards(false);
}

void MacSearchHub::refresh()
{
    const QList<Archive> all = m_services.archives.allArchives();
    m_empty->setVisible(all.isEmpty());
    QStringList ids;
    for (const Archive &archive : all)
        ids << archive.id.toString();
    // An archive listed twice (owned and joined) gets a card each.
    ids = KeyedRows::uniqueIds(ids);
    m_archives.clear();
    for (qsizetype i = 0; i < all.size(); ++i)
        m_archives.insert(ids[i], all[i]);
    // The result of setIds forces a new layout even if the column count is the same, as added or
    // removed cards shift the others.
    layOutCards(m_cards.setIds(ids));
    // Done before the page is chosen. The picked archive comes from the same list, so its own page
    // is not among those dropped.
    dropLeftArchivePages(all);

    const std::optional<Archive> picked = HubRules::pickedArchive(all, m_selected);
    // m_selected is left as it is, so the archive's page opens again if the archive comes back to
    // the list.
    if (!picked) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // A page of its own for each archive, so nothing of one archive's search
    // carries over to the next, and each keeps its picks and its finished
    // search until the user searches again.
    QWidget *&page = m_archivePages[picked->id];
    if (!page) {
        page = buildArchivePage(*picked);
        m_pages->addWidget(page);
    }
    m_pages->setCurrentWidget(page);
}

void MacSearchHub::dropLeftArchivePages(const QList<Archive> &archives)
{
    QSet<QUuid> listed;
    for (const Archive &archive : archives)
        listed.insert(archive.id);
    // The loop header does not advance the iterator, because erase already returns the next one.
    for (auto it = m_archivePages.begin(); it != m_archivePages.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        m_pages->removeWidget(it.value());
        // removeWidget only takes the page out of the stack. Deleting it later keeps it alive
        // until control returns to the event loop, in case one of its own signals led here.
        it.value()->deleteLater();
        it = m_archivePages.erase(it);
    }
}

void MacSearchHub::layOutCards(bool force)
{
    // The page insets are not usable width. With at least one card's width assumed, a very narrow
    // window still gets one column.
    const int available = std::max(cardMinimum, width() - 2 * pageInset);
    // One gap is added because n cards have only n - 1 gaps between them. At a width of 900, 844
    // pixels are available, and (844 + 12) / 272 gives 3 columns.
    const int columns = std::max(1, (available + cardGap) / (cardMinimum + cardGap));
    if (columns == m_columns && !force)
        return;
    m_columns = columns;
    const QList<QWidget *> cards = m_cards.rows();
    // Takes the cards out of the grid without deleting them, so they can be placed again from the
    // first cell.
    for (QWidget *card : cards)
        m_grid->removeWidget(card);
    for (int i = 0; i < cards.size(); ++i)
        m_grid->addWidget(cards[i], i / columns, i % columns, Qt::AlignTop);
    for (int c = 0; c < 8; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
}

QWidget *MacSearchHub::buildArchivePage(const Archive &archive)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("hubArchivePage"));
    BrandColor::paintPaper(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *back = new BrandButton(BrandButton::Style::Link, QStringLiteral("All archives"));
    back->setSymbol(QStringLiteral("chevron.left"));
    back->setObjectName(QStringLiteral("hubBack"));
    back->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    auto *backRow = new QHBoxLayout;
    backRow->setContentsMargins(pageInset, 16, pageInset, 0);
    backRow->addWidget(back);
    backRow->addStretch();
    column->addLayout(backRow);
    connect(back, &QPushButton::clicked, this, [this] {
        // Going back only switches pages. The archive's page stays in m_archivePages and is shown
        // again on the next pick.
        setSelected(std::nullopt);
        Q_EMIT selectedChanged(std::nullopt);
    });
    // newPhotoSearch is called once for each page built, not once for the hub.
    auto *view = new MacArchiveView(MacArchive::from(archive), m_services.newPhotoSearch(), m_services.archiveScreen);
    // The hub passes the view's requests on as its own signals, so its owner need not know about
    // the pages.
    connect(view, &MacArchiveView::leavingRequested, this, &MacSearchHub::leaving);
    connect(view, &MacArchiveView::settingsRequested, this, &MacSearchHub::settingsRequested);
    column->addWidget(view, 1);
    return page;
}
