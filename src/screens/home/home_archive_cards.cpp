/*
 * Builds the archive part of the home page in two forms: a folding card for the full page and a
 * card for contributors. Both hold a HomeArchiveList, hand it archives read from the archive
 * manager and pass presses on to the home controller, so neither changes an archive itself. A
 * manager signal runs the card's refresh(), which reads the list again and calls setArchives(),
 * and the row list then creates or updates rows through two callbacks. Each card's m_active flag
 * decides whether its list gets archives or an empty list, while the count or title follows the
 * stored archives either way.
 */
#include "screens/home/home_archive_cards.h"

#include "google/google_drive_service.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "model/archive_manager.h"
#include "screens/home/home_archive_row.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// The white card both pages end with.
void paintArchiveCard(QWidget &card)
{
    // A painter may be opened on a widget only while that widget is being painted, so this has to
    // be called from the paintEvent() of the card passed in.
    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card.rect()), 20, 20);
    p.fillPath(shape, BrandColor::card());
}

// The full-width buttons under the rows: the stronger fill creates, the
// paler one joins. Both are lettered in ink, so neither reads as disabled.
FillButton *archiveCardButton(const QString &symbol, const QString &text, bool strong)
{
    auto *button = new FillButton(text);
    button->setLeadingSymbol(symbol);
    button->setCornerRadius(10);
    button->setFont(BrandFonts::archivo(12, QFont::Medium));
    button->setColors(BrandColor::withOpacity(BrandColor::ink(), strong ? 0.2 : 0.1), BrandColor::ink());
    return button;
}

// The white face is a widget of its own because ContributorCard also holds the link beneath the
// card; painting ContributorCard itself would put the white behind that link too.
class ContributorCardFace : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { paintArchiveCard(*this); }
};

} // namespace

HomeArchiveList::HomeArchiveList(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Both callbacks get only a row id and look the archive up in m_shown. An id missing there
    // would yield a default-constructed Archive and so a blank row, which is why setArchives()
    // fills the map first.
    m_rows = new KeyedRowList(
        {.create = [this](const QString &id) -> QWidget * {
             auto *row = new HomeArchiveRow(m_shown.value(id), m_controller.fileCounts());
             row->setObjectName(QStringLiteral("homeArchive_") + id);
             // The key is built from the archive the row emits, not from the row id, since the row
             // id may have been altered to make it unique and would then name no archive.
             connect(row, &HomeArchiveRow::detailChosen, this, [this](const Archive &archive) {
                 m_controller.choose(QStringLiteral("archive:") + HomeText::archiveIdText(archive));
             });
             connect(row, &HomeArchiveRow::contributeChosen, this,
                     [this](const Archive &archive) { m_controller.contribute(archive); });
             connect(row, &HomeArchiveRow::driveChosen, this, [this](const QString &folderId) {
                 // The empty callback drops the outcome: nothing on the page waits for the folder
                 // to open or changes afterwards.
                 QCoro::connect(m_controller.services().drive.openDriveFolder(folderId), this, [] {});
             });
             return row;
         },
         .update = [this](QWidget *widget, const QString &id) {
             // The cast holds because the create callback above makes nothing but HomeArchiveRow
             // widgets.
             static_cast<HomeArchiveRow *>(widget)->setArchive(m_shown.value(id));
         }},
        10);
    column->addWidget(m_rows);
}

void HomeArchiveList::setArchives(const QList<Archive> &archives)
{
    // The ids are made unique before they become hash keys. For the archives A, B and A again, the
    // plain ids would let the second A overwrite the first, leaving two entries for three rows;
    // unique ids keep all three.
    QStringList archiveIds;
    for (const Archive &archive : archives)
        archiveIds << HomeText::archiveIdText(archive);
    // An archive both owned and joined is listed twice.
    const QStringList ids = KeyedRows::uniqueIds(archiveIds);
    // The map is rebuilt before setIds(), whose callbacks read it. Clearing it drops archives that
    // have left the list, and the loop relies on ids matching archives in length and order, as
    // ids[i] is the key for archives[i].
    m_shown.clear();
    for (qsizetype i = 0; i < archives.size(); ++i)
        m_shown.insert(ids[i], archives[i]);
    m_rows->setIds(ids);
}

HomeArchivesCard::HomeArchivesCard(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeArchivesCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // The whole header is one button with labels laid out inside it, so a press anywhere along the
    // line folds or unfolds the card.
    auto *header = new QPushButton;
    header->setObjectName(QStringLiteral("homeArchivesHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setAutoDefault(false);
    header->setAccessibleName(QStringLiteral("Archives"));
    connect(header, &QPushButton::clicked, &m_controller, &HomeController::toggleArchivesExpanded);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    const QColor quiet = BrandColor::withOpacity(BrandColor::muted(), 0.5);
    auto *symbol = new SymbolView(QStringLiteral("archivebox.fill"), 16, BrandColor::brandBlue());
    QLabel *title = pageText(QStringLiteral("Archives"), BrandFonts::headline(), BrandColor::ink());
    m_count = pageText(QString(), BrandFonts::caption(), quiet);
    m_count->setObjectName(QStringLiteral("homeArchivesCount"));
    m_chevron = new SymbolView(QStringLiteral("chevron.up"), 10, quiet);
    for (QWidget *part : {static_cast<QWidget *>(symbol), static_cast<QWidget *>(title), static_cast<QWidget *>(m_count)})
        headerRow->addWidget(part);
    headerRow->addStretch();
    headerRow->addWidget(m_chevron);
    // Without this the labels would take the mouse themselves and clicks on them would miss the
    // button. It runs after the parts are added, because a widget becomes a child of the header
    // only when the header's layout takes it.
    for (QWidget *part : header->findChildren<QWidget *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A QPushButton sizes itself by its own text and icon, not by a layout placed in it, and this
    // one has neither. The height is therefore taken from the row, once its parts are in.
    header->setFixedHeight(headerRow->sizeHint().height());
    column->addWidget(header);

    // Everything below the header sits in one widget, so folding is a single setVisible() call and
    // the layout gives the hidden part no room.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("homeArchivesBody"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    m_list = new HomeArchiveList(m_controller);
    body->addWidget(m_list);
    m_seeAll = new BrandButton(BrandButton::Style::Link, QString());
    m_seeAll->setObjectName(QStringLiteral("homeSeeAllArchives"));
    m_seeAll->setFont(BrandFonts::caption());
    connect(m_seeAll, &QPushButton::clicked, this, [this] { m_controller.choose(QStringLiteral("manage")); });
    body->addWidget(m_seeAll, 0, Qt::AlignLeft);
    m_empty = wrappedPageText(QStringLiteral("No shared archives yet. Create one to start collaborating."),
                              BrandFonts::caption(), quiet);
    m_empty->setObjectName(QStringLiteral("homeNoArchives"));
    body->addWidget(m_empty);
    FillButton *create = archiveCardButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Create Archive"), true);
    create->setObjectName(QStringLiteral("homeCreateArchive"));
    connect(create, &QPushButton::clicked, this, [this] { m_controller.choose(QStringLiteral("create")); });
    body->addWidget(create);
    FillButton *join = archiveCardButton(QStringLiteral("ticket.fill"), QStringLiteral("Join with Invite Code"), false);
    join->setObjectName(QStringLiteral("homeJoinArchive"));
    connect(join, &QPushButton::clicked, this, [this] { m_controller.choose(QStringLiteral("join")); });
    body->addWidget(join);
    column->addWidget(m_body);

    const ArchiveManager &archives = m_controller.services().archives;
    // The count and the rows span owned and joined archives, so a change to either list has to
    // refresh the card.
    connect(&archives, &ArchiveManager::myArchivesChanged, this, &HomeArchivesCard::refresh);
    connect(&archives, &ArchiveManager::joinedArchivesChanged, this, &HomeArchivesCard::refresh);
    connect(&m_controller, &HomeController::archivesExpandedChanged, this, &HomeArchivesCard::refresh);
    // This comes last because refresh() uses the labels, the chevron, the body and the list, whose
    // pointers have no initial value in the class. It also gives the card its first content
    // without waiting for a signal.
    refresh();
}

void HomeArchivesCard::refresh()
{
    const QList<Archive> all = m_controller.services().archives.allArchives();
    const bool expanded = m_controller.archivesExpanded();
    m_count->setText(HomeText::archivesCount(all.size()));
    m_chevron->setSymbol(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_body->setVisible(expanded);
    // Only the rows depend on m_active. mid() stops at the end of a shorter list, so one archive
    // gives one row, and an inactive card passes an empty list to give up its rows.
    m_list->setArchives(m_active ? all.mid(0, HomeText::shownArchiveRows) : QList<Archive>());
    // Visibility follows the stored archives, not the rows passed above. With none stored the list
    // hides and the empty text shows; with one or more it is the other way round.
    m_list->setVisible(!all.isEmpty());
    // No value means there is no link to show: the text is then cleared and the button hidden.
    const std::optional<QString> seeAll = HomeText::seeAllArchives(all.size());
    m_seeAll->setText(seeAll.value_or(QString()));
    m_seeAll->setVisible(seeAll.has_value());
    m_empty->setVisible(all.isEmpty());
}

// The flag is set before refresh(), which reads it to fill or empty the rows. Since it starts out
// true, the constructor has already made rows, and a page that doesn't show this card has to call
// this with false to drop them.
void HomeArchivesCard::setActive(bool active)
{
    m_active = active;
    setVisible(active);
    refresh();
}

void HomeArchivesCard::paintEvent(QPaintEvent *)
{
    paintArchiveCard(*this);
}

ContributorCard::ContributorCard(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeContributorCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    // The join button and the rows go into this face, while the link further down is added to the
    // outer layout and so stays off the white.
    auto *card = new ContributorCardFace;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolView(QStringLiteral("archivebox.fill"), 16, BrandColor::brandBlue()));
    m_title = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    m_title->setObjectName(QStringLiteral("homeContributorTitle"));
    header->addWidget(m_title);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(wrappedPageText(QStringLiteral("Scan your photo library and contribute what you captured."),
                                      BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6)));
    m_list = new HomeArchiveList(m_controller);
    column->addWidget(m_list);
    FillButton *join = archiveCardButton(QStringLiteral("ticket.fill"), QStringLiteral("Join Another Archive"), false);
    join->setObjectName(QStringLiteral("homeJoinAnother"));
    connect(join, &QPushButton::clicked, this, [this] { m_controller.choose(QStringLiteral("join")); });
    column->addWidget(join);
    outer->addWidget(card);

    auto *create = new BrandButton(BrandButton::Style::Link, QStringLiteral("Building your own archive? Create one →"));
    create->setObjectName(QStringLiteral("homeCreateOwn"));
    QFont linkFont = BrandFonts::caption();
    linkFont.setUnderline(true);
    create->setFont(linkFont);
    // Changing one role in a copy of the button's palette keeps its other colours as they were.
    QPalette palette = create->palette();
    palette.setColor(QPalette::ButtonText, BrandColor::withOpacity(BrandColor::muted(), 0.5));
    create->setPalette(palette);
    connect(create, &QPushButton::clicked, this, [this] { m_controller.choose(QStringLiteral("create")); });
    outer->addWidget(create, 0, Qt::AlignHCenter);

    const ArchiveManager &archives = m_controller.services().archives;
    // Owned archives don't appear on this card, so the signal for joined ones is enough.
    connect(&archives, &ArchiveManager::joinedArchivesChanged, this, &ContributorCard::refresh);
    refresh();
}

// Unlike HomeArchivesCard, this passes on the joined list uncut. The title counts the joined
// archives even while the card is inactive and holds no rows.
void ContributorCard::refresh()
{
    const QList<Archive> joined = m_controller.services().archives.joinedArchives();
    m_title->setText(HomeText::contributorTitle(joined.size()));
    m_list->setArchives(m_active ? joined : QList<Archive>());
}

// As in HomeArchivesCard, the flag has to change before refresh() reads it.
void ContributorCard::setActive(bool active)
{
    m_active = active;
    setVisible(active);
    refresh();
}
