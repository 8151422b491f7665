/*
 * Draws the tag-response screen as a header and five stacked panels, one per phase, of which one
 * is visible at a time. Clicks go to the controller, and its stateChanged brings back showState,
 * which refreshes the widgets from the controller's data, so the panels hold no choices or results
 * of their own. Scan reports and upload progress also have direct routes, to showScan and
 * showUploadProgress. The static present puts the view in a sheet and then starts loading the
 * destinations.
 */
#include "screens/multi_race/tag_response_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/sheet_parts.h"
#include "send/upload_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {
constexpr int kTagColumnWidth = 560;
// Marks trouble in two places: a failed scan and an upload that ended with an error.
const QColor kSystemOrange = BrandColor::fromHex(u"FF9500");

// The label starts empty unless the caller fills it; the object name is the handle by which it can
// be found from outside.
QLabel *tagText(const QFont &font, const QColor &color, const QString &objectName)
{
    QLabel *label = wrappedPageText(QString(), font, color, Qt::AlignCenter);
    label->setObjectName(objectName);
    return label;
}

// The white, blue-lettered main action of a phase.
FillButton *tagMainButton(const QString &symbol, const QString &text, const QString &objectName)
{
    FillButton *button = wideButton(text, symbol, objectName);
    QFont font = BrandFonts::body();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    return button;
}

// A transparent fill leaves just the lettering visible. The fixed size policy keeps the layout
// from stretching the button, so callers centre it through the alignment they pass to addWidget.
FillButton *tagLink(const QString &text, const QColor &color, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setFont(BrandFonts::subheadline());
    button->setColors(Qt::transparent, color);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(button);
    return button;
}

// The second line of a row: labels inside a button take the button's text
// colour, so the quiet colour is set for both roles.
QLabel *rowSubtitle(QLabel *label)
{
    // Works on a copy of the label's own palette, so the roles not set here keep their colours.
    QPalette palette = label->palette();
    const QColor quiet = BrandColor::withOpacity(BrandColor::muted(), 0.5);
    palette.setColor(QPalette::WindowText, quiet);
    palette.setColor(QPalette::ButtonText, quiet);
    label->setPalette(palette);
    return label;
}

// Builds a new note for each call, because a widget can sit in one layout only and three panels
// show this line. The stretches on both sides keep symbol and text together in the middle.
QWidget *keepOpenNote()
{
    auto *note = new QWidget;
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QColor quiet = BrandColor::withOpacity(BrandColor::muted(), 0.35);
    row->addStretch(1);
    row->addWidget(new SymbolView(QStringLiteral("info.circle"), 12, quiet));
    row->addWidget(pageText(TagResponseText::keepOpen, BrandFonts::caption(), quiet));
    row->addStretch(1);
    return note;
}

// Installs the column on the panel itself, which then owns it. The value `above` is used for the
// bottom margin too, so a panel is padded evenly.
QVBoxLayout *tagPanel(QWidget *panel, int spacing, int above)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, above, 0, above);
    column->setSpacing(spacing);
    return column;
}

QProgressBar *greenBar(const QString &objectName)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(objectName);
    // QProgressBar counts in whole numbers, so the range is in thousandths to move smoothly.
    // Values for it have to come through permille.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, BrandColor::systemGreen());
    bar->setPalette(palette);
    return bar;
}

// Converts a fraction to the bar's range, cutting off the rest: 0.5 gives 500 and 0.1239 gives
// 123. The clamp matters because QProgressBar ignores a value outside its range, so 1.2 would
// leave the bar where it was instead of full.
int permille(double fraction)
{
    return int(std::clamp(fraction, 0.0, 1.0) * 1000);
}
} // namespace

// The notification is moved into the controller, so the builders read it back from there. The
// controller is a child of the view and goes with it, while the upload manager is held by
// reference and has to outlive both.
TagResponseView::TagResponseView(TagResponseServices services, NotificationEntry notification,
                                 PhotoScanner::Dependencies scanner, QWidget *parent)
    : QWidget(parent)
    , m_controller(new TagResponseController(services, std::move(notification), std::move(scanner), this))
    , m_uploads(services.uploads)
{
    setObjectName(QStringLiteral("tagResponse"));
    BrandColor::paintPaper(this);
    FillButton *close = SheetParts::barButton(TagResponseText::close, QStringLiteral("tagClose"));
    close->setColors(Qt::transparent, BrandColor::ink());
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(SheetParts::topBar(nullptr, TagResponseText::title, close));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tagScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    BrandColor::paintPaper(inner);
    new QVBoxLayout(inner);
    QWidget *body = SheetParts::centredColumn(inner, kTagColumnWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(20);
    column->addWidget(buildHeader());
    // Only the panel of the current phase shows, each at its own height.
    m_phases = {buildPicking(), buildScanning(), buildReview(), buildUploading(), buildDone()};
    for (QWidget *panel : std::as_const(m_phases))
        column->addWidget(panel);
    // Takes up the spare height, so a short panel stays at the top instead of being spread over
    // the page.
    column->addStretch(1);
    scroll->setWidget(inner);
    page->addWidget(scroll, 1);

    connect(close, &QPushButton::clicked, this, &TagResponseView::closeRequested);
    connect(m_controller, &TagResponseController::closeRequested, this, &TagResponseView::closeRequested);
    connect(m_controller, &TagResponseController::stateChanged, this, &TagResponseView::showState);
    // Progress comes straight from the manager, since the controller's stateChanged follows
    // changes of phase and not each step of the transfer.
    connect(&m_uploads, &UploadManager::progressChanged, this, &TagResponseView::showUploadProgress);
    // Comes last, because it writes to widgets that the builders above create.
    showState();
}

QWidget *TagResponseView::buildHeader()
{
    auto *header = new QWidget;
    QVBoxLayout *column = tagPanel(header, 8, 8);
    // Replaces the margins tagPanel set, dropping the one at the bottom; the page column's own
    // spacing separates the header from the panel.
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(new SymbolView(QStringLiteral("tag.fill"), 36, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    QLabel *message = tagText(BrandFonts::headline(), BrandColor::ink(), QStringLiteral("tagMessage"));
    message->setText(m_controller->notification().message);
    column->addWidget(message);
    const TagResponseText::Metadata metadata = m_controller->metadata();
    // A notice without an event name gets no line at all. The header is filled just once, which is
    // enough because the controller doesn't change its notification.
    if (metadata.contains(QStringLiteral("eventName"))) {
        QLabel *event = tagText(BrandFonts::subheadline(), BrandColor::brandBlue(), QStringLiteral("tagEventName"));
        event->setText(isolatedText(metadata.value(QStringLiteral("eventName"))));
        column->addWidget(event);
    }
    return header;
}

// Lays out the linked archives, the create row and the own Drive, in that order. The linked rows
// come and go with the controller's list, so KeyedRowList makes them on demand; the other two are
// fixed and built once.
QWidget *TagResponseView::buildPicking()
{
    auto *picking = new QWidget;
    picking->setObjectName(QStringLiteral("tagPicking"));
    QVBoxLayout *column = tagPanel(picking, 16, 0);
    auto *heading = new SymbolLabel;
    heading->setText(TagResponseText::pickHeading);
    heading->setSymbol(QStringLiteral("square.and.arrow.up"));
    heading->setFont(BrandFonts::headline());
    column->addWidget(heading);
    // The negative space pulls the subheading closer to its heading than the column's spacing of
    // 16.
    column->addSpacing(-8);
    column->addWidget(pageText(TagResponseText::pickSubheading, BrandFonts::caption(),
                               BrandColor::withOpacity(BrandColor::muted(), 0.5)));

    // Both callbacks work by id and read the data from the controller afresh, so a row keeps no
    // copy of a destination that could go stale.
    m_rows = new KeyedRowList({.create = [this](const QString &id) { return destinationRow(id); },
                               .update = [this](QWidget *row, const QString &id) { showDestinationRow(row, id); }},
                              16);
    m_rows->setObjectName(QStringLiteral("tagDestinations"));
    column->addWidget(m_rows);
    column->addWidget(createOwnRow());
    // Stays outside m_rows because the own Drive is not among the controller's destinations.
    // showState therefore has to find this row by its object name.
    QWidget *myDrive = destinationRow(TagResponseText::personalDriveId);
    column->addWidget(myDrive);

    m_scan = tagMainButton(QStringLiteral("camera.viewfinder"), TagResponseText::scanAndShare, QStringLiteral("tagScan"));
    m_scan->setDefault(true);
    column->addSpacing(8);
    column->addWidget(m_scan);
    FillButton *skip = tagLink(TagResponseText::skipForNow, BrandColor::withOpacity(BrandColor::muted(), 0.5),
                               QStringLiteral("tagSkip"));
    column->addWidget(skip, 0, Qt::AlignHCenter);
    column->addWidget(keepOpenNote());
    connect(m_scan, &QPushButton::clicked, m_controller, &TagResponseController::beginScan);
    connect(skip, &QPushButton::clicked, m_controller, &TagResponseController::skipForNow);
    return picking;
}

// A row that opens the host's create sheet instead of being chosen, so it has a chevron where the
// destination rows have a mark and badge.
QWidget *TagResponseView::createOwnRow()
{
    auto *row = new FillButton(QString());
    row->setObjectName(QStringLiteral("tagCreateOwn"));
    // The button's own text is empty and the words are in child labels, so a screen reader needs
    // the name set here.
    row->setAccessibleName(TagResponseText::createOwn);
    row->setCornerRadius(12);
    row->setColors(BrandColor::card(), BrandColor::ink());
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 14, 14, 14);
    line->setSpacing(12);
    line->addWidget(new SymbolView(QStringLiteral("plus.circle.fill"), 20, BrandColor::brandBlue()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont titleFont = BrandFonts::subheadline();
    titleFont.setBold(true);
    texts->addWidget(pageText(TagResponseText::createOwn, titleFont, BrandColor::ink()));
    texts->addWidget(rowSubtitle(pageText(TagResponseText::createOwnSubtitle, BrandFonts::caption(), BrandColor::muted())));
    line->addLayout(texts, 1);
    line->addWidget(new SymbolView(QStringLiteral("chevron.right"), 12, BrandColor::withOpacity(BrandColor::muted(), 0.3)));
    // A push button works out its size from its own text, which is empty here, so the height has
    // to be taken from the layout inside it.
    row->setMinimumHeight(row->layout()->sizeHint().height());
    connect(row, &QPushButton::clicked, m_controller, [this] { m_controller->createOwnArchive(this); });
    return row;
}

// Builds the row for a linked archive or the own Drive. The mark, name, subtitle and badge get
// object names because showDestinationRow looks them up by these within the row; renaming one here
// alone would make that lookup return null.
QWidget *TagResponseView::destinationRow(const QString &id)
{
    auto *row = new FillButton(QString());
    row->setObjectName(QStringLiteral("tagDestination_") + id);
    row->setCornerRadius(12);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 14, 14, 14);
    line->setSpacing(12);
    auto *mark = new SymbolView(QStringLiteral("circle"), 20, BrandColor::muted());
    mark->setObjectName(QStringLiteral("mark"));
    line->addWidget(mark);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont nameFont = BrandFonts::subheadline();
    nameFont.setBold(true);
    ElidedLabel *name = elidedPageText(QString(), nameFont, BrandColor::ink());
    name->setObjectName(QStringLiteral("name"));
    texts->addWidget(name);
    ElidedLabel *subtitle = elidedPageText(QString(), BrandFonts::caption(), BrandColor::muted());
    subtitle->setObjectName(QStringLiteral("subtitle"));
    rowSubtitle(subtitle);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    QFont badgeFont = BrandFonts::caption();
    badgeFont.setBold(true);
    auto *badge = new FillButton(TagResponseText::newBadge);
    badge->setObjectName(QStringLiteral("newBadge"));
    badge->setFont(badgeFont);
    badge->setColors(BrandColor::systemYellow(), Qt::black);
    badge->setCornerRadius(12);
    // The badge is a button for its looks only. Without focus and mouse events it can't be reached
    // by itself, and a click on it goes to the row.
    badge->setFocusPolicy(Qt::NoFocus);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button keeps its own margin around the text; 6 points show beside it.
    badge->setFixedWidth(QFontMetrics(badgeFont).horizontalAdvance(TagResponseText::newBadge) + 32);
    line->addWidget(badge);
    row->setMinimumHeight(row->layout()->sizeHint().height());
    // The id is captured by value, as the reference passed in may be gone by the time of the
    // click.
    connect(row, &QPushButton::clicked, m_controller, [this, id] { m_controller->toggleDestination(id); });
    // Needs the named children, so it runs after they are all in place; the row is complete when
    // it is returned.
    showDestinationRow(row, id);
    return row;
}

// Brings one row in line with the controller's current name, subtitle and choice. It runs when the
// row is made and again on each showState, so it sets both the chosen and the unchosen look
// instead of relying on what was there.
void TagResponseView::showDestinationRow(QWidget *row, const QString &id)
{
    const bool personal = id == TagResponseText::personalDriveId;
    const auto &all = m_controller->destinations();
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](const auto &destination) { return destination.id == id; });
    // An id without a row ends here, so below `found` is valid unless the row is the own Drive's.
    // The later lines test `personal` before they touch it.
    if (!personal && found == all.cend())
        return;
    const bool chosen = m_controller->chosenIds().contains(id);
    // The cast holds because the rows handed in were made by destinationRow, which builds a
    // FillButton.
    auto *button = static_cast<FillButton *>(row);
    button->setColors(chosen ? BrandColor::withOpacity(BrandColor::systemGreen(), 0.12)
                             : BrandColor::withOpacity(BrandColor::muted(), 0.06),
                      BrandColor::ink());
    auto *mark = row->findChild<SymbolView *>(QStringLiteral("mark"));
    mark->setSymbol(chosen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    mark->setColor(chosen ? BrandColor::systemGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.4));
    const QString name = personal ? TagResponseText::myDrive : found->name;
    row->findChild<ElidedLabel *>(QStringLiteral("name"))->setFullText(name);
    row->findChild<ElidedLabel *>(QStringLiteral("subtitle"))
        ->setFullText(personal ? TagResponseText::myDriveSubtitle : found->subtitle);
    row->findChild<QWidget *>(QStringLiteral("newBadge"))->setVisible(!personal && found->isNew);
    row->setAccessibleName(name);
}

// Stacks three alternatives: a spinner with a wait text, a bar with a count, and the ending with a
// way back. showScan decides from the scan state which of them is seen.
QWidget *TagResponseView::buildScanning()
{
    auto *scanning = new QWidget;
    scanning->setObjectName(QStringLiteral("tagScanning"));
    QVBoxLayout *column = tagPanel(scanning, 8, 40);

    m_scanBusy = new QWidget;
    auto *busy = new QHBoxLayout(m_scanBusy);
    busy->addStretch(1);
    busy->addWidget(new ActivitySpinner(18, BrandColor::brandBlue()));
    m_scanBusyText = pageText(QString(), BrandFonts::body(), BrandColor::brandBlue());
    m_scanBusyText->setObjectName(QStringLiteral("tagScanBusy"));
    busy->addWidget(m_scanBusyText);
    busy->addStretch(1);
    column->addWidget(m_scanBusy);

    m_scanProgress = new QWidget;
    QVBoxLayout *progress = tagPanel(m_scanProgress, 8, 0);
    m_scanBar = greenBar(QStringLiteral("tagScanBar"));
    progress->addWidget(m_scanBar);
    m_scanCount = tagText(BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6),
                          QStringLiteral("tagScanCount"));
    progress->addWidget(m_scanCount);
    column->addWidget(m_scanProgress);

    // Serves both a scan without matches and a failed one; showScan swaps its symbol, colour and
    // text.
    m_scanEnded = new QWidget;
    QVBoxLayout *ended = tagPanel(m_scanEnded, 8, 0);
    m_scanEndedSymbol = new SymbolView(QStringLiteral("photo.on.rectangle.angled"), 28, BrandColor::muted());
    ended->addWidget(m_scanEndedSymbol, 0, Qt::AlignHCenter);
    m_scanEndedText = tagText(BrandFonts::headline(), BrandColor::withOpacity(BrandColor::muted(), 0.5),
                              QStringLiteral("tagScanEnded"));
    ended->addWidget(m_scanEndedText);
    FillButton *again = tagLink(TagResponseText::tryAgain, BrandColor::brandBlue(), QStringLiteral("tagTryAgain"));
    ended->addWidget(again, 0, Qt::AlignHCenter);
    column->addWidget(m_scanEnded);
    connect(again, &QPushButton::clicked, m_controller, &TagResponseController::tryAgain);
    connect(&m_controller->scanner(), &PhotoScanner::scanStateChanged, this, &TagResponseView::showScan);
    return scanning;
}

// Sums up what will be sent and where before anything leaves the machine. The labels are left
// empty here and filled by showState, since neither the matches nor the final choice are known
// when the panel is built.
QWidget *TagResponseView::buildReview()
{
    auto *review = new QWidget;
    review->setObjectName(QStringLiteral("tagReview"));
    QVBoxLayout *column = tagPanel(review, 16, 0);
    auto *found = new QHBoxLayout;
    found->addStretch(1);
    found->addWidget(new SymbolView(QStringLiteral("photo.stack.fill"), 18, BrandColor::systemGreen()));
    m_found = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    m_found->setObjectName(QStringLiteral("tagFound"));
    found->addWidget(m_found);
    found->addStretch(1);
    column->addLayout(found);
    m_destinationCount = tagText(BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6),
                                 QStringLiteral("tagDestinationCount"));
    column->addWidget(m_destinationCount);
    m_chosenList = tagText(BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.8),
                           QStringLiteral("tagChosenList"));
    column->addWidget(m_chosenList);
    // Shows why an upload fell back to this panel, which happens when endUpload is given the
    // not-signed-in text; other endings are told on the done panel.
    m_reviewError = tagText(BrandFonts::subheadline(), BrandColor::systemRed(), QStringLiteral("tagReviewError"));
    column->addWidget(m_reviewError);
    m_upload = tagMainButton(QStringLiteral("arrow.up.circle.fill"), TagResponseText::uploadToAll,
                             QStringLiteral("tagUpload"));
    m_upload->setDefault(true);
    column->addWidget(m_upload);
    column->addWidget(keepOpenNote());
    // uploadToAll returns a task, so it is started through QCoro::connect with the controller as
    // context. The callback is empty because the result arrives through stateChanged.
    connect(m_upload, &QPushButton::clicked, m_controller,
            [this] { QCoro::connect(m_controller->uploadToAll(), m_controller, [] {}); });
    return review;
}

// A display without buttons: showUploadProgress fills the bar, the line and the name, and the
// controller moves on when the run ends.
QWidget *TagResponseView::buildUploading()
{
    auto *uploading = new QWidget;
    uploading->setObjectName(QStringLiteral("tagUploading"));
    QVBoxLayout *column = tagPanel(uploading, 8, 40);
    m_uploadBar = greenBar(QStringLiteral("tagUploadBar"));
    column->addWidget(m_uploadBar);
    m_uploadLine = tagText(BrandFonts::subheadline(), BrandColor::ink(), QStringLiteral("tagUploadLine"));
    column->addWidget(m_uploadLine);
    m_uploadName = tagText(BrandFonts::caption(), BrandColor::brandBlue(), QStringLiteral("tagUploadName"));
    column->addWidget(m_uploadName);
    column->addWidget(keepOpenNote());
    return uploading;
}

// One panel for both outcomes. The green check mark set here is the starting look; showState
// replaces it when the run ended with an error.
QWidget *TagResponseView::buildDone()
{
    auto *done = new QWidget;
    done->setObjectName(QStringLiteral("tagDone"));
    QVBoxLayout *column = tagPanel(done, 12, 20);
    m_doneSymbol = new SymbolView(QStringLiteral("checkmark.circle.fill"), 56, BrandColor::systemGreen());
    column->addWidget(m_doneSymbol, 0, Qt::AlignHCenter);
    m_doneTitle = tagText(BrandFonts::archivo(17, QFont::Bold), BrandColor::ink(), QStringLiteral("tagDoneTitle"));
    column->addWidget(m_doneTitle);
    m_doneLine = tagText(BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                         QStringLiteral("tagDoneLine"));
    column->addWidget(m_doneLine);
    m_done = tagMainButton(QString(), TagResponseText::done, QStringLiteral("tagDoneButton"));
    m_done->setDefault(true);
    column->addWidget(m_done);
    connect(m_done, &QPushButton::clicked, this, &TagResponseView::closeRequested);
    return done;
}

// Redraws everything from the controller, hidden panels included, so a panel is up to date the
// moment its phase begins. It can be called at any time after construction, since it reads state
// and changes nothing in the controller.
void TagResponseView::showState()
{
    using Phase = TagResponseText::Phase;
    const Phase phase = m_controller->phase();
    for (qsizetype i = 0; i < m_phases.size(); ++i)
        m_phases[i]->setVisible(i == qsizetype(phase));
    QStringList ids;
    for (const auto &destination : m_controller->destinations()) {
        // Two linked codes can be the same, while the row list is keyed by id, so a repeated id is
        // passed on once.
        if (!ids.contains(destination.id))
            ids.append(destination.id);
    }
    // Comes before the loop below, which asks the list for the row of each id.
    m_rows->setIds(ids);
    for (const QString &id : ids)
        showDestinationRow(m_rows->row(id), id);
    showDestinationRow(findChild<QWidget *>(QStringLiteral("tagDestination_") + TagResponseText::personalDriveId),
                       TagResponseText::personalDriveId);
    m_scan->setEnabled(m_controller->canScan());
    // The faded colours are set by hand to go with the disabled state, so a button that can't be
    // used yet also looks that way.
    m_scan->setColors(m_controller->canScan() ? BrandColor::card() : BrandColor::withOpacity(BrandColor::card(), 0.3),
                      m_controller->canScan() ? BrandColor::brandBlue()
                                              : BrandColor::withOpacity(BrandColor::muted(), 0.5));

    const QStringList chosen = m_controller->chosenInOrder();
    m_found->setText(TagResponseText::foundLine(int(m_controller->scanner().matchedPhotos().size())));
    m_destinationCount->setText(TagResponseText::destinationCountLine(int(chosen.size())));
    QStringList names;
    for (const auto &destination : m_controller->chosenDestinations())
        names.append(QStringLiteral("\u2713 ") + isolatedText(destination.name));
    // The own Drive has no entry among chosenDestinations, so it is added here, last as in
    // chosenInOrder.
    if (chosen.contains(TagResponseText::personalDriveId))
        names.append(QStringLiteral("\u2713 ") + TagResponseText::myDrive);
    m_chosenList->setText(names.join(u'\n'));
    const std::optional<QString> error = m_controller->errorMessage();
    m_reviewError->setText(error.value_or(QString()));
    // An error belongs to one panel at a time: in review it shows here, in done it becomes the
    // title. The label is hidden otherwise so that it takes up no space.
    m_reviewError->setVisible(phase == Phase::review && error.has_value());

    const bool failed = phase == Phase::done && error.has_value();
    static_cast<SymbolView *>(m_doneSymbol)
        ->setSymbol(failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill"));
    static_cast<SymbolView *>(m_doneSymbol)->setColor(failed ? kSystemOrange : BrandColor::systemGreen());
    // On failure the controller's message takes the place of the title, and the line with the
    // shared count is hidden below, as it would read like a success.
    m_doneTitle->setText(failed ? *error : TagResponseText::allComplete);
    m_doneLine->setText(TagResponseText::sharedLine(m_controller->uploadedCount(), int(chosen.size())));
    m_doneLine->setVisible(!failed);
    // The scan and upload parts depend on the phase and the choice too, so they are refreshed
    // along with the rest.
    showScan();
    showUploadProgress();
}

void TagResponseView::showScan()
{
    const ScanState state = m_controller->scanner().scanState();
    using ScanPhase = ScanState::Phase;
    // Idle counts as busy, so the panel reads "Preparing scan..." instead of being blank until the
    // scanner reports its first step.
    const bool busy = state.phase == ScanPhase::idle || state.phase == ScanPhase::requestingPermission
                      || state.phase == ScanPhase::matching;
    m_scanBusy->setVisible(busy);
    m_scanBusyText->setText(TagResponseText::scanWaitText(state.phase));
    m_scanProgress->setVisible(state.phase == ScanPhase::scanning);
    m_scanBar->setValue(permille(state.progress));
    m_scanCount->setText(TagResponseText::scanningLine(state.total));
    // Completion with matches sets neither this nor `failed`, so all three parts are hidden; by
    // then the controller has moved a running scan on to review.
    const bool none = state.phase == ScanPhase::complete && state.matchCount == 0;
    const bool failed = state.phase == ScanPhase::error;
    m_scanEnded->setVisible(none || failed);
    auto *symbol = static_cast<SymbolView *>(m_scanEndedSymbol);
    symbol->setSymbol(failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("photo.on.rectangle.angled"));
    symbol->setColor(failed ? kSystemOrange : BrandColor::withOpacity(BrandColor::muted(), 0.3));
    m_scanEndedText->setText(failed ? state.message : TagResponseText::noMatches);
}

void TagResponseView::showUploadProgress()
{
    const QStringList chosen = m_controller->chosenInOrder();
    const int count = int(chosen.size());
    // The manager's progress counts only in this screen's uploading phase. In the other phases, or
    // when nothing runs, the bar goes back to 0.
    const double progress = m_controller->phase() == TagResponseText::Phase::uploading && m_uploads.isUploading()
                                ? m_uploads.progress()
                                : 0.0;
    m_uploadBar->setValue(permille(progress));
    // The position is estimated by giving each destination an equal share of the progress. With 3
    // chosen, 0.5 gives int(1.5) = 1, shown as "destination 2 of 3"; at 1.0 the result 3 is held
    // at 2, the last index. The test for 0 avoids an index of -1.
    const int index = count == 0 ? 0 : std::min(count - 1, int(progress * count));
    m_uploadLine->setText(TagResponseText::uploadingLine(index, count));
    QString name;
    // False only when nothing is chosen, which keeps the access below in range and leaves the name
    // empty.
    if (index < count) {
        const QString id = chosen[index];
        if (id == TagResponseText::personalDriveId) {
            name = TagResponseText::myDrive;
        } else {
            for (const auto &destination : m_controller->destinations()) {
                if (destination.id == id) {
                    name = isolatedText(destination.name);
                    break;
                }
            }
        }
    }
    m_uploadName->setText(name);
}

// Opens the screen as a sheet and returns the frame. The close button, skipping and the done
// button all end in the view's closeRequested, which rejects the dialog.
LVSheetFrame *TagResponseView::present(QWidget *parent, TagResponseServices services, NotificationEntry notification,
                                       PhotoScanner::Dependencies scanner)
{
    auto *content = new TagResponseView(services, std::move(notification), std::move(scanner));
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, TagResponseText::title,
                                                LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("tagResponseFrame"));
    connect(content, &TagResponseView::closeRequested, sheet, &QDialog::reject);
    // A QCoro task starts running at once, so the rows appear before the first lookup is waited
    // for, and the names of archives not joined yet follow as their records arrive.
    QCoro::connect(content->controller().loadDestinations(), &content->controller(), [] {});
    return sheet;
}
