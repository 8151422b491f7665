/*
 * Shows the tour import as a sheet of four pages, one for each phase of the controller: choosing a
 * file, the preview, the look-ups and the summary. The pages are built once, mostly with empty
 * labels; the controller's signals then call the show functions, which read its state afresh and
 * fill them in. What the user does goes the other way, as calls on the controller, and the view
 * keeps no import state of its own. The controller can outlive the view, so work that continues
 * after the sheet closes must not depend on the view.
 */
#include "screens/tour_import/tour_import_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "model/archive_manager.h"
#include "kit/sheet_parts.h"
#include "screens/tour_import/tour_preview_list.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {
constexpr int kTourColumnWidth = 520;

// A symbol beside its line of text, as the file choice lists the two kinds.
QWidget *tourKindLine(const QString &symbol, const QString &text)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins({});
    row->setSpacing(10);
    row->addWidget(new SymbolView(symbol, 18, BrandColor::brandBlue()), 0, Qt::AlignTop);
    row->addWidget(wrappedPageText(text, BrandFonts::body(), BrandColor::ink()), 1);
    return line;
}

// The one local file a drag carries, if it carries exactly one.
std::optional<QString> tourDroppedFile(const QMimeData *data)
{
    // The order matters: first() may only be called once the list is known to hold one entry. Two
    // files at once are refused, and so is a web link, which is a URL but not a local file.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    return data->urls().first().toLocalFile();
}

// A page's content column, centred and at most the sheet's column wide.
QWidget *tourCentred(QWidget *content, Qt::Alignment vertical)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 12, 24, 24);
    auto *row = new QHBoxLayout;
    // The stretches share the width 1 : 4 : 1 with the content, so 600 pixels inside the margins
    // give it about 400. From about 780 the content reaches its maximum of 520 and the rest goes
    // to the sides.
    row->addStretch(1);
    content->setMaximumWidth(kTourColumnWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(content, 4);
    row->addStretch(1);
    if (vertical & Qt::AlignVCenter)
        column->addStretch(1);
    // A centred page leaves its spare height to the stretches above and below. A top-aligned one
    // gives all of it to the row, which is what lets the preview's list grow with the sheet.
    column->addLayout(row, vertical & Qt::AlignVCenter ? 0 : 1);
    if (vertical & Qt::AlignVCenter)
        column->addStretch(1);
    return page;
}
} // namespace

// The services are references to the host's objects, and the controller may still be running after
// this view is gone, so those objects have to outlive the import and not just the sheet. The setup
// is moved into the controller; later code reads it back through setup().
TourImportView::TourImportView(TourImportServices services, TourImportSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_controller(new TourImportController(services, std::move(setup), this))
{
    setObjectName(QStringLiteral("tourImport"));
    BrandColor::paintPaper(this);
    // Drops are accepted over the whole sheet in every phase; dragEnterEvent and dropEvent turn
    // them down outside the file choice.
    setAcceptDrops(true);

    m_close = SheetParts::barButton(TourImportText::cancel, QStringLiteral("tourClose"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(8);
    page->addLayout(SheetParts::topBar(m_close, TourImportText::title, nullptr));
    m_pages = new QStackedWidget;
    // The pages must be added in the order of the Phase enum, because showState uses the phase's
    // number as the page index. The build functions also create the widgets that the tab order,
    // the connections and showState use below, so they have to run first.
    m_pages->addWidget(buildPickFile());
    m_pages->addWidget(buildPreview());
    m_pages->addWidget(buildResolving());
    m_pages->addWidget(buildSummary());
    page->addWidget(m_pages, 1);

    // Each call places its second widget straight after its first, so the chain is set from front
    // to back. The close button comes last although it stands at the top, which puts a page's own
    // controls ahead of it.
    setTabOrder(m_choose, m_archiveChoice);
    setTabOrder(m_archiveChoice, m_list);
    setTabOrder(m_list, m_import);
    setTabOrder(m_import, m_done);
    setTabOrder(m_done, m_close);

    connect(m_close, &QPushButton::clicked, this, &TourImportView::closeRequested);
    connect(m_done, &QPushButton::clicked, this, &TourImportView::closeRequested);
    connect(m_choose, &QPushButton::clicked, this, &TourImportView::chooseFile);
    connect(m_import, &QPushButton::clicked, this, &TourImportView::startImport);
    connect(m_list, &TourPreviewList::rowToggled, m_controller, &TourImportController::toggleRow);
    connect(m_list, &TourPreviewList::yearToggled, m_controller, &TourImportController::toggleYear);
    // activated fires only when the user picks an entry. With currentIndexChanged, the clearing
    // and refilling in fillArchiveChoice would write passing selections back to the controller.
    connect(m_archiveChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_archiveChoice->itemData(index);
        // The first entry, "None", is added without data, so its invalid QVariant becomes "no
        // archive".
        m_controller->setSelectedArchiveId(id.isValid() ? std::optional(id.toUuid()) : std::nullopt);
    });
    connect(m_controller, &TourImportController::stateChanged, this, &TourImportView::showState);
    connect(m_controller, &TourImportController::rowsChanged, this, &TourImportView::showRows);
    connect(m_controller, &TourImportController::progressChanged, this, &TourImportView::showProgress);
    // The signals report only later changes, so the first page is filled in by hand once
    // everything is connected.
    showState();
}

// This body runs before QObject deletes the children, and the controller was created as one of
// them, so release() still reaches a live object. Moving the call to a later stage of destruction
// would be too late.
TourImportView::~TourImportView()
{
    // An import under way outlives the sheet and saves its shows.
    m_controller->release();
}

QWidget *TourImportView::buildPickFile()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(24);
    column->addWidget(new SymbolView(QStringLiteral("calendar.badge.plus"), 50, BrandColor::brandBlue()), 0,
                      Qt::AlignHCenter);
    QLabel *title = wrappedPageText(TourImportText::pickTitle, BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(),
                                    Qt::AlignCenter);
    title->setObjectName(QStringLiteral("tourPickTitle"));
    column->addWidget(title);
    column->addWidget(wrappedPageText(TourImportText::pickHint, BrandFonts::body(), BrandColor::muted(), Qt::AlignCenter));

    auto *kinds = new CardFrame(14);
    auto *kindColumn = new QVBoxLayout(kinds);
    kindColumn->setContentsMargins(16, 16, 16, 16);
    kindColumn->setSpacing(12);
    kindColumn->addWidget(tourKindLine(QStringLiteral("tablecells"), TourImportText::csvLine));
    kindColumn->addWidget(tourKindLine(QStringLiteral("calendar"), TourImportText::icsLine));
    column->addWidget(kinds);

    // Starts empty; showState sets the text and hides the label while there is no error, so that
    // it takes no room in the column.
    m_error = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::brandBlue(), Qt::AlignCenter);
    m_error->setObjectName(QStringLiteral("tourError"));
    column->addWidget(m_error);
    m_choose = wideButton(TourImportText::chooseFile, QStringLiteral("doc.badge.plus"), QStringLiteral("tourChoose"), BrandColor::brandBlue(), Qt::white);
    column->addWidget(m_choose);
    column->addWidget(wrappedPageText(TourImportText::dropHint, BrandFonts::caption(), BrandColor::muted(),
                                      Qt::AlignCenter));
    return tourCentred(content, Qt::AlignVCenter);
}

QWidget *TourImportView::buildPreview()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(10);
    m_found = pageText(QString(), BrandFonts::archivo(15, QFont::Bold), BrandColor::ink());
    m_found->setObjectName(QStringLiteral("tourFound"));
    column->addWidget(m_found);
    m_skipped = wrappedPageText(QString(), BrandFonts::body(), BrandColor::muted());
    m_skipped->setObjectName(QStringLiteral("tourSkipped"));
    column->addWidget(m_skipped);
    m_unreadable = wrappedPageText(QString(), BrandFonts::body(), BrandColor::brandBlue());
    m_unreadable->setObjectName(QStringLiteral("tourUnreadable"));
    column->addWidget(m_unreadable);
    m_problems = new QPlainTextEdit;
    m_problems->setObjectName(QStringLiteral("tourRowProblems"));
    m_problems->setAccessibleName(QStringLiteral("Rows that couldn't be read"));
    // Read-only still lets the user scroll, select and copy the problems. Its height is set in
    // showPreviewHeader from the number of problems.
    m_problems->setReadOnly(true);
    m_problems->setFont(BrandFonts::caption());
    m_problems->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_problems);
    column->addWidget(wrappedPageText(TourImportText::matchNote, BrandFonts::caption(), BrandColor::muted(),
                                      Qt::AlignCenter));

    // The banner for a locked archive and the box for choosing one are both built here;
    // fillArchiveChoice decides which of them is visible, if either.
    m_lockedBanner = new CardFrame(12);
    auto *banner = new QHBoxLayout(m_lockedBanner);
    banner->setContentsMargins(14, 10, 14, 10);
    banner->setSpacing(8);
    banner->addWidget(new SymbolView(QStringLiteral("archivebox.fill"), 18, BrandColor::brandBlue()));
    m_lockedName = pageText(QString(), BrandFonts::body(), BrandColor::ink());
    // A QLabel otherwise guesses the format from the text, and an archive name that looks like
    // markup would be rendered instead of shown as typed.
    m_lockedName->setTextFormat(Qt::PlainText);
    m_lockedName->setObjectName(QStringLiteral("tourLockedArchive"));
    banner->addWidget(m_lockedName, 1);
    column->addWidget(m_lockedBanner);

    m_archiveBox = new CardFrame(12);
    auto *box = new QVBoxLayout(m_archiveBox);
    box->setContentsMargins(14, 10, 14, 10);
    box->setSpacing(6);
    box->addWidget(pageText(TourImportText::archiveCaption, BrandFonts::body(), BrandColor::ink()));
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(pageText(TourImportText::archiveLabel, BrandFonts::body(), BrandColor::muted()));
    m_archiveChoice = new QComboBox;
    m_archiveChoice->setObjectName(QStringLiteral("tourArchiveChoice"));
    m_archiveChoice->setAccessibleName(TourImportText::archiveLabel);
    choiceRow->addWidget(m_archiveChoice, 1);
    box->addLayout(choiceRow);
    column->addWidget(m_archiveBox);

    m_list = new TourPreviewList;
    // The list is the only stretching item in the column, so it takes the height the labels, cards
    // and button leave.
    column->addWidget(m_list, 1);
    m_import = wideButton(QString(), QString(), QStringLiteral("tourImportButton"), BrandColor::brandBlue(), Qt::white);
    column->addWidget(m_import);
    return tourCentred(content, Qt::AlignTop);
}

QWidget *TourImportView::buildResolving()
{
    auto *card = new CardFrame(20);
    card->setObjectName(QStringLiteral("tourResolving"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(new ActivitySpinner(30, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    column->addWidget(pageText(TourImportText::locating, BrandFonts::archivo(15, QFont::Bold), BrandColor::ink()), 0,
                      Qt::AlignHCenter);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("tourProgress"));
    // The controller's progress is a fraction and the bar counts in whole numbers, so it runs in
    // thousandths: 0.25 becomes 250. A range of 100 would move in visibly coarser steps.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    // The track is a translucent colour and needs HexArgb, since a plain name() drops the alpha
    // and would paint it solid. The filled part is written without alpha.
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(BrandColor::withOpacity(BrandColor::muted(), 0.2).name(QColor::HexArgb),
                                       BrandColor::brandBlue().name()));
    column->addWidget(m_progress);
    // One shortened line instead of a wrapped one, so the card keeps its height as venue names of
    // different lengths pass through.
    m_status = elidedPageText(QString(), BrandFonts::subheadline(), BrandColor::muted());
    m_status->setObjectName(QStringLiteral("tourStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    column->addWidget(m_status);
    column->addWidget(wrappedPageText(TourImportText::locatingHint, BrandFonts::caption(), BrandColor::muted(),
                                      Qt::AlignCenter));
    return tourCentred(card, Qt::AlignVCenter);
}

QWidget *TourImportView::buildSummary()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tourSummary"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, so long texts wrap and the page scrolls
    // only up and down.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    BrandColor::paintPaper(inner);
    auto *outer = new QVBoxLayout(inner);
    outer->setContentsMargins(0, 18, 0, 0);
    auto *content = new QWidget;
    // Kept as a member because showSummary inserts the results into it. The Done button is made
    // once, here, and is not part of the rebuilt content: its connection and its place in the tab
    // order are set in the constructor and have to stay valid.
    m_summaryColumn = new QVBoxLayout(content);
    m_summaryColumn->setContentsMargins({});
    m_summaryColumn->setSpacing(18);
    m_done = wideButton(TourImportText::done, QString(), QStringLiteral("tourDone"), BrandColor::brandBlue(), Qt::white);
    m_summaryColumn->addWidget(m_done);
    outer->addWidget(tourCentred(content, Qt::AlignTop));
    outer->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

// Runs on every stateChanged, possibly several times in one phase, so each step sets its widgets
// outright instead of adding to what is there. The preview's rows are not refreshed here; they
// arrive through rowsChanged and showRows.
void TourImportView::showState()
{
    using Phase = TourImportController::Phase;
    const Phase phase = m_controller->phase();
    m_pages->setCurrentIndex(int(phase));
    m_close->setText(phase == Phase::summary ? TourImportText::done : TourImportText::cancel);
    SheetParts::fitText(m_close);

    m_error->setText(m_controller->parseError().value_or(QString()));
    m_error->setVisible(m_controller->parseError().has_value());
    // The pages share one window, so the default button moves with the phase and Enter acts on the
    // page in view. While venues are being located none of the three is the default.
    m_choose->setDefault(phase == Phase::pickFile);
    m_import->setDefault(phase == Phase::preview);
    m_done->setDefault(phase == Phase::summary);
    if (phase == Phase::preview) {
        showPreviewHeader();
        fillArchiveChoice();
    } else if (phase == Phase::resolving) {
        showProgress();
    } else if (phase == Phase::summary) {
        showSummary();
    }
}

void TourImportView::showPreviewHeader()
{
    m_found->setText(TourImportText::foundText(int(m_controller->rows().size())));
    const int skipped = m_controller->skippedBeforeCutoff();
    m_skipped->setText(TourImportText::skippedBeforeCutoffText(skipped));
    m_skipped->setVisible(skipped > 0);
    const QStringList &problems = m_controller->rowProblems();
    m_unreadable->setText(TourImportText::unreadableText(int(problems.size())));
    m_unreadable->setVisible(!problems.isEmpty());
    m_problems->setPlainText(problems.join(u'\n'));
    m_problems->setVisible(!problems.isEmpty());
    // Up to five lines show at once; more scroll.
    const int shownLines = int(std::min<qsizetype>(problems.size(), 5));
    // Three problems get three lines and forty get five, plus 12 pixels of room around the text.
    // The metrics come from the widget's own font, so a change of font carries over to the height.
    m_problems->setFixedHeight(shownLines * QFontMetrics(m_problems->font()).lineSpacing() + 12);
}

void TourImportView::fillArchiveChoice()
{
    const TourImportSetup &setup = m_controller->setup();
    m_lockedBanner->setVisible(setup.lockedArchive.has_value());
    if (setup.lockedArchive)
        m_lockedName->setText(QStringLiteral("Adding to archive: ") + setup.lockedArchive->name);
    const QList<Archive> choices = m_controller->archiveChoices();
    m_archiveBox->setVisible(!choices.isEmpty());
    // Preview state can be shown more than once; without clearing, each pass would add the
    // archives again.
    m_archiveChoice->clear();
    // "None" has to stay the first entry: index 0 is used below whenever nothing is selected. The
    // archives follow from index 1, each carrying its id as data.
    m_archiveChoice->addItem(TourImportText::noArchive);
    for (const Archive &archive : choices)
        m_archiveChoice->addItem(archive.name, archive.id);
    const std::optional<QUuid> selected = m_controller->selectedArchiveId();
    // findData gives -1 for an id that is not in the list, and -1 would leave the box blank; the
    // lower bound turns that into the "None" entry.
    m_archiveChoice->setCurrentIndex(selected ? std::max(0, m_archiveChoice->findData(*selected)) : 0);
}

void TourImportView::showRows()
{
    m_list->previewModel()->setRows(m_controller->rows());
    const int included = m_controller->includedCount();
    m_import->setText(TourImportText::importButtonText(included));
    // startImport makes the same check for zero shows, so the two need to stay in step.
    m_import->setEnabled(included > 0);
    // The colours are set in both cases because the button is reused: after a toggle from none to
    // one show it must get its full colour back.
    if (included > 0)
        m_import->setColors(BrandColor::brandBlue(), Qt::white);
    else
        m_import->setColors(BrandColor::withOpacity(BrandColor::muted(), 0.5), BrandColor::withOpacity(Qt::white, 0.6));
}

void TourImportView::showProgress()
{
    m_progress->setValue(int(m_controller->resolveProgress() * 1000));
    m_status->setFullText(m_controller->resolveStatus());
}

void TourImportView::showSummary()
{
    // Deleting the previous content also removes it from the column and takes its labels and cards
    // with it. Without this a second pass would stack a new summary above the old one.
    delete m_summaryContent;
    m_summaryContent = new QWidget;
    auto *column = new QVBoxLayout(m_summaryContent);
    column->setContentsMargins({});
    column->setSpacing(18);
    // Appends one centred line to the new column. Plain text matters here because the archive's
    // name can be part of it.
    const auto centred = [&](const QString &text, const QFont &font, const QColor &color, const QString &name) {
        QLabel *label = wrappedPageText(text, font, color, Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(name);
        column->addWidget(label);
    };
    // Appends a card with a heading and one line per row. The rows are joined into a single label,
    // in the order given, and shown as plain text since venue and city names come from the user's
    // file.
    const auto listCard = [&](const QString &heading, const QColor &color, const QList<TourImportRow> &rows,
                              const QString &name) {
        auto *card = new CardFrame(14);
        card->setObjectName(name);
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(16, 14, 16, 14);
        lines->setSpacing(6);
        lines->addWidget(wrappedPageText(heading, BrandFonts::archivo(12, QFont::Bold), color));
        QStringList texts;
        for (const TourImportRow &row : rows)
            texts.append(TourImportText::summaryRowText(row));
        QLabel *list = wrappedPageText(texts.join(u'\n'), BrandFonts::subheadline(), BrandColor::muted());
        list->setTextFormat(Qt::PlainText);
        lines->addWidget(list);
        column->addWidget(card);
    };

    // After a sign-out only the notice is shown and the outcome is not read, so no counts appear
    // for shows that were not saved.
    if (m_controller->stoppedBySignOut()) {
        column->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 50, BrandColor::brandBlue()),
                          0, Qt::AlignHCenter);
        centred(TourImportText::stoppedText, BrandFonts::body(), BrandColor::ink(), QStringLiteral("tourStopped"));
    } else {
        const TourImportCommit::Plan &outcome = m_controller->outcome();
        column->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 50, BrandColor::brandGreen()), 0,
                          Qt::AlignHCenter);
        centred(TourImportText::createdText(int(outcome.created.size())), BrandFonts::archivo(22, QFont::Bold),
                BrandColor::ink(), QStringLiteral("tourCreated"));
        if (!outcome.updated.isEmpty())
            centred(TourImportText::updatedText(int(outcome.updated.size())), BrandFonts::body(),
                    BrandColor::brandBlue(), QStringLiteral("tourUpdated"));
        if (!outcome.linked.isEmpty())
            centred(TourImportText::linkedText(int(outcome.linked.size())), BrandFonts::subheadline(),
                    BrandColor::brandGreen(), QStringLiteral("tourLinked"));
        // Linked shows are counted among the duplicates and already have their own line above, so
        // they are taken off here: 7 duplicates with 3 linked leave 4 in place. At zero the line
        // is left out.
        const int inPlace = outcome.duplicateCount - int(outcome.linked.size());
        if (inPlace > 0)
            centred(TourImportText::alreadyInPlaceText(inPlace), BrandFonts::subheadline(), BrandColor::muted(),
                    QStringLiteral("tourInPlace"));
        if (const std::optional<QString> archive = m_controller->summaryArchiveName())
            centred(TourImportText::archiveLineText(*archive), BrandFonts::body(), BrandColor::muted(),
                    QStringLiteral("tourArchiveLine"));
        if (!outcome.cityFallbackRows.isEmpty())
            listCard(TourImportText::cityFallbackHeading(int(outcome.cityFallbackRows.size())), QColor(0xFF, 0x95, 0x00),
                     outcome.cityFallbackRows, QStringLiteral("tourCityOnly"));
        if (!outcome.failedRows.isEmpty())
            listCard(TourImportText::failedHeading(int(outcome.failedRows.size())), BrandColor::brandBlue(),
                     outcome.failedRows, QStringLiteral("tourFailed"));
    }
    // Index 0 puts the results above the Done button, which stays last in the column.
    m_summaryColumn->insertWidget(0, m_summaryContent);
}

void TourImportView::chooseFile()
{
    // The old message goes before the dialog opens, so it is gone even if the user then cancels.
    m_controller->clearError();
    auto *dialog = new QFileDialog(window(), TourImportText::openFilesTitle);
    dialog->setObjectName(QStringLiteral("tourFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(TourImportText::fileFilters);
    // fileSelected comes only when a file is accepted; cancelling leaves the page as it was. The
    // dialog is connected straight to the controller, which reports the result through its
    // signals.
    connect(dialog, &QFileDialog::fileSelected, m_controller, &TourImportController::loadFile);
    // open() returns at once and the dialog lives on by itself, which is why it is on the heap and
    // deletes itself on closing.
    dialog->open();
}

void TourImportView::startImport()
{
    if (m_controller->includedCount() == 0)
        return;
    // Captures the controller and not the view, as the import may run on after the view is gone.
    // The callback is empty because the pages follow the controller's signals and need no word at
    // the end.
    const auto start = [controller = m_controller] { QCoro::connect(controller->runImport(), controller, [] {}); };
    const int lookUps = m_controller->lookUpsNeeded();
    // The limit itself still starts at once: 200 look-ups run without a question, 201 ask first
    // and are announced as about 4 minutes.
    if (lookUps <= TourImportText::confirmLookUpsAbove) {
        start();
        return;
    }
    auto *question = new QMessageBox(QMessageBox::Question, TourImportText::confirmTitle(lookUps),
                                     TourImportText::confirmText(lookUps), QMessageBox::Cancel, window());
    question->setObjectName(QStringLiteral("tourConfirmLookUps"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    QPushButton *locate = question->addButton(TourImportText::confirmAction, QMessageBox::AcceptRole);
    question->setDefaultButton(locate);
    // The controller is the context object, so the connection ends with it. Only this button
    // starts the import; Cancel just closes the question and leaves the preview as it is, with the
    // choice of shows kept.
    connect(locate, &QPushButton::clicked, m_controller, start);
    question->open();
}

void TourImportView::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that isn't accepted here gets no drop event, and the cursor shows that the sheet
    // won't take it.
    if (m_controller->phase() == TourImportController::Phase::pickFile && tourDroppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void TourImportView::dropEvent(QDropEvent *event)
{
    const std::optional<QString> file = tourDroppedFile(event->mimeData());
    // Checked again at the drop, since the phase may have changed while the drag was over the
    // sheet.
    if (!file || m_controller->phase() != TourImportController::Phase::pickFile)
        return;
    event->acceptProposedAction();
    m_controller->clearError();
    m_controller->loadFile(*file);
}

// Opens the import in a sheet over the parent and returns that sheet without waiting for the
// import. The shows created are not part of the return value; they reach the caller through the
// setup's onImported.
LVSheetFrame *TourImportView::present(QWidget *parent, TourImportServices services, TourImportSetup setup)
{
    auto *content = new TourImportView(services, std::move(setup));
    // The bar's Cancel or the summary's Done closes it.
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, TourImportText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("tourImportFrame"));
    // Cancel and Done both end in reject(), so the sheet's result code doesn't tell whether
    // anything was imported.
    connect(content, &TourImportView::closeRequested, sheet, &QDialog::reject);
    content->setFocus(Qt::OtherFocusReason);
    return sheet;
}
