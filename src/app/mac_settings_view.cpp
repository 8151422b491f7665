#include "app/mac_settings_view.h"

#include "app/app_root.h"
#include "kit/page_text.h"
#include "app/prep_control.h"
#include "app/settings_text.h"
#include "kit/source_text.h"
#include "app/source_row.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/loomvale_mark.h"
#include "kit/nested_folder_note.h"
#include "platform/app_config.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {
constexpr int maxColumnWidth = 860;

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

MacSettingsView::MacSettingsView(LVAppRoot &root, QWidget *parent)
    : QWidget(parent)
    , m_root(root)
    , m_photos(root.newPhotoSearch())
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
    stack->addWidget(photoSizeCard());
    stack->addWidget(helpCard());
    stack->addWidget(accountCard());
    stack->addStretch();

    connect(m_photos.get(), &MacPhotoSearch::accessChanged, this, &MacSettingsView::refreshLibraryRow);
    connect(m_photos.get(), &MacPhotoSearch::libraryCountChanged, this, &MacSettingsView::refreshLibraryRow);
    connect(&m_root.sources(), &MacSources::foldersChanged, this, &MacSettingsView::refreshFolders);
    connect(&m_root.auth(), &GoogleAuthService::isSignedInChanged, this, &MacSettingsView::refreshAccount);
    connect(&m_root.auth(), &GoogleAuthService::userEmailChanged, this, &MacSettingsView::refreshAccount);
    m_photos->refreshAccess();
    refreshLibraryRow();
    refreshFolders();
    refreshAccount();
}

MacSettingsView::~MacSettingsView() = default;

QWidget *MacSettingsView::whereToSearchCard()
{
    auto *card = new CardFrame(14);
    card->setObjectName(QStringLiteral("whereToSearchCard"));
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Where to search")));
    column->addWidget(wrapped(pageText(QStringLiteral("These are used for every archive. On each archive's page, tick the ones to search."),
                                       BrandFonts::archivo(13), BrandColor::muted())));

    auto *library = new SourceRow(QStringLiteral("▨"), QStringLiteral("Pictures folder on this computer"));
    library->setObjectName(QStringLiteral("libraryRow"));
    m_librarySubtitle = library->subtitle();
    m_libraryReady = pageText(QStringLiteral("✓"), BrandFonts::archivo(18, QFont::Bold), BrandColor::brandGreen());
    library->addTrailing(m_libraryReady);
    column->addWidget(library);
    m_libraryWarning = wrapped(pageText(QString(), BrandFonts::archivo(13), BrandColor::ink()));
    m_libraryWarning->setObjectName(QStringLiteral("libraryWarning"));
    column->addWidget(m_libraryWarning);

    m_folderRows = new QVBoxLayout;
    m_folderRows->setSpacing(10);
    column->addLayout(m_folderRows);

    auto *add = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("+  Add a folder or drive"));
    add->setObjectName(QStringLiteral("addFolder"));
    connect(add, &QPushButton::clicked, this, [this] { m_root.sources().addFolder(); });
    column->addWidget(add);
    column->addWidget(nestedFolderNote(m_root.sources(), *add));

    m_prepCaption = wrapped(pageText(QStringLiteral("Get ready reads a drive ahead of time, so searches on it are fast. Keep the app open while it runs."),
                                     BrandFonts::archivo(12), BrandColor::muted()));
    m_prepCaption->setObjectName(QStringLiteral("prepCaption"));
    column->addWidget(m_prepCaption);
    column->addWidget(pageText(QStringLiteral("We only read. Nothing on it changes."), BrandFonts::archivo(12), BrandColor::muted()));
    return card;
}

QWidget *MacSettingsView::photoSizeCard()
{
    auto *card = new CardFrame(14);
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Photo size")));
    column->addWidget(wrapped(pageText(QStringLiteral("How big photos show when you search on this computer. You can still change it on any search."),
                                       BrandFonts::archivo(13), BrandColor::muted())));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(pageText(QStringLiteral("▪"), BrandFonts::archivo(11), BrandColor::muted()));
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("tileSize"));
    slider->setRange(90, 340);
    slider->setMaximumWidth(320);
    UserDefaults &defaults = m_root.defaults();
    slider->setValue(int(defaults.number(tileSizeKey).value_or(defaultTileSize)));
    connect(slider, &QSlider::valueChanged, this,
            [&defaults](int value) { defaults.setNumber(tileSizeKey, value); });
    row->addWidget(slider);
    row->addWidget(pageText(QStringLiteral("■"), BrandFonts::archivo(20), BrandColor::muted()));
    row->addStretch();
    column->addLayout(row);
    return card;
}

QWidget *MacSettingsView::helpCard()
{
    const AppConfig &config = m_root.config();
    auto *card = new CardFrame(14);
    QVBoxLayout *column = cardColumn(card);
    const auto addLink = [&](const QString &title, const QString &name, const QUrl &url) {
        BrandButton *button = linkButton(title, name);
        connect(button, &QPushButton::clicked, this, [this, title, url] {
            if (url.isValid() && !url.isEmpty())
                Q_EMIT leaving(title, url);
        });
        auto *row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch();
        column->addLayout(row);
    };
    const QUrl mail(QStringLiteral("mailto:") + config.contactEmail);
    const auto site = [&](const QString &path) {
        QUrl url = config.siteUrl;
        url.setPath(url.path() + path);
        return url;
    };
    column->addWidget(cardTitle(QStringLiteral("Help and contact")));
    addLink(QStringLiteral("Contact Us"), QStringLiteral("linkContact"), mail);
    addLink(QStringLiteral("FAQ"), QStringLiteral("linkFaq"), site(QStringLiteral("/faq")));
    addLink(QStringLiteral("Report a Bug"), QStringLiteral("linkBug"), mail);
    column->addWidget(divider());
    column->addWidget(cardTitle(QStringLiteral("Terms and privacy")));
    addLink(QStringLiteral("Terms & Conditions"), QStringLiteral("linkTerms"), site(QStringLiteral("/terms")));
    addLink(QStringLiteral("Privacy Policy"), QStringLiteral("linkPrivacy"), site(QStringLiteral("/privacy")));
    addLink(QStringLiteral("Cookie Policy"), QStringLiteral("linkCookies"), site(QStringLiteral("/cookies")));
    column->addWidget(divider());
    QLabel *version = pageText(SettingsText::versionLine(config.version, config.buildNumber), BrandFonts::spaceMono(12),
                               BrandColor::muted());
    version->setObjectName(QStringLiteral("versionLine"));
    column->addWidget(version);
    return card;
}

QWidget *MacSettingsView::accountCard()
{
    auto *card = new CardFrame(14);
    QVBoxLayout *column = cardColumn(card);
    column->addWidget(cardTitle(QStringLiteral("Account")));
    m_account = new QVBoxLayout;
    column->addLayout(m_account);
    return card;
}

void MacSettingsView::refreshLibraryRow()
{
    const bool readable = m_photos->canReadLibrary();
    m_libraryReady->setVisible(readable);
    const std::optional<int> count = m_photos->libraryCount();
    m_librarySubtitle->setVisible(readable && count.has_value());
    if (count)
        m_librarySubtitle->setText(SourceText::libraryCount(*count));
    m_libraryWarning->setVisible(!readable);
    m_libraryWarning->setText(QStringLiteral("Loomvale can't read your Pictures folder. Check that it exists and that you may open it."));
}

void MacSettingsView::refreshFolders()
{
    while (QLayoutItem *item = m_folderRows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<MacFolderSource> folders = m_root.sources().folders();
    for (const MacFolderSource &folder : folders) {
        auto *row = new SourceRow(folder.isDrive ? QStringLiteral("⛁") : QStringLiteral("▰"), folder.name);
        row->setObjectName(QStringLiteral("folderRow"));
        row->setProperty("folderId", folder.id);
        row->subtitle()->setText(SourceText::folderSubtitle(folder));
        row->subtitle()->show();
        row->addTrailing(new MacPrepControl(m_root.sources(), folder.id));
        auto *remove = new BrandButton(BrandButton::Style::Link, QStringLiteral("Remove"));
        remove->setObjectName(QStringLiteral("removeFolder"));
        connect(remove, &QPushButton::clicked, this, [this, id = folder.id] { m_root.sources().removeFolder(id); });
        row->addTrailing(remove);
        m_folderRows->addWidget(row);
    }
    m_prepCaption->setVisible(!folders.isEmpty());
}

void MacSettingsView::refreshAccount()
{
    while (QLayoutItem *item = m_account->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *layout = item->layout()) {
            while (QLayoutItem *inner = layout->takeAt(0)) {
                if (QWidget *widget = inner->widget()) {
                    widget->hide();
                    widget->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    GoogleAuthService &auth = m_root.auth();
    if (!auth.isSignedIn()) {
        m_account->addWidget(pageText(QStringLiteral("Not signed in."), BrandFonts::archivo(13), BrandColor::muted()));
        return;
    }
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *email = pageText(auth.userEmail().value_or(QString()), BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink());
    email->setObjectName(QStringLiteral("accountEmail"));
    texts->addWidget(email);
    texts->addWidget(pageText(auth.appleMode() ? QStringLiteral("From Apple") : QStringLiteral("From Google"),
                              BrandFonts::spaceMono(11), BrandColor::muted()));
    row->addLayout(texts);
    row->addStretch();
    auto *signOut = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Sign Out"));
    signOut->setObjectName(QStringLiteral("accountSignOut"));
    connect(signOut, &QPushButton::clicked, this, [this] { Q_EMIT commandChosen(QStringLiteral("signout")); });
    row->addWidget(signOut);
    m_account->addLayout(row);
}
