/*
 * Draws the account card, the two archive cards and the entry buttons, and keeps them in step with
 * the controller. Everything is built once; each changed signal runs showState(), which reads the
 * account and both archive lists again and hides what doesn't fit the sign-in state. Archive rows
 * are made and refreshed by keyed lists that know only ids, so the two id maps are the link from a
 * row back to its archive. Other sheets open through factories handed in by the caller, and the
 * archive detail through a callback.
 */
#include "screens/home/drive_settings_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/keyed_rows.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/archive_entry_parts.h"
#include "screens/home/drive_settings_text.h"
#include "screens/home/home_sheet_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// The archives by their rows' ids, and the ids in the list's order: one row
// per archive even when a list names one twice.
QStringList keyArchives(const QList<Archive> &archives, QHash<QString, Archive> &byId)
{
    QStringList ids;
    for (const Archive &archive : archives)
        ids << archive.id.toString(QUuid::WithoutBraces);
    ids = KeyedRows::uniqueIds(ids);
    // Emptied first, so an archive that left the list can't be found by its old id.
    byId.clear();
    // Ids and archives are paired by position, so the ids have to stay in the order of the
    // archives.
    for (qsizetype i = 0; i < ids.size(); ++i)
        byId.insert(ids.at(i), archives.at(i));
    return ids;
}

} // namespace

// The sheet factories and the callback are moved into the view, while the controller gets the
// remaining services. Both have to be in place before the cards are built, since
// buildArchiveButtons() looks up the factories.
DriveSettingsView::DriveSettingsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_sheets(std::move(services.sheets))
    , m_showArchive(std::move(services.showArchive))
    , m_controller(new DriveSettingsController({services.auth, services.drive, services.archives}, this))
{
    setObjectName(QStringLiteral("driveSettingsView"));
    const HomeSheetPage page = buildHomeSheetPage(this, DriveSettingsText::title, QStringLiteral("driveSettings"));
    connect(page.done, &QPushButton::clicked, this, &DriveSettingsView::closeRequested);
    page.column->addWidget(buildAccountCard());
    page.column->addWidget(m_ownedCard = buildArchiveCard(true));
    page.column->addWidget(m_joinedCard = buildArchiveCard(false));
    page.column->addWidget(m_archiveButtons = buildArchiveButtons());
    page.column->addStretch();
    connect(m_controller, &DriveSettingsController::changed, this, &DriveSettingsView::showState);
    // Has to follow the building, as it writes to the widgets of every card.
    showState();
}

// Holds both faces of the account, the signed-in row and the sign-in prompt, of which showState()
// shows exactly one. The error line sits below them and belongs to the prompt, since the
// controller gives no error while signed in.
QWidget *DriveSettingsView::buildAccountCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = archiveCardColumn(card, 12);

    m_signedInRow = new QWidget;
    auto *row = new QHBoxLayout(m_signedInRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new SymbolView(QStringLiteral("person.circle.fill"), 28, BrandColor::systemGreen()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(pageText(DriveSettingsText::signedIn, BrandFonts::headline(), BrandColor::ink()));
    m_email = pageText(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
    m_email->setObjectName(QStringLiteral("driveSettingsEmail"));
    texts->addWidget(m_email);
    row->addLayout(texts, 1);
    auto *signOut = new FillButton(DriveSettingsText::signOut);
    signOut->setObjectName(QStringLiteral("driveSettingsSignOut"));
    signOut->setColors(Qt::transparent, BrandColor::systemRed());
    signOut->setFont(BrandFonts::caption());
    signOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The click doesn't wait for the sign-out. The task runs on by itself with nothing to do at
    // its end, because the card changes when the account's own signals reach showState().
    connect(signOut, &QPushButton::clicked, this, [this] { QCoro::connect(m_controller->signOut(), this, [] {}); });
    row->addWidget(signOut);
    column->addWidget(m_signedInRow);

    m_signedOutPrompt = new QWidget;
    auto *prompt = new QVBoxLayout(m_signedOutPrompt);
    prompt->setContentsMargins(0, 0, 0, 0);
    prompt->setSpacing(12);
    prompt->addWidget(new SymbolView(QStringLiteral("cloud"), 40, BrandColor::ink()), 0, Qt::AlignHCenter);
    QLabel *title = pageText(DriveSettingsText::signInPrompt, BrandFonts::headline(), BrandColor::ink());
    title->setAlignment(Qt::AlignHCenter);
    prompt->addWidget(title);
    prompt->addWidget(wrappedPageText(DriveSettingsText::signInDetail, BrandFonts::caption(),
                                      BrandColor::withOpacity(BrandColor::muted(), 0.7), Qt::AlignHCenter));
    auto *signIn = new FillButton(DriveSettingsText::signInButton);
    signIn->setObjectName(QStringLiteral("driveSettingsSignIn"));
    signIn->setColors(BrandColor::card(), BrandColor::brandBlue());
    signIn->setCornerRadius(12);
    signIn->setLeadingSymbol(QStringLiteral("arrow.right.circle.fill"));
    signIn->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    connect(signIn, &QPushButton::clicked, m_controller, &DriveSettingsController::signIn);
    prompt->addWidget(signIn);
    column->addWidget(m_signedOutPrompt);

    m_error = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::systemRed(), Qt::AlignHCenter);
    m_error->setObjectName(QStringLiteral("driveSettingsError"));
    column->addWidget(m_error);
    return card;
}

// Builds either card; the flag picks the texts, the symbols and the id map. The row callbacks are
// stored in the list and run later, so they capture the flag by value and read the map through the
// view. At the end the empty line and the row list go into the fields of the same kind, where
// showState() finds them.
QWidget *DriveSettingsView::buildArchiveCard(bool owned)
{
    auto *card = new CardFrame(16);
    card->setObjectName(owned ? QStringLiteral("driveSettingsOwned") : QStringLiteral("driveSettingsJoined"));
    QVBoxLayout *column = archiveCardColumn(card, 12);
    column->addWidget(symbolText(owned ? QStringLiteral("folder.fill") : QStringLiteral("person.2.fill"),
                                 owned ? DriveSettingsText::myArchives : DriveSettingsText::joinedArchives,
                                 BrandFonts::headline(), BrandColor::ink()));
    QLabel *empty = pageText(owned ? DriveSettingsText::noOwnedArchives : DriveSettingsText::noJoinedArchives,
                             BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6));
    column->addWidget(empty);
    auto *rows = new KeyedRowList(
        {
            .create =
                [this, owned](const QString &id) {
                    auto *row = new ArchiveEntryRow(
                        {.padding = 10, .symbolSide = 20, .lineSpacing = 2, .cornerRadius = 10, .minimumWidth = 240});
                    // The archive is looked up at the click and not captured when the row is made.
                    // A row lives on while its id stays in the list, so a captured archive could
                    // show an old name after a rename.
                    connect(row, &QPushButton::clicked, this, [this, owned, id] {
                        // The detail is a page of the main window: this sheet
                        // makes way for it.
                        const Archive archive = (owned ? m_ownedById : m_joinedById).value(id);
                        // The archive above is a copy, so it stays valid whatever the slots run by
                        // this signal do to the maps.
                        Q_EMIT closeRequested();
                        m_showArchive(archive);
                    });
                    return row;
                },
            .update =
                [this, owned](QWidget *row, const QString &id) {
                    // The cast holds because the create callback of this same list makes nothing
                    // but ArchiveEntryRow widgets.
                    auto *archiveRow = static_cast<ArchiveEntryRow *>(row);
                    archiveRow->setObjectName(QStringLiteral("driveArchive_") + id);
                    const DriveSettingsText::ArchiveLines lines =
                        DriveSettingsText::archiveLines((owned ? m_ownedById : m_joinedById).value(id), owned);
                    archiveRow->setLines(
                        {.symbol = owned ? QStringLiteral("folder.circle.fill") : QStringLiteral("shared.with.you"),
                         .name = lines.name,
                         .festival = lines.festival,
                         .detail = lines.byline});
                    // Without a callback for the detail the rows are only for reading: a disabled
                    // button emits no clicked, so the empty callback is never called from there.
                    archiveRow->setEnabled(bool(m_showArchive));
                },
        },
        12);
    column->addWidget(rows);
    (owned ? m_ownedEmpty : m_joinedEmpty) = empty;
    (owned ? m_ownedRows : m_joinedRows) = rows;
    return card;
}

QWidget *DriveSettingsView::buildArchiveButtons()
{
    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Used only inside this function, so it may capture by reference; the click handler outlives
    // it and therefore takes the sheet kind by value.
    const auto add = [&](ArchiveEntry kind, HomeSheet sheet, const QString &name) {
        // A sheet without a factory gets no button, so a caller that supplies only the join sheet
        // sees one button and not two.
        if (!m_sheets.contains(sheet))
            return;
        FillButton *button = archiveEntryButton(kind, name);
        connect(button, &QPushButton::clicked, this, [this, sheet] { openSheet({.sheet = sheet}); });
        column->addWidget(button);
    };
    add(ArchiveEntry::create, HomeSheet::CreateArchive, QStringLiteral("driveSettingsCreate"));
    add(ArchiveEntry::join, HomeSheet::JoinArchive, QStringLiteral("driveSettingsJoin"));
    return buttons;
}

// Safe to run on any change, because it sets each part from the current values and remembers
// nothing from the last run.
void DriveSettingsView::showState()
{
    const bool signedIn = m_controller->isSignedIn();
    m_signedInRow->setVisible(signedIn);
    m_email->setText(m_controller->userEmail());
    m_signedOutPrompt->setVisible(!signedIn);
    const std::optional<QString> error = m_controller->signInError();
    m_error->setText(error.value_or(QString()));
    // The label is hidden when there is no error, so an empty line takes no room in the card.
    m_error->setVisible(error.has_value());

    const QList<Archive> owned = m_controller->ownedArchives();
    const QList<Archive> joined = m_controller->joinedArchives();
    // keyArchives() refills the map before setIds() runs, as an argument is evaluated before the
    // call. The list's callbacks look their archive up in that map, so with the order reversed a
    // new row would find an empty archive.
    m_ownedRows->setIds(keyArchives(owned, m_ownedById));
    m_ownedEmpty->setVisible(owned.isEmpty());
    m_joinedRows->setIds(keyArchives(joined, m_joinedById));
    m_joinedEmpty->setVisible(joined.isEmpty());
    // The lists are filled even while signed out; only the cards and buttons are hidden, and they
    // reappear with current rows after a sign-in.
    m_ownedCard->setVisible(signedIn);
    m_joinedCard->setVisible(signedIn);
    m_archiveButtons->setVisible(signedIn);
}

void DriveSettingsView::openSheet(HomeSheetRequest request)
{
    // A request for a sheet that has no factory is dropped without a message. The factory gets
    // this view as the parent, so the new sheet opens over this one.
    const auto factory = m_sheets.find(request.sheet);
    if (factory != m_sheets.end())
        factory->second(this, request);
}

LVSheetFrame *DriveSettingsView::present(QWidget *parent, Services services)
{
    auto *content = new DriveSettingsView(std::move(services));
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, DriveSettingsText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("driveSettingsFrame"));
    // "Done" and a click on an archive row both emit closeRequested, so both close the dialog as
    // accepted.
    connect(content, &DriveSettingsView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}
