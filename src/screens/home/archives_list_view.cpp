/*
 * Builds the sheet's widgets once and afterwards only refreshes them: the constructor stacks the
 * two sections, the empty card and the entry buttons, and `showState` fills the rows and shows or
 * hides the parts. The controller's `changed` runs `showState` again, which stores the new
 * sections in members that the row lists' `update` callbacks read. Presses go the other way, a
 * row's to the controller's `choose` and an entry button's to the host's factory in `m_sheets`.
 * `present` puts the view in a frame and lets `closeRequested` close it.
 */
#include "screens/home/archives_list_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/archive_entry_parts.h"
#include "screens/home/archives_list_text.h"
#include "screens/home/drive_settings_text.h"
#include "screens/home/home_sheet_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Only `sheets` is moved out of `services`, so its two references can still be handed to the
// controller.
ArchivesListView::ArchivesListView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_sheets(std::move(services.sheets))
    , m_controller(new ArchivesListController({services.auth, services.archives}, this))
{
    setObjectName(QStringLiteral("archivesListView"));
    const HomeSheetPage page = buildHomeSheetPage(this, ArchivesListText::title, QStringLiteral("archivesList"));
    connect(page.done, &QPushButton::clicked, this, &ArchivesListView::closeRequested);
    page.column->addWidget(m_ownedCard = buildSection(true));
    page.column->addWidget(m_joinedCard = buildSection(false));
    page.column->addWidget(m_emptyCard = buildEmptyCard());
    page.column->addWidget(buildEntryButtons());
    page.column->addStretch();
    connect(m_controller, &ArchivesListController::changed, this, &ArchivesListView::showState);
    // The first fill has to come after the building above, since `showState` uses the cards, row
    // lists and buttons without a null check.
    showState();
}

// Builds either section; `owned` picks its name, symbol, heading and archives, and at the end
// which row-list member is set. The caller stores the returned card.
QWidget *ArchivesListView::buildSection(bool owned)
{
    auto *card = new CardFrame(16);
    card->setObjectName(owned ? QStringLiteral("archivesListOwned") : QStringLiteral("archivesListJoined"));
    QVBoxLayout *column = archiveCardColumn(card, 12);
    column->addWidget(symbolText(owned ? QStringLiteral("folder.fill") : QStringLiteral("person.2.fill"),
                                 owned ? DriveSettingsText::myArchives : DriveSettingsText::joinedArchives,
                                 BrandFonts::headline(), BrandColor::ink()));
    // The list works by id alone: `create` makes a row without texts and wires its press, and
    // `update` fills it in from the stored section.
    auto *rows = new KeyedRowList(
        {
            .create =
                [this, owned](const QString &id) {
                    auto *row = new ArchiveEntryRow(
                        {.padding = 12, .symbolSide = 24, .lineSpacing = 3, .cornerRadius = 12, .minimumWidth = 280});
                    // The id is captured by value, because `create` gets it only as a reference
                    // and the press comes after that call has ended.
                    connect(row, &QPushButton::clicked, m_controller,
                            [this, owned, id] { m_controller->choose(owned, id); });
                    return row;
                },
            .update =
                [this, owned](QWidget *row, const QString &id) {
                    row->setObjectName(QStringLiteral("archivesListRow_") + id);
                    // This reads the member at the time of the update, not a copy from when the
                    // card was built. So `showState` must store the new sections before it passes
                    // their ids to the lists.
                    const ArchivesListController::Section &section = owned ? m_ownedSection : m_joinedSection;
                    // For an id that isn't in the hash, `value` would give a default archive and
                    // so a row without a name. Ids and hash come from the same section, which
                    // keeps them in step.
                    const ArchivesListText::RowLines lines = ArchivesListText::rowLines(section.archives.value(id));
                    // The cast holds because `create` above makes no other kind of widget; a
                    // change of row type there has to be made here too.
                    static_cast<ArchiveEntryRow *>(row)->setLines({.symbol = lines.symbol,
                                                                   .name = lines.name,
                                                                   .festival = lines.festival,
                                                                   .detail = lines.eventCount,
                                                                   .badge = lines.badge,
                                                                   .ownerBadge = lines.owner});
                },
        },
        12);
    column->addWidget(rows);
    (owned ? m_ownedRows : m_joinedRows) = rows;
    return card;
}

QWidget *ArchivesListView::buildEmptyCard()
{
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("archivesListEmpty"));
    QVBoxLayout *column = archiveCardColumn(card, 16);
    column->addWidget(new SymbolView(QStringLiteral("archivebox"), 50,
                                     BrandColor::withOpacity(BrandColor::muted(), 0.4)),
                      0, Qt::AlignHCenter);
    QLabel *title = pageText(ArchivesListText::noArchivesTitle, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(wrappedPageText(ArchivesListText::noArchivesDetail, BrandFonts::caption(),
                                      BrandColor::withOpacity(BrandColor::muted(), 0.7), Qt::AlignHCenter));
    return card;
}

QWidget *ArchivesListView::buildEntryButtons()
{
    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // This lambda captures by reference, which works because it is called only within this
    // function. The click handler inside it outlives the call, so it copies `sheet`.
    const auto entry = [&](ArchiveEntry kind, HomeSheet sheet, const QString &name) {
        FillButton *button = archiveEntryButton(kind, name);
        connect(button, &QPushButton::clicked, this, [this, sheet] { openSheet(sheet); });
        column->addWidget(button);
        return button;
    };
    m_create = entry(ArchiveEntry::create, HomeSheet::CreateArchive, QStringLiteral("archivesListCreate"));
    // The hint sits right after the create button, and `showState` shows at most one of the two,
    // so the hint appears in the button's place.
    m_signInHint = wrappedPageText(ArchivesListText::signInToCreate, BrandFonts::caption(),
                                   BrandColor::withOpacity(BrandColor::muted(), 0.6), Qt::AlignHCenter);
    m_signInHint->setObjectName(QStringLiteral("archivesListSignInHint"));
    column->addWidget(m_signInHint);
    FillButton *join = entry(ArchiveEntry::join, HomeSheet::JoinArchive, QStringLiteral("archivesListJoin"));
    // Decided once, as nothing changes `m_sheets` after construction. The create button also
    // depends on the sign-in, so it is left to `showState`.
    join->setVisible(m_sheets.contains(HomeSheet::JoinArchive));
    return buttons;
}

void ArchivesListView::showState()
{
    m_ownedSection = m_controller->owned();
    m_joinedSection = m_controller->joined();
    m_ownedRows->setIds(m_ownedSection.rowIds);
    m_joinedRows->setIds(m_joinedSection.rowIds);
    // With 3 owned and 0 joined archives the owned card shows, while the joined and empty cards
    // are hidden.
    const ArchivesListText::Parts parts =
        ArchivesListText::parts(m_ownedSection.rowIds.size(), m_joinedSection.rowIds.size());
    m_ownedCard->setVisible(parts.owned);
    m_joinedCard->setVisible(parts.joined);
    m_emptyCard->setVisible(parts.empty);
    // When signed in without a factory for the create sheet, the result is `none`, which hides
    // both the button and the hint.
    const ArchivesListText::CreateEntry create =
        ArchivesListText::createEntry(m_controller->isSignedIn(), m_sheets.contains(HomeSheet::CreateArchive));
    m_create->setVisible(create == ArchivesListText::CreateEntry::button);
    m_signInHint->setVisible(create == ArchivesListText::CreateEntry::signInHint);
}

void ArchivesListView::openSheet(HomeSheet sheet)
{
    // A sheet without a factory is ignored. Otherwise the factory gets this view as its first
    // argument, so that the new sheet can open over it.
    const auto factory = m_sheets.find(sheet);
    if (factory != m_sheets.end())
        factory->second(this, {.sheet = sheet});
}

LVSheetFrame *ArchivesListView::present(QWidget *parent, Services services)
{
    auto *content = new ArchivesListView(std::move(services));
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, ArchivesListText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("archivesListFrame"));
    // The page's "Done" reaches the frame in two hops: its click raises `closeRequested`, and that
    // accepts the dialog.
    connect(content, &ArchivesListView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}
