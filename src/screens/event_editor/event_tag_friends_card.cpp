/*
 * Lets the user tag friends on the event being edited and choose whether a group archive is made
 * with it. The card keeps no copy of the tags or of the choice: clicks go to the controller, and
 * showState reads the controller back into the widgets. The constructor builds every section once,
 * and showState afterwards only switches their visibility and passes the tagged uids to the row
 * list. Picking friends and inviting by text both need the optional tag services and do nothing
 * without them.
 */
#include "screens/event_editor/event_tag_friends_card.h"

#include "account/friends_service.h"
#include "account/username_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/text_share_sheet.h"
#include "screens/event_editor/event_editor_controller.h"
#include "screens/event_editor/event_tag_rules.h"
#include "screens/social/friend_picker_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace EventTagRules;

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// A white rounded surface for one row inside the card.
CardFrame *whiteBox(QWidget *parent)
{
    return new CardFrame(8, parent);
}

} // namespace

// The controller is held by reference, so it has to outlive the card's use of it. All sections are
// created here, including those that start hidden, because showState touches each of them without
// a null check.
EventTagFriendsCard::EventTagFriendsCard(EventEditorController &controller, QWidget *parent)
    : CardFrame(16, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("tagFriendsCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->addWidget(symbolText(QStringLiteral("person.2.fill"), EventTagRules::cardTitle, BrandFonts::headline(), BrandColor::ink(), this));
    header->addStretch();
    auto *add = new FillButton(addLabel, this);
    add->setObjectName(QStringLiteral("tagFriendsAdd"));
    add->setLeadingSymbol(QStringLiteral("plus.circle.fill"));
    add->setColors(BrandColor::card(), BrandColor::brandBlue());
    add->setFont(boldFont(BrandFonts::caption()));
    add->setAccessibleName(EventTagRules::cardTitle);
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Measured after the font is set, since the size hint depends on it. The fixed policy would
    // hold the button at its hint, but a larger minimum wins: a hint of 60 gives a width of 84.
    add->setMinimumWidth(add->sizeHint().width() + 24); // room for the symbol
    connect(add, &QPushButton::clicked, this, &EventTagFriendsCard::pickFriends);
    header->addWidget(add);
    column->addLayout(header);
    column->addWidget(pageText(cardNote, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.5), this));

    // No friends at all: the invitation by text.
    m_noFriends = new QWidget(this);
    auto *noFriends = new QVBoxLayout(m_noFriends);
    noFriends->setContentsMargins(0, 4, 0, 4);
    noFriends->setSpacing(10);
    noFriends->addWidget(symbolText(QStringLiteral("person.2.slash"), noFriendsText, BrandFonts::caption(),
                                    BrandColor::withOpacity(BrandColor::muted(), 0.4), m_noFriends),
                         0, Qt::AlignHCenter);
    auto *invite = new FillButton(inviteButton, m_noFriends);
    invite->setObjectName(QStringLiteral("inviteFriendByText"));
    invite->setLeadingSymbol(QStringLiteral("message.fill"));
    invite->setColors(BrandColor::paper(), BrandColor::brandBlue());
    invite->setCornerRadius(8);
    QFont medium = BrandFonts::caption();
    medium.setWeight(QFont::Medium);
    invite->setFont(medium);
    connect(invite, &QPushButton::clicked, this, &EventTagFriendsCard::inviteByText);
    noFriends->addWidget(invite);
    column->addWidget(m_noFriends);

    m_noneTagged = symbolText(QStringLiteral("person.2.slash"), noneTaggedText, BrandFonts::caption(),
                              BrandColor::withOpacity(BrandColor::muted(), 0.4), this);
    m_noneTagged->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_noneTagged);

    // The second callback does nothing, so a row keeps the username and email that buildTagRow
    // gave it. The uid is the row's key, which is why the builder has to look the friend up again.
    m_tags = new KeyedRowList({[this](const QString &uid) { return buildTagRow(uid); }, [](QWidget *, const QString &) {}},
                              6, this);
    m_tags->setObjectName(QStringLiteral("taggedFriends"));
    column->addWidget(m_tags);

    m_groupArchive = new QWidget(this);
    auto *group = new QVBoxLayout(m_groupArchive);
    group->setContentsMargins(0, 4, 0, 0);
    group->setSpacing(8);
    auto *divider = new QWidget(m_groupArchive);
    divider->setFixedHeight(1);
    // A plain QWidget paints no background of its own; with this on, it fills itself with the
    // palette's Window colour set below, which is what draws the line.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, BrandColor::withOpacity(BrandColor::ink(), 0.15));
    divider->setPalette(line);
    group->addWidget(divider);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(8);
    switchRow->addWidget(new SymbolView(QStringLiteral("shared.with.you"), 18, BrandColor::brandBlue(), m_groupArchive));
    auto *switchText = new QVBoxLayout;
    switchText->setSpacing(2);
    switchText->addWidget(pageText(groupArchiveTitle, boldFont(BrandFonts::subheadline()), BrandColor::ink(), m_groupArchive));
    switchText->addWidget(pageText(groupArchiveNote, BrandFonts::caption(),
                                       BrandColor::withOpacity(BrandColor::muted(), 0.5), m_groupArchive));
    switchRow->addLayout(switchText, 1);
    m_groupSwitch = new QCheckBox(m_groupArchive);
    m_groupSwitch->setObjectName(QStringLiteral("createGroupArchive"));
    m_groupSwitch->setAccessibleName(groupArchiveTitle);
    connect(m_groupSwitch, &QCheckBox::toggled, &m_controller, &EventEditorController::setCreateFriendsArchive);
    switchRow->addWidget(m_groupSwitch);
    group->addLayout(switchRow);
    column->addWidget(m_groupArchive);
    // The friends list can change while the card is open, and that decides which of the two empty
    // states is shown. This is the card's only subscription for refreshing; it does not listen to
    // the controller, so a change of tags there needs showState to be called.
    if (const std::optional<EventTagServices> &services = controller.services().tags)
        connect(&services->friends, &FriendsService::friendsChanged, this, &EventTagFriendsCard::showState);
    showState();
}

// The uid must belong to a friend who is tagged at this moment, because the search result is used
// without a check for a miss. showState keeps to this by taking its ids from the same controller
// list. The friend is then copied, so the row does not depend on the list staying as it is.
QWidget *EventTagFriendsCard::buildTagRow(const QString &uid)
{
    const QList<TaggedFriend> &tags = m_controller.taggedFriends();
    const auto found = std::find_if(tags.begin(), tags.end(), [&](const TaggedFriend &tag) { return tag.uid == uid; });
    const TaggedFriend tag = *found;
    auto *row = whiteBox(m_tags);
    row->setObjectName(QStringLiteral("taggedFriend"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(10);
    line->addWidget(new SymbolView(QStringLiteral("person.circle.fill"), 20, BrandColor::systemGreen(), row));
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(pageText(u'@' + tag.username, boldFont(BrandFonts::subheadline()), BrandColor::ink(), row));
    text->addWidget(pageText(tag.email, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.4), row));
    line->addLayout(text, 1);
    auto *remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("removeTag"));
    remove->setAutoRaise(true);
    remove->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), BrandColor::withOpacity(BrandColor::muted(), 0.4)));
    remove->setIconSize(QSize(18, 18));
    remove->setAccessibleName(removeTagName + QStringLiteral(" @") + tag.username);
    remove->setCursor(Qt::PointingHandCursor);
    // The lambda carries its own copy of the friend, since removing a tag changes the list it was
    // found in. With the controller as context, the connection ends when the controller is
    // destroyed.
    connect(remove, &QToolButton::clicked, &m_controller, [this, tag] { m_controller.removeTag(tag); });
    line->addWidget(remove);
    return row;
}

void EventTagFriendsCard::showState()
{
    const QList<TaggedFriend> &tags = m_controller.taggedFriends();
    const bool noneTagged = tags.isEmpty();
    const bool noFriends = m_controller.friends().isEmpty();
    // One of three states shows: with no tags and no friends, the invitation; with no tags but
    // some friends, the "none tagged" line; with at least one tag, the rows and the group archive
    // switch. Tags win over an empty friends list, so an event with one tag still shows its row
    // even if no friends are loaded.
    m_noFriends->setVisible(noneTagged && noFriends);
    m_noneTagged->setVisible(noneTagged && !noFriends);
    QStringList uids;
    for (const TaggedFriend &tag : tags)
        uids.append(tag.uid);
    m_tags->setIds(uids);
    m_tags->setVisible(!noneTagged);
    m_groupArchive->setVisible(!noneTagged);
    if (m_groupSwitch->isChecked() != m_controller.createFriendsArchive()) {
        // Without the blocker, setChecked would emit toggled and send the value straight back to
        // setCreateFriendsArchive, as if the user had changed it.
        const QSignalBlocker quiet(m_groupSwitch);
        m_groupSwitch->setChecked(m_controller.createFriendsArchive());
    }
}

void EventTagFriendsCard::pickFriends()
{
    const std::optional<EventTagServices> &services = m_controller.services().tags;
    if (!services || !m_controller.canTagFriends())
        return;
    // The sheet's callback may run after this function has returned, so it holds a guarded pointer
    // to the controller rather than the card: if the editor is gone by then, the choice is
    // dropped.
    QPointer<EventEditorController> controller(&m_controller);
    FriendPickerSheet::present(window(), services->picker, m_controller.friends(), m_controller.taggedFriends(),
                               [controller](const QList<FriendRecord> &chosen) {
                                   if (controller)
                                       controller->addTaggedFriends(chosen);
                               });
}

void EventTagFriendsCard::inviteByText()
{
    const std::optional<EventTagServices> &services = m_controller.services().tags;
    if (!services)
        return;
    const std::optional<QString> username = services->picker.usernames.currentUsername();
    auto *share = new TextShareSheet(friendInviteText(username, m_controller.services().config), services->application,
                                     window());
    // open() returns at once, so the sheet has to live on the heap. Its parent is the window, and
    // without this attribute each closed sheet would stay in memory until the window goes.
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->open();
}
