/*
 * Shows the create-archive sheet: a form of cards and, once the state holds an invite code, a
 * created screen in its place. Both screens are built once in the constructor and only shown,
 * hidden and refilled afterwards. Clicks and edits go to the controller, whose stateChanged leads
 * back to showState, which redraws the widgets from the controller's state; the widgets decide
 * nothing themselves. Changes in the event store and the friends list arrive by their own signals
 * and refresh just the chosen events or the tag cards. present puts the view in its frame, hooks
 * up closing and the unsaved-input check, and then starts the form with prepareForm.
 */
#include "screens/create/create_archive_view.h"

#include "account/friends_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/text_share_sheet.h"
#include "model/archive_sharing.h"
#include "model/event_store.h"
#include "google/google_drive_service.h"
#include "platform/ui_application.h"
#include "kit/field_card.h"
#include "kit/sheet_parts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kCreateColumnWidth = 460;
constexpr int kCreateCardInset = 16;
constexpr int kCreateCardRadius = 16;

namespace T = CreateArchiveText;

// The new layout installs itself on the card, and a widget holds one layout, so this is called
// once per card.
QVBoxLayout *createCardColumn(QWidget *card, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kCreateCardInset, kCreateCardInset, kCreateCardInset, kCreateCardInset);
    column->setSpacing(spacing);
    return column;
}

CardFrame *createCard(const QString &objectName)
{
    auto *card = new CardFrame(kCreateCardRadius);
    card->setObjectName(objectName);
    return card;
}

// A card's title: its symbol and a headline in ink.
QWidget *createCardTitle(const QString &symbol, const QString &text)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->setSpacing(6);
    line->addWidget(new SymbolView(symbol, 15, BrandColor::ink()));
    line->addWidget(pageText(text, BrandFonts::headline(), BrandColor::ink()));
    line->addStretch(1);
    return row;
}

// One choice of a segmented picker: filled when chosen.
FillButton *createSegment(const QString &text, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setFont(BrandFonts::subheadline());
    button->setCornerRadius(7);
    button->setMinimumHeight(28);
    return button;
}

// Sets the whole look for both cases, because showState runs it over every segment each time and a
// segment must also be able to lose its chosen look. The button keeps no checked flag: one segment
// is filled because the state holds one value.
void showSegmentChosen(FillButton *segment, bool chosen)
{
    segment->setColors(chosen ? BrandColor::card() : BrandColor::withOpacity(BrandColor::ink(), 0.06),
                       BrandColor::ink());
    segment->setOutline(chosen ? BrandColor::hairline() : Qt::transparent);
    segment->setFont(chosen ? BrandFonts::archivo(11, QFont::DemiBold) : BrandFonts::subheadline());
}

QWidget *createSegmentRow(const QList<FillButton *> &segments)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->setSpacing(2);
    // Equal stretch factors share the row's width between the segments, whatever the length of
    // their texts.
    for (FillButton *segment : segments)
        line->addWidget(segment, 1);
    return row;
}

// The sheet's wide buttons are a little lower than the kit's, some with
// tighter corners.
FillButton *createWideButton(const QString &text, const QString &symbol, const QString &objectName,
                             const QColor &fill, const QColor &label, int radius)
{
    FillButton *button = wideButton(text, symbol, objectName, fill, label);
    // Set after wideButton has made the button, so these replace the kit's own values; a caller
    // can raise the height again, as the form does with 44 for Create.
    button->setCornerRadius(radius);
    button->setMinimumHeight(40);
    return button;
}

QLabel *createLine(const QString &text, const QFont &font, const QColor &color, const QString &objectName)
{
    QLabel *label = wrappedPageText(text, font, color);
    label->setObjectName(objectName);
    return label;
}

// A tagged friend's row: the person symbol, "@name" (over the e-mail on the
// form), and the remove button.
QWidget *createFriendRow(const TaggedFriend &friendTagged, bool withEmail, const std::function<void()> &remove)
{
    auto *row = new FieldCard(8, 8);
    auto *line = new QHBoxLayout;
    line->setContentsMargins({});
    line->setSpacing(withEmail ? 10 : 8);
    line->addWidget(new SymbolView(QStringLiteral("person.circle.fill"), withEmail ? 20 : 16,
                                   BrandColor::systemGreen()));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel *name = pageText(u'@' + friendTagged.username,
                            withEmail ? BrandFonts::archivo(11, QFont::Bold) : BrandFonts::subheadline(),
                            BrandColor::ink());
    // A QLabel left to itself guesses whether its text is markup. Plain text shows another
    // person's username exactly as it is spelled, angle brackets included; the e-mail below gets
    // the same treatment.
    name->setTextFormat(Qt::PlainText);
    names->addWidget(name);
    if (withEmail) {
        QLabel *email = pageText(friendTagged.email, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.4));
        email->setTextFormat(Qt::PlainText);
        names->addWidget(email);
    }
    line->addLayout(names);
    line->addStretch(1);
    auto *removeButton = new FillButton(QString());
    removeButton->setObjectName(QStringLiteral("createRemoveFriend"));
    removeButton->setLeadingSymbol(QStringLiteral("xmark.circle.fill"));
    removeButton->setColors(Qt::transparent, BrandColor::withOpacity(BrandColor::muted(), 0.3));
    removeButton->setAccessibleName(QStringLiteral("Remove @") + friendTagged.username);
    removeButton->setFixedSize(28, 28);
    // The button is both sender and context, so the stored callback goes when the row does. It
    // must hold its own copy of whatever it needs, as the caller's lambda does with the uid.
    QObject::connect(removeButton, &QPushButton::clicked, removeButton, remove);
    line->addWidget(removeButton);
    // The cast isn't checked at run time: it relies on FieldCard having a QBoxLayout as its
    // layout. The events card's rows rely on the same.
    static_cast<QBoxLayout *>(row->layout())->addLayout(line, 1);
    return row;
}
} // namespace

// The controller is built from m_services.flows, so m_services has to be declared before
// m_controller in the class: members are initialised in declaration order, not in the order
// written here. The flows struct holds references, which means the host's services must outlive
// the controller, and that can be longer than the view lives, as the destructor shows.
CreateArchiveView::CreateArchiveView(CreateArchiveSheetServices services, CreateArchiveInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_controller(new CreateArchiveController(m_services.flows, std::move(inputs), this))
{
    setObjectName(QStringLiteral("createArchive"));
    BrandColor::paintPaper(this);

    m_close = SheetParts::barButton(T::cancel, QStringLiteral("createClose"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addLayout(SheetParts::topBar(m_close, T::title, nullptr));

    QVBoxLayout *column = SheetParts::scrollingColumn(page, QStringLiteral("createScroll"), kCreateColumnWidth);
    // The name must match the one given to scrollingColumn a line earlier; otherwise m_scroll
    // stays null, and showGateNotice uses it without a test.
    m_scroll = findChild<QScrollArea *>(QStringLiteral("createScroll"));
    column->addWidget(buildForm());
    column->addWidget(buildCreated());
    column->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &CreateArchiveView::closeRequested);
    connect(m_controller, &CreateArchiveController::stateChanged, this, &CreateArchiveView::showState);
    // The store and the friends list can change without the controller's state changing, so these
    // two signals refresh their own parts directly. A saved show that is renamed or deleted
    // elsewhere reaches the chosen rows this way.
    connect(&m_services.flows.events, &EventStore::showsChanged, this, &CreateArchiveView::showEvents);
    connect(&m_services.flows.friends, &FriendsService::friendsChanged, this, &CreateArchiveView::showTagged);
    // Focus given to the view lands in the name field; present relies on this when it calls
    // setFocus on the content.
    setFocusProxy(m_name);
    // Connecting to stateChanged doesn't replay the current state, so the first drawing is done by
    // hand. It touches widgets of both screens, which is why it comes after everything is built.
    showState();
}

// A creation still running when the sheet closes goes on to make its
// archive: its flow outlives the sheet and goes once it has ended.
CreateArchiveView::~CreateArchiveView()
{
    if (!m_controller->state().isCreating)
        return;
    // As a child, the controller would be deleted by the base class destructor right after this
    // one, in the middle of its creation. Without a parent it lives on, and the next connection
    // becomes the only thing here that deletes it. That connection has the controller as sender
    // and receiver, so it doesn't depend on the view, and deleteLater waits for the event loop,
    // letting the code that emits creationEnded return first.
    m_controller->setParent(nullptr);
    connect(m_controller, &CreateArchiveController::creationEnded, m_controller, &QObject::deleteLater);
}

// Cards are stacked from top to bottom in the order they're added. Their texts and visibility are
// mostly placeholders here, which showState, showEvents and showTagged fill in, so a new card that
// depends on the state needs a line in one of those too.
QWidget *CreateArchiveView::buildForm()
{
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("createForm"));
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins({});
    column->setSpacing(20);
    column->addWidget(buildNameCard());
    column->addWidget(buildGalleryCard());
    column->addWidget(buildCategoryCard());
    column->addWidget(buildSeriesCard());
    column->addWidget(buildPermissionsCard());
    column->addWidget(buildEventsCard());
    column->addWidget(buildTagCard(false));
    column->addWidget(buildAutoInviteCard());

    m_create = createWideButton(T::createLabel, QStringLiteral("plus.circle.fill"), QStringLiteral("createArchiveButton"),
                                BrandColor::card(), BrandColor::brandBlue(), 12);
    m_create->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    m_create->setMinimumHeight(44);
    // The button passes nothing along: the controller works from the state it has gathered from
    // earlier edits, so each input has to have reported its value by now.
    connect(m_create, &QPushButton::clicked, m_controller, &CreateArchiveController::startCreation);
    column->addWidget(m_create);
    // Next to Create, which it answers.
    column->addWidget(buildGateNotice());
    m_nameHint = createLine(T::nameHint, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::brandBlue(), 0.8),
                            QStringLiteral("createNameHint"));
    m_nameHint->setAlignment(Qt::AlignCenter);
    column->addWidget(m_nameHint);
    // Starts empty; showState fills it and hides it again when there's no message, so an unused
    // line takes no room in the column.
    m_error = createLine(QString(), BrandFonts::caption(), BrandColor::systemRed(), QStringLiteral("createError"));
    m_error->setAlignment(Qt::AlignCenter);
    column->addWidget(m_error);
    return m_form;
}

QWidget *CreateArchiveView::buildNameCard()
{
    CardFrame *card = createCard(QStringLiteral("createNameCard"));
    QVBoxLayout *column = createCardColumn(card, 8);
    column->addWidget(createCardTitle(QStringLiteral("folder.fill"), T::nameLabel));
    auto *field = new FieldCard(12, 10);
    // The music example is just a start: showState replaces it with the current category's on
    // every redraw.
    m_name = SheetParts::plainField(T::namePlaceholder(ArchiveCategory::music), QStringLiteral("createNameField"));
    field->layout()->addWidget(m_name);
    column->addWidget(field);
    // textEdited fires for the owner's own typing and not for setText, so the text showState
    // writes into the field isn't reported back as an edit.
    connect(m_name, &QLineEdit::textEdited, m_controller, &CreateArchiveController::setArchiveName);
    return card;
}

QWidget *CreateArchiveView::buildGalleryCard()
{
    m_galleryCard = createCard(QStringLiteral("createGalleryCard"));
    QVBoxLayout *column = createCardColumn(m_galleryCard, 8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // A plain button drawn as a tick box: a click asks the controller to toggle, and the symbol
    // changes when showState next reads galleryOptIn. It can't get ahead of the state as a real
    // check box would.
    m_galleryTick = new FillButton(QString());
    m_galleryTick->setObjectName(QStringLiteral("createGalleryTick"));
    m_galleryTick->setAccessibleName(T::galleryOptIn);
    m_galleryTick->setFixedSize(26, 26);
    connect(m_galleryTick, &QPushButton::clicked, m_controller, &CreateArchiveController::toggleGalleryOptIn);
    row->addWidget(m_galleryTick, 0, Qt::AlignTop);
    m_galleryText = createLine(T::galleryOptIn, BrandFonts::subheadline(), BrandColor::ink(),
                               QStringLiteral("createGalleryText"));
    row->addWidget(m_galleryText, 1, Qt::AlignVCenter);
    m_galleryHelp = new FillButton(QString());
    m_galleryHelp->setObjectName(QStringLiteral("createGalleryHelp"));
    m_galleryHelp->setLeadingSymbol(QStringLiteral("questionmark.circle"));
    m_galleryHelp->setColors(Qt::transparent, BrandColor::brandBlue());
    m_galleryHelp->setAccessibleName(QStringLiteral("About the gallery"));
    m_galleryHelp->setFixedSize(24, 24);
    connect(m_galleryHelp, &QPushButton::clicked, m_controller, &CreateArchiveController::toggleGalleryNote);
    row->addWidget(m_galleryHelp, 0, Qt::AlignTop);
    column->addLayout(row);

    m_galleryNote = new QLabel;
    m_galleryNote->setObjectName(QStringLiteral("createGalleryNote"));
    m_galleryNote->setWordWrap(true);
    m_galleryNote->setFont(BrandFonts::caption());
    m_galleryNote->setTextFormat(Qt::RichText);
    // The label reads its text as rich text, so the sentences are escaped to keep a character like
    // "&" or "<" from being taken as markup. arg binds to the anchor piece alone, so a percent
    // sign in the sentences couldn't be mistaken for a placeholder.
    m_galleryNote->setText(QStringLiteral("<span style='color:#6B5F57'>") + T::galleryNote.toHtmlEscaped()
                           + QStringLiteral("<a href='faq' style='color:%1'>").arg(BrandColor::brandBlue().name())
                           + T::galleryNoteLink + QStringLiteral("</a>") + T::galleryNoteEnd.toHtmlEscaped()
                           + QStringLiteral("</span>"));
    m_galleryNote->setMargin(8);
    m_galleryNote->setAutoFillBackground(true);
    // autoFillBackground paints with the palette's Window colour, so the note's tint is set there.
    // The palette is copied, changed and set back because the label hands it out read-only.
    QPalette notePalette = m_galleryNote->palette();
    notePalette.setColor(QPalette::Window, BrandColor::fromHex(u"FBF7EC"));
    m_galleryNote->setPalette(notePalette);
    // The whole note is the FAQ's link, not only its underlined word.
    m_galleryNote->setTextInteractionFlags(Qt::NoTextInteraction);
    m_galleryNote->setCursor(Qt::PointingHandCursor);
    // With text interaction off the label follows no link itself, so the click is caught in
    // eventFilter, which opens the page from the services; the "faq" in the anchor is never looked
    // up.
    m_galleryNote->installEventFilter(this);
    column->addWidget(m_galleryNote);

    m_connectPhotos = new FillButton(T::connectPhotos);
    m_connectPhotos->setObjectName(QStringLiteral("createConnectPhotos"));
    QFont underlined = BrandFonts::caption();
    underlined.setUnderline(true);
    m_connectPhotos->setFont(underlined);
    m_connectPhotos->setColors(Qt::transparent, BrandColor::brandBlue());
    m_connectPhotos->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(m_connectPhotos);
    connect(m_connectPhotos, &QPushButton::clicked, m_controller, &CreateArchiveController::startPhotosConnection);
    column->addWidget(m_connectPhotos);
    return m_galleryCard;
}

QWidget *CreateArchiveView::buildCategoryCard()
{
    CardFrame *card = createCard(QStringLiteral("createCategoryCard"));
    QVBoxLayout *column = createCardColumn(card, 8);
    column->addWidget(createCardTitle(QStringLiteral("archivebox.fill"), T::categoryLabel));
    // Segments are appended in the order of allArchiveCategories, and showState pairs the two
    // lists by index. Skipping or reordering a category here would highlight the wrong segment
    // there.
    for (ArchiveCategory category : allArchiveCategories) {
        FillButton *segment =
            createSegment(T::segmentLabel(category), QStringLiteral("createCategory_") + archiveCategoryText(category));
        // The lambda uses this although its context is the controller, which may outlive the view.
        // The sender is a button inside the view, so no click can arrive once the view has gone.
        connect(segment, &QPushButton::clicked, m_controller, [this, category] { m_controller->setCategory(category); });
        m_categorySegments << segment;
    }
    column->addWidget(createSegmentRow(m_categorySegments));
    return card;
}

QWidget *CreateArchiveView::buildSeriesCard()
{
    CardFrame *card = createCard(QStringLiteral("createSeriesCard"));
    QVBoxLayout *column = createCardColumn(card, 8);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(6);
    switchRow->addWidget(new SymbolView(QStringLiteral("building.2.fill"), 15, BrandColor::ink()));
    m_seriesLabel = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    switchRow->addWidget(m_seriesLabel, 1);
    m_series = new QCheckBox;
    m_series->setObjectName(QStringLiteral("createSeriesSwitch"));
    // toggled also fires when code changes the box, unlike clicked, so showState has to silence it
    // while it copies the state in.
    connect(m_series, &QCheckBox::toggled, m_controller, &CreateArchiveController::setHasFestival);
    switchRow->addWidget(m_series);
    column->addLayout(switchRow);
    auto *field = new FieldCard(12, 10);
    m_festival = SheetParts::plainField(T::festivalPlaceholder, QStringLiteral("createFestivalField"));
    // The field must sit directly in this card: showState hides the whole card through the field's
    // parentWidget, which is the widget whose layout it's in.
    field->layout()->addWidget(m_festival);
    field->setObjectName(QStringLiteral("createFestivalCard"));
    column->addWidget(field);
    connect(m_festival, &QLineEdit::textEdited, m_controller, &CreateArchiveController::setFestivalName);
    return card;
}

QWidget *CreateArchiveView::buildPermissionsCard()
{
    CardFrame *card = createCard(QStringLiteral("createPermissionsCard"));
    QVBoxLayout *column = createCardColumn(card, 8);
    column->addWidget(createCardTitle(QStringLiteral("person.badge.key.fill"), T::permissionsLabel));
    for (ContributorPermission permission : allContributorPermissions) {
        const QString text = contributorPermissionText(permission);
        // remove edits in place, so it works on a copy and the segment's label keeps its spaces: a
        // text "A B" gives a name ending in "AB". As with the categories, showState pairs these
        // buttons with allContributorPermissions by index.
        FillButton *segment = createSegment(text, QStringLiteral("createPermission_") + QString(text).remove(u' '));
        connect(segment, &QPushButton::clicked, m_controller,
                [this, permission] { m_controller->setPermission(permission); });
        m_permissionSegments << segment;
    }
    column->addWidget(createSegmentRow(m_permissionSegments));
    m_permissionCaption = createLine(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6),
                                     QStringLiteral("createPermissionCaption"));
    column->addWidget(m_permissionCaption);
    return card;
}

// Builds one of two cards. With an event handed in it shows that event alone; otherwise it offers
// the import, the list of chosen events and the event editor, each opener button shown only if the
// host supplied that sheet.
QWidget *CreateArchiveView::buildEventsCard()
{
    CardFrame *card = createCard(QStringLiteral("createEventsCard"));
    QVBoxLayout *column = createCardColumn(card, 12);
    column->addWidget(createCardTitle(QStringLiteral("calendar.badge.clock"), T::eventsLabel));

    // This branch returns before the upload button, the chosen list and the editor button are
    // made. showEvents tests m_chosenRows for that case, and any other code that touches those
    // widgets outside this method needs a similar test.
    if (const std::optional<ArchiveEvent> &event = m_controller->inputs().prefillEvent) {
        m_prefillEventRow = new FieldCard(10, 8);
        m_prefillEventRow->setObjectName(QStringLiteral("createPrefillEvent"));
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 16, BrandColor::systemGreen()));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *name = pageText(event->displayName(), BrandFonts::subheadline(), BrandColor::ink());
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        texts->addWidget(pageText(event->dateText(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6)));
        line->addLayout(texts, 1);
        static_cast<QBoxLayout *>(m_prefillEventRow->layout())->addLayout(line, 1);
        column->addWidget(m_prefillEventRow);
        return card;
    }

    m_uploadEvents = createWideButton(T::uploadEvents, QStringLiteral("plus.circle.fill"),
                                      QStringLiteral("createUploadEvents"), BrandColor::withOpacity(BrandColor::ink(), 0.15),
                                      BrandColor::ink(), 10);
    m_uploadEvents->setFont(BrandFonts::archivo(11, QFont::Medium));
    // The false marks the import, which hands its shows back through the callback; the editor's
    // button passes true, which also has the store compared before and after.
    connect(m_uploadEvents, &QPushButton::clicked, this,
            [this] { openEventsSheet(m_services.tourImport, false); });
    m_uploadEvents->setVisible(bool(m_services.tourImport));
    column->addWidget(m_uploadEvents);

    m_chosenEvents = new QWidget;
    m_chosenEvents->setObjectName(QStringLiteral("createChosenEvents"));
    auto *chosen = new QVBoxLayout(m_chosenEvents);
    chosen->setContentsMargins(0, 0, 0, 4);
    chosen->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, BrandColor::systemGreen()));
    m_chosenHeader = pageText(QString(), BrandFonts::archivo(11, QFont::Bold), BrandColor::ink());
    m_chosenHeader->setObjectName(QStringLiteral("createChosenHeader"));
    header->addWidget(m_chosenHeader, 1);
    chosen->addLayout(header);
    // Rows are keyed by the show's id as text. create lays out a row with blank labels and update
    // fills them, finding them by the object names "name" and "date", so those names have to stay
    // the same in both.
    m_chosenRows = new KeyedRowList(
        {.create =
             [this](const QString &id) -> QWidget * {
                 auto *row = new FieldCard(10, 8);
                 auto *line = new QHBoxLayout;
                 line->setSpacing(10);
                 auto *texts = new QVBoxLayout;
                 texts->setSpacing(2);
                 QLabel *name = pageText(QString(), BrandFonts::subheadline(), BrandColor::ink());
                 name->setObjectName(QStringLiteral("name"));
                 name->setTextFormat(Qt::PlainText);
                 texts->addWidget(name);
                 QLabel *date = pageText(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
                 date->setObjectName(QStringLiteral("date"));
                 texts->addWidget(date);
                 line->addLayout(texts, 1);
                 auto *remove = new FillButton(QString());
                 remove->setObjectName(QStringLiteral("createRemoveEvent"));
                 remove->setLeadingSymbol(QStringLiteral("xmark.circle.fill"));
                 remove->setColors(Qt::transparent, BrandColor::withOpacity(BrandColor::muted(), 0.5));
                 remove->setAccessibleName(QStringLiteral("Remove event"));
                 remove->setFixedSize(28, 28);
                 // The id is captured by value because the row is clicked long after create has
                 // returned. QUuid accepts the text without braces, which is the form showEvents
                 // writes.
                 connect(remove, &QPushButton::clicked, this, [this, id] { m_controller->removeSelectedShow(QUuid(id)); });
                 line->addWidget(remove);
                 static_cast<QBoxLayout *>(row->layout())->addLayout(line, 1);
                 return row;
             },
         .update =
             [this](QWidget *row, const QString &id) {
                 // Looks the show up afresh on each update, so a changed name or date reaches a
                 // row that already exists. If the id is no longer among the selected shows, the
                 // row's texts are left as they were.
                 for (const ConcertShow &show : m_controller->selectedShows())
                     if (show.id == QUuid(id)) {
                         row->findChild<QLabel *>(QStringLiteral("name"))->setText(show.displayName());
                         row->findChild<QLabel *>(QStringLiteral("date"))->setText(show.dateText());
                     }
             }},
        6);
    chosen->addWidget(m_chosenRows);
    column->addWidget(m_chosenEvents);

    m_editorButton = createWideButton(T::editorButtonLabel(false), QStringLiteral("plus.circle.fill"),
                                      QStringLiteral("createEventEditor"), BrandColor::brandBlue(), BrandColor::card(), 10);
    m_editorButton->setMinimumHeight(44);
    connect(m_editorButton, &QPushButton::clicked, this, [this] { openEventsSheet(m_services.eventEditor, true); });
    m_editorButton->setVisible(bool(m_services.eventEditor));
    column->addWidget(m_editorButton);
    m_editorCaption = createLine(T::editorCaption, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6),
                                 QStringLiteral("createEditorCaption"));
    m_editorCaption->setVisible(bool(m_services.eventEditor));
    column->addWidget(m_editorCaption);
    return card;
}

// Runs once for each screen and stores its widgets in a separate set of members, which showTagged
// fills with the same ids. The created screen's card leaves out the note and the e-mails and has a
// fixed text for the empty list; the form's empty text is chosen in showTagged.
QWidget *CreateArchiveView::buildTagCard(bool onCreatedScreen)
{
    CardFrame *card = createCard(onCreatedScreen ? QStringLiteral("createdTagCard") : QStringLiteral("createTagCard"));
    QVBoxLayout *column = createCardColumn(card, 10);
    auto *header = new QHBoxLayout;
    header->addWidget(createCardTitle(QStringLiteral("person.2.fill"), T::tagFriends), 1);
    auto *add = new FillButton(T::addFriends);
    add->setObjectName(onCreatedScreen ? QStringLiteral("createdTagAdd") : QStringLiteral("createTagAdd"));
    add->setLeadingSymbol(QStringLiteral("plus.circle.fill"));
    add->setFont(BrandFonts::archivo(10, QFont::Bold));
    add->setColors(Qt::transparent, BrandColor::brandBlue());
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(add);
    connect(add, &QPushButton::clicked, this, &CreateArchiveView::openFriendPicker);
    header->addWidget(add);
    column->addLayout(header);
    if (!onCreatedScreen)
        column->addWidget(createLine(T::tagFriendsNote, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.5),
                                     QStringLiteral("createTagNote")));

    // A row is built complete from the friend's entry in the state and update does nothing, so a
    // row that is kept goes on showing the username it was made with. Where the state holds a uid
    // twice the first entry is used, the same one distinctFriends keeps.
    auto *rows = new KeyedRowList(
        {.create =
             [this, onCreatedScreen](const QString &uid) -> QWidget * {
                 for (const TaggedFriend &friendTagged : m_controller->state().taggedFriends)
                     if (friendTagged.uid == uid)
                         return createFriendRow(friendTagged, !onCreatedScreen,
                                                [this, uid] { m_controller->removeTaggedFriend(uid); });
                 // create must return a widget even if the uid has left the state, so an empty one
                 // stands in.
                 return new QWidget;
             },
         .update = [](QWidget *, const QString &) {}},
        8);
    column->addWidget(rows);
    QLabel *empty = createLine(onCreatedScreen ? T::createdTagEmpty : QString(), BrandFonts::caption(),
                               BrandColor::withOpacity(BrandColor::muted(), onCreatedScreen ? 0.45 : 0.4),
                               onCreatedScreen ? QStringLiteral("createdTagEmpty") : QStringLiteral("createTagEmpty"));
    column->addWidget(empty);
    if (onCreatedScreen) {
        m_createdTagCard = card;
        m_createdTagRows = rows;
        m_createdTagEmpty = empty;
    } else {
        m_tagCard = card;
        m_tagRows = rows;
        m_tagEmpty = empty;
    }
    return card;
}

// Only the frame is built here; the count and the names come from showTagged, which also decides
// whether the card shows at all.
QWidget *CreateArchiveView::buildAutoInviteCard()
{
    m_autoInvite = createCard(QStringLiteral("createAutoInvite"));
    QVBoxLayout *column = createCardColumn(m_autoInvite, 8);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("person.2.fill"), 14, BrandColor::systemGreen()));
    m_autoInviteLabel = pageText(QString(), BrandFonts::subheadline(), BrandColor::systemGreen());
    m_autoInviteLabel->setObjectName(QStringLiteral("createAutoInviteLabel"));
    header->addWidget(m_autoInviteLabel, 1);
    column->addLayout(header);
    m_autoInviteNames = createLine(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                                   QStringLiteral("createAutoInviteNames"));
    // Plain text keeps the line breaks that showTagged puts between the names, which rich text
    // would fold into spaces, and shows usernames literally.
    m_autoInviteNames->setTextFormat(Qt::PlainText);
    column->addWidget(m_autoInviteNames);
    return m_autoInvite;
}

// Holds two alternatives under the notice, the "request sent" line and the request button with its
// note. showState shows exactly one of them, depending on gateRequestSent, so the button gives way
// once a request has gone out.
QWidget *CreateArchiveView::buildGateNotice()
{
    m_gateNotice = new CardFrame(14);
    m_gateNotice->setObjectName(QStringLiteral("createGateNotice"));
    auto *column = new QVBoxLayout(m_gateNotice);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    QLabel *notice = createLine(T::gateNotice, BrandFonts::archivo(11, QFont::Bold), BrandColor::ink(),
                                QStringLiteral("createGateText"));
    notice->setAlignment(Qt::AlignCenter);
    column->addWidget(notice);
    m_gateSent = createLine(T::requestSent, BrandFonts::caption(), BrandColor::systemGreen(),
                            QStringLiteral("createGateSent"));
    m_gateSent->setAlignment(Qt::AlignCenter);
    column->addWidget(m_gateSent);
    m_gateRequest = new QWidget;
    auto *request = new QVBoxLayout(m_gateRequest);
    request->setContentsMargins({});
    request->setSpacing(6);
    FillButton *ask = createWideButton(T::requestAccess, QString(), QStringLiteral("createRequestAccess"),
                                       BrandColor::brandBlue(), BrandColor::card(), 10);
    // A click handler can't wait for a coroutine, so the task is handed to QCoro::connect with an
    // empty callback. The outcome comes back through the state and is drawn by showState.
    connect(ask, &QPushButton::clicked, this,
            [this] { QCoro::connect(m_controller->requestCreatorAccess(), m_controller, [] {}); });
    request->addWidget(ask);
    QLabel *note = createLine(T::requestAccessNote, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6),
                              QStringLiteral("createRequestNote"));
    note->setAlignment(Qt::AlignCenter);
    request->addWidget(note);
    column->addWidget(m_gateRequest);
    return m_gateNotice;
}

// Built along with the form, before any archive exists, so the code, the delivery sentence and the
// warnings are filled in by showState once there's an invite code. Button handlers read the state
// when they're clicked, not now.
QWidget *CreateArchiveView::buildCreated()
{
    m_created = new QWidget;
    m_created->setObjectName(QStringLiteral("createdScreen"));
    auto *column = new QVBoxLayout(m_created);
    column->setContentsMargins({});
    column->setSpacing(20);
    column->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 60, BrandColor::systemGreen()), 0,
                      Qt::AlignHCenter);
    QLabel *title = pageText(T::createdTitle, BrandFonts::archivo(20, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    CardFrame *invite = createCard(QStringLiteral("createdInviteCard"));
    QVBoxLayout *inviteColumn = createCardColumn(invite, 8);
    QLabel *share = pageText(T::shareCodeLabel, BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.8));
    share->setAlignment(Qt::AlignCenter);
    inviteColumn->addWidget(share);
    m_code = pageText(QString(), BrandFonts::spaceMono(24, QFont::Bold), BrandColor::brandBlue());
    m_code->setObjectName(QStringLiteral("createdCode"));
    m_code->setTextFormat(Qt::PlainText);
    m_code->setAlignment(Qt::AlignCenter);
    // Lets the owner select the code by hand as well as use the copy button.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inviteColumn->addWidget(m_code);
    FillButton *copy = createWideButton(T::copyCode, QStringLiteral("doc.text.fill"), QStringLiteral("createdCopyCode"),
                                        BrandColor::card(), BrandColor::ink(), 8);
    copy->setFont(BrandFonts::subheadline());
    copy->setOutline(BrandColor::hairline());
    copy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(copy);
    connect(copy, &QPushButton::clicked, this, [this] {
        // Takes the code from the state rather than the label, and leaves the clipboard alone if
        // there is none.
        if (const auto &code = m_controller->state().createdInviteCode)
            QGuiApplication::clipboard()->setText(*code);
    });
    inviteColumn->addWidget(copy, 0, Qt::AlignHCenter);
    FillButton *shareButton = createWideButton(T::shareInvite, QStringLiteral("square.and.arrow.up"),
                                               QStringLiteral("createdShare"), BrandColor::brandBlue(), BrandColor::card(), 12);
    connect(shareButton, &QPushButton::clicked, this, &CreateArchiveView::shareInvite);
    inviteColumn->addWidget(shareButton);
    column->addWidget(invite);

    m_galleryDelivery = createCard(QStringLiteral("createdGalleryCard"));
    QVBoxLayout *gallery = createCardColumn(m_galleryDelivery, 12);
    m_deliverySentence = createLine(QString(), BrandFonts::subheadline(), BrandColor::ink(),
                                    QStringLiteral("createdDeliverySentence"));
    gallery->addWidget(m_deliverySentence);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(10);
    FillButton *drive = createWideButton(T::myDrive, QString(), QStringLiteral("createdMyDrive"), BrandColor::brandBlue(),
                                         BrandColor::card(), 10);
    connect(drive, &QPushButton::clicked, this, [this] {
        // The folder id has its own optional, separate from the invite code that brings up this
        // screen, so it's tested here; without one the click does nothing.
        if (const auto &folder = m_controller->state().createdFolderId)
            QCoro::connect(m_services.flows.drive.openDriveFolder(*folder), this, [] {});
    });
    FillButton *photos = createWideButton(T::myGallery, QString(), QStringLiteral("createdMyGallery"),
                                          BrandColor::fromHex(u"7B3B9E"), BrandColor::card(), 10);
    // No album or folder is passed along: the button opens Google Photos as a whole.
    connect(photos, &QPushButton::clicked, this, [] { openGooglePhotos(); });
    pills->addWidget(drive, 1);
    pills->addWidget(photos, 1);
    gallery->addLayout(pills);
    column->addWidget(m_galleryDelivery);

    m_galleryFailed = createLine(T::galleryFailed, BrandFonts::caption(), BrandColor::brandRed(),
                                 QStringLiteral("createdGalleryFailed"));
    m_galleryFailed->setAlignment(Qt::AlignCenter);
    column->addWidget(m_galleryFailed);
    m_statusWarning = createLine(T::ownerStatusUnchecked, BrandFonts::caption(), BrandColor::brandRed(),
                                 QStringLiteral("createdStatusWarning"));
    m_statusWarning->setAlignment(Qt::AlignCenter);
    column->addWidget(m_statusWarning);
    column->addWidget(buildTagCard(true));
    return m_created;
}

// Redraws everything from the state on each stateChanged, even when one field changed. It must
// therefore give the same result when run twice and must not send its own changes back as edits. A
// new state field that the sheet shows needs its line here.
void CreateArchiveView::showState()
{
    const CreateArchiveController::State &s = m_controller->state();
    // The invite code alone picks the screen, so the form comes back if the code is ever cleared.
    const bool created = s.createdInviteCode.has_value();
    m_form->setVisible(!created);
    m_created->setVisible(created);
    m_close->setText(created ? T::done : T::cancel);
    SheetParts::fitText(m_close);

    // Every keystroke comes back here through stateChanged, and setText moves the cursor to the
    // end. Writing only a differing text lets the owner type in the middle of the name; the
    // festival field below is guarded in the same way.
    if (m_name->text() != s.archiveName)
        m_name->setText(s.archiveName);
    m_name->setPlaceholderText(T::namePlaceholder(s.category));
    for (int i = 0; i < m_categorySegments.size(); ++i)
        showSegmentChosen(m_categorySegments.at(i), allArchiveCategories.at(i) == s.category);
    {
        // setChecked would emit toggled and call setHasFestival from inside the redraw. The braces
        // end the blocking right after this one change, so the owner's own clicks still get
        // through.
        const QSignalBlocker quiet(m_series);
        m_series->setChecked(s.hasFestival);
    }
    m_seriesLabel->setText(T::seriesSwitchLabel(s.category));
    m_series->setAccessibleName(T::seriesSwitchLabel(s.category));
    m_festival->parentWidget()->setVisible(s.hasFestival);
    if (m_festival->text() != s.festivalName)
        m_festival->setText(s.festivalName);
    for (int i = 0; i < m_permissionSegments.size(); ++i)
        showSegmentChosen(m_permissionSegments.at(i), allContributorPermissions.at(i) == s.permission);
    m_permissionCaption->setText(T::permissionCaption(s.permission));

    // Gallery card: hidden until the owner status has answered.
    m_galleryCard->setVisible(s.photosConnected.has_value());
    // photosConnected has three values. Unset equals neither true nor false, so the card is hidden
    // while there is no answer; true brings the working tick box and the help button, false a
    // greyed box and the link to connect.
    const bool photos = s.photosConnected == true;
    // The tick needs both the connection and the opt-in, so an opt-in held while Photos isn't
    // connected shows as an empty box.
    m_galleryTick->setLeadingSymbol(photos && s.galleryOptIn ? QStringLiteral("checkmark.square.fill")
                                                             : QStringLiteral("square"));
    m_galleryTick->setColors(Qt::transparent,
                             photos ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
    m_galleryTick->setEnabled(photos);
    QPalette textPalette = m_galleryText->palette();
    textPalette.setColor(QPalette::WindowText, photos ? BrandColor::ink() : BrandColor::withOpacity(BrandColor::muted(), 0.6));
    m_galleryText->setPalette(textPalette);
    m_galleryHelp->setVisible(photos);
    m_galleryNote->setVisible(photos && s.showGalleryNote);
    // Compared with false rather than negating photos, which would also be true while the answer
    // is still missing.
    m_connectPhotos->setVisible(s.photosConnected == false);
    m_connectPhotos->setBusy(s.connectingPhotos);
    m_connectPhotos->setEnabled(!s.connectingPhotos);

    const bool enabled = T::createEnabled(s.archiveName, s.isCreating);
    // finishingInBrowser counts only during a creation: if it were left set afterwards, the button
    // would still read "Create Archive".
    m_create->setText(!s.isCreating ? T::createLabel : s.finishingInBrowser ? T::finishInBrowser : T::creatingLabel);
    m_create->setBusy(s.isCreating);
    // The faded look means a missing name and nothing else. During a creation the button is
    // disabled too, but it keeps its full colours next to the busy sign.
    if (s.archiveName.isEmpty())
        m_create->setColors(BrandColor::withOpacity(BrandColor::card(), 0.3), BrandColor::withOpacity(BrandColor::muted(), 0.5));
    else
        m_create->setColors(BrandColor::card(), BrandColor::brandBlue());
    m_create->setEnabled(enabled);
    m_nameHint->setVisible(s.archiveName.isEmpty());
    m_error->setText(s.errorMessage.value_or(QString()));
    // An empty message is treated like none, so no blank line opens up under the button.
    m_error->setVisible(s.errorMessage.has_value() && !s.errorMessage->isEmpty());
    showGateNotice(s.gateBlocked);
    m_gateSent->setVisible(s.gateRequestSent);
    m_gateRequest->setVisible(!s.gateRequestSent);

    if (created) {
        m_code->setText(*s.createdInviteCode);
        m_galleryDelivery->setVisible(s.galleryOn);
        m_deliverySentence->setText(T::deliverySentence(s.category));
        // A gallery that is on outweighs an earlier failure: with both flags set, the delivery
        // card shows and the failure line doesn't.
        m_galleryFailed->setVisible(!s.galleryOn && s.galleryFailed);
        m_statusWarning->setVisible(s.ownerStatusUnchecked);
    }
    // The chosen events and tagged friends are part of the state as well; these two are separate
    // methods so the store's and the friends' signals can run them alone.
    showEvents();
    showTagged();
}

void CreateArchiveView::showGateNotice(bool blocked)
{
    // isHidden looks at the notice's own flag, whereas isVisible would also be false whenever a
    // parent isn't on screen. It has to be read before setVisible changes it. Only the step from
    // hidden to shown scrolls: redraws while the notice stays up must not pull the form away from
    // where the owner has scrolled.
    const bool appearing = blocked && m_gateNotice->isHidden();
    m_gateNotice->setVisible(blocked);
    if (!appearing)
        return;
    // Create sits at the foot of a long form: the notice that answers it is
    // brought into view, or the press would seem to do nothing. The form is
    // laid out first, so the scroll knows where the notice now is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->ensureWidgetVisible(m_gateNotice);
}

void CreateArchiveView::showEvents()
{
    // With an event handed in, buildEventsCard never made these widgets, so there's nothing to
    // refresh.
    if (!m_chosenRows)
        return;
    const QList<ConcertShow> chosen = m_controller->selectedShows();
    QStringList ids;
    for (const ConcertShow &show : chosen)
        ids << show.id.toString(QUuid::WithoutBraces);
    m_chosenEvents->setVisible(!chosen.isEmpty());
    m_chosenHeader->setText(T::chosenEventsHeader(int(chosen.size())));
    // The ids are passed in the order selectedShows gives, and a row's contents come from the
    // create and update callbacks set in buildEventsCard.
    m_chosenRows->setIds(ids);
    m_editorButton->setText(T::editorButtonLabel(!m_controller->state().selectedExistingEventIds.isEmpty()));
}

void CreateArchiveView::showTagged()
{
    const CreateArchiveController::State &s = m_controller->state();
    // Signed out, neither tag card is shown, though their rows are still kept up to date.
    const bool signedIn = m_controller->isSignedIn();
    QStringList ids;
    // The state may hold the same friend twice, for instance when the handed-in list does; the
    // rows get one id per uid.
    for (const TaggedFriend &friendTagged : CreateArchiveText::distinctFriends(s.taggedFriends))
        ids << friendTagged.uid;
    m_tagCard->setVisible(signedIn);
    m_tagRows->setIds(ids);
    // The wording depends on whether there are friends to tag at all, which is why friendsChanged
    // runs this method too.
    m_tagEmpty->setText(T::tagFormEmptyText(!m_services.flows.friends.friends().isEmpty()));
    m_tagEmpty->setVisible(ids.isEmpty());
    m_createdTagCard->setVisible(signedIn);
    m_createdTagRows->setIds(ids);
    m_createdTagEmpty->setVisible(ids.isEmpty());

    // Opened with friends handed in (the event editor's), the card names who
    // the invitation will reach: the friends still tagged, none once all are untagged.
    const bool handed = !m_controller->inputs().prefillFriends.value_or(QList<TaggedFriend>()).isEmpty();
    const QList<TaggedFriend> invited = m_controller->invitedFriends();
    // Needs both a non-empty list handed in and someone left to invite, so friends tagged by hand
    // alone don't bring the card up. Once it's up, the count covers the whole invitation, and a
    // single friend reads "Auto-Inviting 1 Friend".
    m_autoInvite->setVisible(handed && !invited.isEmpty());
    m_autoInviteLabel->setText(T::autoInviteLabel(int(invited.size())));
    QStringList names;
    for (const TaggedFriend &friendInvited : invited)
        names << u'@' + friendInvited.username;
    m_autoInviteNames->setText(names.join(u'\n'));
}

void CreateArchiveView::openFriendPicker()
{
    // The picker answers later, when the controller may be gone. A QPointer turns null when its
    // object is deleted, so a late answer is dropped. The controller is held rather than the view,
    // since it alone is needed to record the picks.
    QPointer<CreateArchiveController> controller(m_controller);
    FriendPickerSheet::present(this, m_services.picker, m_services.flows.friends.friends(),
                               m_controller->state().taggedFriends, [controller](const QList<FriendRecord> &picked) {
                                   if (controller)
                                       controller->tagPickedFriends(picked);
                               });
}

// Opens the import or the editor in the same way and routes the shows they hand back to the
// controller. For the editor it also brackets the visit: the saved events are noted before it
// opens and compared once it closes, which picks up events the editor saved straight to the store.
void CreateArchiveView::openEventsSheet(const CreateEventsSheet &sheet, bool editor)
{
    if (!sheet)
        return;
    // Has to come before the sheet is made: an event saved before the snapshot would count as an
    // old one and not be chosen when the editor closes.
    if (editor)
        m_controller->openFullEventEditor();
    QPointer<CreateArchiveController> controller(m_controller);
    LVSheetFrame *frame = sheet(this, [controller](const QList<ConcertShow> &shows) {
        if (controller)
            controller->selectImportedShows(shows);
    });
    // finished fires however the dialog ends, so events saved before a cancel are chosen as well.
    // The opener may return no frame, in which case there's nothing to wait for.
    if (editor && frame)
        connect(frame, &QDialog::finished, m_controller, &CreateArchiveController::selectShowsAddedByEditor);
}

bool CreateArchiveView::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, because the event is a QMouseEvent only for mouse types.
    // A left release on the note is swallowed even if there's no valid page to open; other events
    // take the base class's path.
    if (watched == m_galleryNote && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (m_services.faqPage.isValid())
            m_services.application.open(m_services.faqPage);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CreateArchiveView::shareInvite()
{
    const auto &code = m_controller->state().createdInviteCode;
    if (!code)
        return;
    // The text is put together now from the archive's name and code, so the share sheet doesn't
    // depend on the state after it opens.
    auto *share = new TextShareSheet(inviteShareText(m_controller->state().archiveName, *code),
                                     m_services.application, this);
    // open returns at once without waiting, so the sheet deletes itself on closing; otherwise each
    // press of Share would leave another one behind until the view goes.
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->open();
}

// The view is made without a parent and handed to the frame as its content. The frame is told that
// the content brings its own close control, so closeRequested must be connected here or the Cancel
// button would do nothing. The frame is returned for callers that want to follow the dialog.
LVSheetFrame *CreateArchiveView::present(QWidget *parent, CreateArchiveSheetServices services, CreateArchiveInputs inputs)
{
    auto *content = new CreateArchiveView(std::move(services), std::move(inputs));
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, T::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("createArchiveFrame"));
    // Asks the controller each time instead of storing an answer, since the input changes while
    // the sheet is open. The lambda holds a bare pointer to the content, so the check must not be
    // called after the content is deleted.
    sheet->setUnsavedInputCheck([content] { return content->controller().hasUnsavedInput(); });
    connect(content, &CreateArchiveView::closeRequested, sheet, &QDialog::reject);
    content->setFocus(Qt::OtherFocusReason);
    // Comes last, with the frame up and the signals connected, so the state changes it causes are
    // drawn in a sheet that is ready for them.
    content->controller().prepareForm();
    return sheet;
}
