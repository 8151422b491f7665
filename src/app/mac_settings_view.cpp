/*
 * Builds the settings page once as a column of cards, then keeps it current from the services'
 * signals. The card builders store the widgets that change later, and the refresh methods write to
 * those widgets without null checks, so every builder must run before the first refresh or
 * connected signal. What the user changes goes straight to the defaults or to a service, and the
 * rows are then redrawn from what is read back, not from the click. Links and sign-out leave as
 * signals for the page's owner to act on.
 */
#include "app/mac_settings_view.h"

#include "app/prep_control.h"
#include "google/google_auth_service.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/folder_row.h"
#include "kit/keyed_row_list.h"
#include "kit/loomvale_mark.h"
#include "kit/nested_folder_note.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/source_text.h"
#include "kit/symbols.h"
#include "platform/app_config.h"
#include "platform/outside_links.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screens/upload/credit_profile_card.h"
#include "search/mac_photo_search.h"
#include "sources/mac_sources.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int maxColumnWidth = 860;

// The layout is constructed on the card, so the card owns it and whatever is added to it is
// reparented to the card.
QVBoxLayout *cardColumn(CardFrame *card)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    return column;
}

QLabel *cardTitle(const QString &text)
{
    return pageText(text, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
}

QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    return label;
}

// A plain frame draws no line of its own, so the divider is a widget one pixel high filled with
// its background colour. Without autoFillBackground the palette's Window colour would not be
// painted for a child widget.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, BrandColor::hairline());
    line->setPalette(palette);
    return line;
}

BrandButton *linkButton(const QString &title, const QString &name)
{
    auto *button = new BrandButton(BrandButton::Style::Link, title);
    button->setObjectName(name);
    button->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    return button;
}
} // namespace

// m_photos is made through m_services, since the parameter has been moved from by then. This
// relies on the header declaring m_services before m_photos, because members are initialized in
// declaration order.
MacSettingsView::MacSettingsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_photos(m_services.newPhotoSearch())
{
    setObjectName(QStringLiteral("macSettings"));
    BrandColor::paintPaper(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    column->setMaximumWidth(maxColumnWidth);
    // The column takes the width first, up to its maximum, and the stretch after it takes what is
    // left. In a viewport 1100 wide the column gets 860 and the other 240 stay blank on its right,
    // while a narrower one is filled by the column alone.
    contentRow->addWidget(column, 1);
    contentRow->addStretch(0);
    scroll->setWidget(content);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(20);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new LVMark(28));
    header->addWidget(pageText(QStringLiteral("Settings"), BrandFonts::archivo(26, QFont::Black), BrandColor::ink()));
    header->addStretch();
    stack->addLayout(header);
    stack->addWidget(whereToSearchCard());
    stack->addWidget(creditCard());
    stack->addWidget(photoSizeCard());
    stack->addWidget(helpCard());
    stack->addWidget(accountCard());
    stack->addStretch();

    // Connected only now that the cards exist, since these slots use the widgets made by the
    // builders. All the connections name this page as the receiver, so they end with it even
    // though the services live on.
    connect(m_photos.get(), &MacPhotoSearch::accessChanged, this, &MacSettingsView::refreshLibraryRow);
    connect(m_photos.get(), &MacPhotoSearch::libraryCountChanged, this, &MacSettingsView::refreshLibraryRow);
    connect(&m_services.sources, &MacSources::foldersChanged, this, &MacSettingsView::refreshFolders);
    connect(&m_services.auth, &GoogleAuthService::isSignedInChanged, this, &MacSettingsView::refreshAccount);
    connect(&m_services.auth, &GoogleAuthService::userEmailChanged, this, &MacSettingsView::refreshAccount);
    connect(&m_services.auth, &GoogleAuthService::userIdChanged, this, &MacSettingsView::refreshCredit);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkPlaces();
    });
    // The first fill is made by hand, because the signals report changes and a service whose state
    // is already settled may have none to report.
    m_photos->refreshAccess();
    refreshLibraryRow();
    refreshFolders();
    refreshCredit();
    refreshAccount();
}

// Defined here and not in the header, where MacPhotoSearch is only declared: the unique_ptr needs
// the complete type to delete it.
MacSettingsView::~MacSettingsView() = default;

void MacSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    checkPlaces();
}

// Starts the checks and touches no widget. The rows are redrawn by the slots connected in the
// constructor, so a new kind of check needs a signal connected there as well.
void MacSettingsView::checkPlaces()
{
    m_photos->refreshAccess();
    m_services.sources.checkConnections();
}

// Sets the library row, its tick and warning, the folder list and the caption, which
// refreshLibraryRow and refreshFolders fill in. Until those have run, the texts that depend on
// state are empty.
QWidget *MacSettingsView::whereToSearchCard()
{
    auto *card = new CardFrame(14);
    card->setObjectName(QStringLiteral("whereToSearchCard"));
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Where to search")));
    column->addWidget(wrapped(pageText(QStringLiteral("These are used for every archive. On each archive's page, tick the ones to search."),
                                       BrandFonts::archivo(13), BrandColor::muted())));

    m_library = new FolderRow(FolderRow::Kind::Listed, QStringLiteral("photo.on.rectangle.angled"),
                              QStringLiteral("Pictures folder on this computer"));
    m_library->setObjectName(QStringLiteral("libraryRow"));
    m_libraryReady = new SymbolView(QStringLiteral("checkmark.circle.fill"), 22, BrandColor::brandGreen());
    m_library->addTrailing(m_libraryReady);
    BrandButton *chooseLibrary = linkButton(QStringLiteral("Choose Folder…"), QStringLiteral("chooseLibraryFolder"));
    connect(chooseLibrary, &QPushButton::clicked, this, &MacSettingsView::chooseLibraryFolder);
    m_library->addTrailing(chooseLibrary);
    column->addWidget(m_library);
    m_libraryWarning = wrapped(pageText(QString(), BrandFonts::archivo(13), BrandColor::ink()));
    m_libraryWarning->setObjectName(QStringLiteral("libraryWarning"));
    column->addWidget(m_libraryWarning);

    // Rows are matched to folders by id. A new row starts with empty texts and gets them from the
    // update function, so a folder's changed state has to reach m_folders before the list is told
    // to update.
    m_folderRows = new KeyedRowList({.create = [this](const QString &id) {
                                         auto *row = new FolderRow(FolderRow::Kind::Listed, QString(), QString());
                                         row->setObjectName(QStringLiteral("folderRow"));
                                         row->setProperty("folderId", id);
                                         row->addTrailing(new MacPrepControl(m_services.sources, id));
                                         auto *remove = new BrandButton(BrandButton::Style::Link, QStringLiteral("Remove"));
                                         remove->setObjectName(QStringLiteral("removeFolder"));
                                         // The id is captured by value because the click comes
                                         // long after the create function has returned. The click
                                         // only asks the service to remove the folder; the row
                                         // itself goes when foldersChanged brings refreshFolders a
                                         // list without it.
                                         connect(remove, &QPushButton::clicked, this,
                                                 [this, id] { m_services.sources.removeFolder(id); });
                                         row->addTrailing(remove);
                                         return row;
                                     },
                                     .update = [this](QWidget *row, const QString &id) {
                                         // The cast holds because the create function above makes
                                         // nothing but FolderRow. An id missing from m_folders
                                         // would show a default-made folder, since QHash::value
                                         // does not fail on an unknown key.
                                         static_cast<FolderRow *>(row)->showFolder(m_folders.value(id));
                                     }},
                                    10);
    column->addWidget(m_folderRows);

    auto *add = new BrandButton(BrandButton::Style::DashedAdd, QStringLiteral("Add a folder or drive"));
    add->setSymbol(QStringLiteral("plus.circle.fill"));
    add->setObjectName(QStringLiteral("addFolder"));
    connect(add, &QPushButton::clicked, this, [this] { m_services.sources.addFolder(); });
    column->addWidget(add);
    column->addWidget(nestedFolderNote(m_services.sources, *add));

    m_prepCaption = wrapped(pageText(QStringLiteral("Get ready reads a drive ahead of time, so searches on it are fast. Keep the app open while it runs."),
                                     BrandFonts::archivo(12), BrandColor::muted()));
    m_prepCaption->setObjectName(QStringLiteral("prepCaption"));
    column->addWidget(m_prepCaption);
    column->addWidget(pageText(QStringLiteral("We only read. Nothing on it changes."), BrandFonts::archivo(12), BrandColor::muted()));
    return card;
}

// Leaves an empty slot under the title. refreshCredit puts the form there once there is a user id,
// so while signed out the card shows its title alone.
QWidget *MacSettingsView::creditCard()
{
    auto *card = new CardFrame(14);
    card->setObjectName(QStringLiteral("creditCard"));
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Your photo credit")));
    m_creditSlot = new QVBoxLayout;
    m_creditSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_creditSlot);
    return card;
}

QWidget *MacSettingsView::photoSizeCard()
{
    auto *card = new CardFrame(14);
    card->setObjectName(QStringLiteral("photoSizeCard"));
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Photo size")));
    column->addWidget(wrapped(pageText(QStringLiteral("How big photos show when you search on this computer. You can still change it on any search."),
                                       BrandFonts::archivo(13), BrandColor::muted())));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new SymbolView(QStringLiteral("photo"), 14, BrandColor::muted()));
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("tileSize"));
    slider->setRange(90, 340);
    slider->setMaximumWidth(320);
    UserDefaults &defaults = m_services.defaults;
    // Set before the connection below, so opening the page writes nothing back. The slider holds
    // whole numbers from 90 to 340: a stored 400 shows as 340 and a stored 150.7 as 150, and the
    // stored value stays as it was until the user moves the slider.
    slider->setValue(int(defaults.number(tileSizeKey).value_or(defaultTileSize)));
    // Capturing the reference binds to the service's object and not to the local name, so it stays
    // valid after this method returns. The slider tracks by default, so a drag stores each value
    // it passes, not just the last.
    connect(slider, &QSlider::valueChanged, this,
            [&defaults](int value) { defaults.setNumber(tileSizeKey, value); });
    row->addWidget(slider);
    row->addWidget(new SymbolView(QStringLiteral("photo"), 26, BrandColor::muted()));
    row->addStretch();
    column->addLayout(row);
    return card;
}

QWidget *MacSettingsView::helpCard()
{
    const AppConfig &config = m_services.config;
    auto *card = new CardFrame(14);
    QVBoxLayout *column = cardColumn(card);
    // This lambda may capture by reference because it runs only during this call. The click
    // handler inside it outlives the call, so that one copies the title and the URL.
    const auto addLink = [&](const QString &symbol, const QString &title, const QString &name, const QUrl &url) {
        BrandButton *button = linkButton(title, name);
        button->setSymbol(symbol);
        connect(button, &QPushButton::clicked, this, [this, title, url] {
            // With an empty or invalid URL the button still shows, but a click on it emits
            // nothing.
            if (url.isValid() && !url.isEmpty())
                Q_EMIT leaving(title, url);
        });
        auto *row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch();
        column->addLayout(row);
    };
    // One mail link serves both Contact Us and Report a Bug, which differ only in title, symbol
    // and object name.
    const QUrl mail = OutsideLinks::mailLink(config.contactEmail);
    const auto site = [&](const QString &path) { return OutsideLinks::sitePage(config.siteUrl, path); };
    column->addWidget(cardTitle(QStringLiteral("Help and contact")));
    addLink(QStringLiteral("envelope"), QStringLiteral("Contact Us"), QStringLiteral("linkContact"), mail);
    addLink(QStringLiteral("questionmark.circle"), QStringLiteral("FAQ"), QStringLiteral("linkFaq"), site(QStringLiteral("/faq")));
    addLink(QStringLiteral("ant"), QStringLiteral("Report a Bug"), QStringLiteral("linkBug"), mail);
    column->addWidget(divider());
    column->addWidget(cardTitle(QStringLiteral("Terms and privacy")));
    addLink(QStringLiteral("doc.plaintext"), QStringLiteral("Terms & Conditions"), QStringLiteral("linkTerms"), site(QStringLiteral("/terms")));
    addLink(QStringLiteral("lock.shield"), QStringLiteral("Privacy Policy"), QStringLiteral("linkPrivacy"), site(QStringLiteral("/privacy")));
    addLink(QStringLiteral("hand.raised"), QStringLiteral("Cookie Policy"), QStringLiteral("linkCookies"), site(QStringLiteral("/cookies")));
    column->addWidget(divider());
    QLabel *version = pageText(config.versionLine(), BrandFonts::spaceMono(12), BrandColor::muted());
    version->setObjectName(QStringLiteral("versionLine"));
    column->addWidget(version);
    return card;
}

// Holds both the signed-out line and the signed-in row, and refreshAccount shows one of them at a
// time. Neither is ever removed, so their pointers stay good for the page's life.
QWidget *MacSettingsView::accountCard()
{
    auto *card = new CardFrame(14);
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Account")));
    m_signedOut = pageText(QStringLiteral("Not signed in."), BrandFonts::archivo(13), BrandColor::muted());
    column->addWidget(m_signedOut);

    m_signedIn = new QWidget;
    auto *row = new QHBoxLayout(m_signedIn);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_accountEmail = pageText(QString(), BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink());
    m_accountEmail->setObjectName(QStringLiteral("accountEmail"));
    texts->addWidget(m_accountEmail);
    m_accountProvider = pageText(QString(), BrandFonts::spaceMono(11), BrandColor::muted());
    texts->addWidget(m_accountProvider);
    row->addLayout(texts);
    row->addStretch();
    auto *signOut = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Sign Out"));
    signOut->setObjectName(QStringLiteral("accountSignOut"));
    // Nothing is signed out here. The word goes to the shell, which switches to the home pane and
    // posts it as a menu command.
    connect(signOut, &QPushButton::clicked, this, [this] { Q_EMIT commandChosen(QStringLiteral("signout")); });
    row->addWidget(signOut);
    column->addWidget(m_signedIn);
    return card;
}

// Draws one of three states. An unreadable library shows the warning, with no tick and no count; a
// readable one whose count is not known yet shows the tick alone; a readable one with a count
// shows both. The tooltip's folder is read from the defaults on every call, so a newly chosen
// folder appears at once.
void MacSettingsView::refreshLibraryRow()
{
    m_library->setToolTip(plainToolTip(PictureLibrary::fromSettings(m_services.defaults).folder()));
    const bool readable = m_photos->canReadLibrary();
    m_libraryReady->setVisible(readable);
    const std::optional<int> count = m_photos->libraryCount();
    // The count needs a readable library too, so a number left from earlier cannot stand above the
    // warning.
    m_library->setSubtitle(readable && count ? SourceText::libraryCount(*count) : QString());
    m_libraryWarning->setVisible(!readable);
    m_libraryWarning->setText(QStringLiteral("Loomvale can't read your Pictures folder. Check that it exists and that you may open it."));
}

// Rebuilds the id-to-folder map and the id list together, with the rows in the order the service
// gives.
void MacSettingsView::refreshFolders()
{
    m_folders.clear();
    QStringList ids;
    for (const MacFolderSource &folder : m_services.sources.folders()) {
        m_folders.insert(folder.id, folder);
        ids << folder.id;
    }
    // Must come after m_folders is filled, since the list's update function looks each folder up
    // there.
    m_folderRows->setIds(ids);
    m_prepCaption->setVisible(!ids.isEmpty());
}

void MacSettingsView::chooseLibraryFolder()
{
    UserDefaults &defaults = m_services.defaults;
    // The picker may run its own event loop, and this page can be deleted while it is open, for
    // example when sign-out takes the shell to another pane. The pointer turns null then, and no
    // member may be touched after that.
    const QPointer<MacSettingsView> alive(this);
    const std::optional<QString> chosen =
        m_services.pickLibraryFolder(this, PictureLibrary::fromSettings(defaults).folder());
    // The check of alive comes first. No answer or an empty one leaves the stored folder as it
    // was.
    if (!alive || !chosen || chosen->isEmpty())
        return;
    // Stored before the refresh, because refreshLibraryRow reads the folder back from the
    // defaults.
    defaults.setString(PictureLibrary::folderKey, *chosen);
    m_photos->refreshAccess();
    refreshLibraryRow();
}

// The card holds the form of the signed-in user, made anew for another user
// so nothing of one user's credit shows for the next.
void MacSettingsView::refreshCredit()
{
    const std::optional<QString> uid = m_services.auth.userId();
    // An absent id differs from any stored one, so signing out drops the form as well. Going from
    // user A to nobody to user B removes A's form at the second step and makes B's at the third.
    if (m_credit && uid != m_creditUid) {
        // The form is deleted only when control is back in the event loop, so the pointer is
        // cleared now to let the code below make the next form in the same call.
        m_creditSlot->removeWidget(m_credit);
        m_credit->deleteLater();
        m_credit = nullptr;
    }
    // The same user reported again keeps the form already there, along with anything typed into
    // it.
    if (!uid || m_credit)
        return;
    m_credit = new CreditProfileCard(m_services.database, m_services.clock, *uid, std::nullopt);
    m_creditUid = *uid;
    m_creditSlot->addWidget(m_credit);
}

// Writes every field whether or not someone is signed in. A missing address becomes an empty text,
// so the previous user's address does not linger in the hidden row.
void MacSettingsView::refreshAccount()
{
    GoogleAuthService &auth = m_services.auth;
    m_signedOut->setVisible(!auth.isSignedIn());
    m_signedIn->setVisible(auth.isSignedIn());
    m_accountEmail->setText(auth.userEmail().value_or(QString()));
    m_accountProvider->setText(auth.appleMode() ? QStringLiteral("From Apple") : QStringLiteral("From Google"));
}
