/*
 * Shows an archive's tagged friends as keyed rows and turns the owner's clicks into signals,
 * leaving the archive itself unchanged. `showArchive` stores the archive and a map from row id to
 * friend, then hands the ids to the row list. The list's two callbacks, `createRow` and
 * `updateRow`, build a row and fill it from that stored state, so the state has to be in place
 * before the ids are set. Clicks also read the stored state, at the moment they happen.
 */
#include "screens/archive/archive_friends_card.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/archive/archive_card_parts.h"
#include "screens/archive/archive_cards_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ArchiveFriendsCard::ArchiveFriendsCard(UIApplication &application, QWidget *parent)
    : QWidget(parent)
    , m_application(application)
{
    setObjectName(QStringLiteral("archiveFriends"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    // Set by `card` through the out parameter to the layout inside the card; the rest of the
    // constructor adds to it.
    QVBoxLayout *column = nullptr;
    outer->addWidget(ArchiveCardParts::card(QStringLiteral("archiveFriendsCard"), 10, &column));
    auto *header = new QHBoxLayout;
    header->addWidget(ArchiveCardParts::heading(ArchiveCardsText::whosIn, QStringLiteral("person.2.fill")));
    header->addStretch();
    m_tag = ArchiveCardParts::button(ArchiveCardsText::tag, QStringLiteral("plus.circle.fill"),
                                     QStringLiteral("archiveFriendsTag"), Qt::transparent, BrandColor::brandBlue(), 6);
    m_tag->setFont(BrandFonts::archivo(10, QFont::Bold));
    m_tag->setToolTip(ArchiveCardsText::tagHint);
    ArchiveCardParts::fitToLabel(m_tag);
    connect(m_tag, &QPushButton::clicked, this, &ArchiveFriendsCard::tagRequested);
    header->addWidget(m_tag);
    column->addLayout(header);

    // The first callback builds an empty row for an id, the second writes the friend's data into
    // it. Both capture `this` and depend on `m_friendsByRow`.
    m_rows = new KeyedRowList({[this](const QString &id) { return createRow(id); },
                               [this](QWidget *row, const QString &id) { updateRow(row, id); }},
                              6);
    m_rows->setObjectName(QStringLiteral("archiveFriendsList"));
    column->addWidget(m_rows);
    m_empty = ArchiveCardParts::note(ArchiveCardsText::noTaggedFriends, 10,
                                     BrandColor::withOpacity(BrandColor::muted(), 0.4));
    m_empty->setObjectName(QStringLiteral("archiveFriendsEmpty"));
    column->addWidget(m_empty);

    m_share = ArchiveCardParts::button(ArchiveCardsText::shareWithTagged, QStringLiteral("square.and.arrow.up"),
                                       QStringLiteral("archiveFriendsShare"),
                                       BrandColor::withOpacity(BrandColor::systemYellow(), 0.15),
                                       BrandColor::brandBlue(), 8);
    m_share->setFont(BrandFonts::archivo(10, QFont::Bold));
    // Reads `m_archive` when clicked, so the invitation is for the archive last shown and not the
    // one present when the button was built.
    connect(m_share, &QPushButton::clicked, this,
            [this] { ArchiveCardParts::shareInvitation(window(), m_application, m_archive); });
    column->addWidget(m_share);
}

void ArchiveFriendsCard::showArchive(const Archive &archive)
{
    // Stored before the rows are touched because `updateRow` takes the owner flag from it.
    m_archive = archive;
    const QList<TaggedFriend> friends = ArchiveCardsText::taggedFriends(archive);
    QStringList uids;
    uids.reserve(friends.size());
    for (const TaggedFriend &tagged : friends)
        uids.append(tagged.uid);
    // A friend tagged twice gives the same uid twice, which can't key two rows. The ids made from
    // the uids are distinct and stay in the same order, so position `i` means the same friend in
    // `ids` and `friends`.
    const QStringList ids = KeyedRows::uniqueIds(uids);
    // Rebuilt from scratch so that friends no longer tagged leave no entry behind, and filled
    // before `setIds`, whose row callbacks look friends up here.
    m_friendsByRow.clear();
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_friendsByRow.insert(ids[i], friends[i]);
    m_tag->setVisible(archive.isOwner);
    m_rows->setIds(ids);
    // The note stands in for the list, so it shows exactly when there are no rows to show.
    m_empty->setVisible(friends.isEmpty());
    m_share->setVisible(ArchiveCardsText::offersTaggedShare(archive));
}

// Builds only the row's frame and controls. The labels start empty and are found again by object
// name in `updateRow`, so a name changed here must be changed there too.
QWidget *ArchiveFriendsCard::createRow(const QString &id)
{
    auto *row = new CardFrame(8);
    row->setObjectName(QStringLiteral("archiveFriendRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(10);
    line->addWidget(new SymbolView(QStringLiteral("person.circle.fill"), 20, BrandColor::systemGreen()));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel *username = pageText(QString(), BrandFonts::archivo(11, QFont::Bold), BrandColor::ink());
    username->setObjectName(QStringLiteral("archiveFriendUsername"));
    names->addWidget(username);
    QLabel *email = pageText(QString(), BrandFonts::archivo(9), BrandColor::withOpacity(BrandColor::muted(), 0.4));
    email->setObjectName(QStringLiteral("archiveFriendEmail"));
    names->addWidget(email);
    // The stretch of 1 gives the names the spare width and keeps the remove button at the right
    // edge.
    line->addLayout(names, 1);
    FillButton *remove = ArchiveCardParts::button(QString(), QStringLiteral("xmark.circle.fill"),
                                                  QStringLiteral("archiveFriendRemove"), Qt::transparent,
                                                  BrandColor::withOpacity(BrandColor::muted(), 0.3), 6);
    remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Captures the row's id, not the friend, so a click sends the data of the latest
    // `showArchive`. An id that has since left the map sends nothing.
    connect(remove, &QPushButton::clicked, this, [this, id] {
        const auto tagged = m_friendsByRow.constFind(id);
        if (tagged != m_friendsByRow.cend())
            Q_EMIT untagRequested(*tagged);
    });
    line->addWidget(remove);
    return row;
}

void ArchiveFriendsCard::updateRow(QWidget *row, const QString &id)
{
    // An id missing from the map gives a default-constructed friend, not an error.
    const TaggedFriend tagged = m_friendsByRow.value(id);
    row->findChild<QLabel *>(QStringLiteral("archiveFriendUsername"))->setText(u'@' + tagged.username);
    row->findChild<QLabel *>(QStringLiteral("archiveFriendEmail"))->setText(tagged.email);
    auto *remove = row->findChild<FillButton *>(QStringLiteral("archiveFriendRemove"));
    // The button has no text of its own, so the accessible name and the tooltip are what tell
    // whose tag it removes.
    remove->setAccessibleName(ArchiveCardsText::untagHint.arg(u'@' + tagged.username));
    remove->setToolTip(remove->accessibleName());
    // Set on each update and not at creation, because a row can outlive a change of the owner
    // flag.
    remove->setVisible(m_archive.isOwner);
}

