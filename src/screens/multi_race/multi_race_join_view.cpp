/*
 * Shows the join sheet as three panels in one scrolling column, of which showState makes exactly
 * one visible: looking, found or nothing. The constructor builds all three up front and connects
 * the controller's stateChanged to showState, which fills the texts and race rows from the
 * controller. Clicks go the other way, to joinAll or closeRequested. present puts the view in a
 * sheet, connects the sheet to closeRequested and ready, and only then starts the look-up.
 */
#include "screens/multi_race/multi_race_join_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/multi_race/multi_race_text.h"
#include "kit/sheet_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kRaceJoinColumnWidth = 460;
constexpr int kRaceJoinCardInset = 16;
constexpr int kRaceJoinCardRadius = 16;

// The codes left out and why, one line each; the names are their owners'.
QString leftOutText(const QList<LeftOutRace> &leftOut)
{
    QStringList lines;
    // leftOutLine falls back to the code when the name is empty, so an empty name is passed on as
    // it is and not isolated. A paused race named "Spring" and a malformed code "x" give two
    // lines, "Spring: Not taking photos right now." and "x: Not an invite code."
    for (const LeftOutRace &race : leftOut)
        lines.append(MultiRaceText::leftOutLine(
            race.code, race.archiveName.isEmpty() ? QString() : isolatedText(race.archiveName), race.reason));
    return lines.join(u'\n');
}

// The caption starts empty; showState sets its text and hides it when there is nothing to say.
QLabel *raceJoinCaption(const QString &objectName)
{
    QLabel *label = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::muted(), Qt::AlignCenter);
    label->setObjectName(objectName);
    return label;
}
} // namespace

// The controller is a child of the view, so it is destroyed with it, and a look-up still waiting
// then finds its QPointer null.
MultiRaceJoinView::MultiRaceJoinView(MultiRaceJoinServices services, QStringList codes, QWidget *parent)
    : QWidget(parent)
    , m_controller(new MultiRaceJoinController(services, std::move(codes), this))
{
    setObjectName(QStringLiteral("multiRaceJoin"));
    BrandColor::paintPaper(this);

    m_cancel = SheetParts::barButton(MultiRaceText::cancel, QStringLiteral("multiJoinCancel"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(12);
    page->addLayout(SheetParts::topBar(m_cancel, MultiRaceText::joinTitle, nullptr));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap and the horizontal bar can stay
    // off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    BrandColor::paintPaper(inner);
    new QVBoxLayout(inner);
    QWidget *body = SheetParts::centredColumn(inner, kRaceJoinColumnWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(20);
    // Hidden widgets take no room in a layout, so the one visible panel sits at the top and the
    // stretch takes the space below it.
    column->addWidget(buildLooking());
    column->addWidget(buildFound());
    column->addWidget(buildNothing());
    column->addStretch(1);
    scroll->setWidget(inner);
    page->addWidget(scroll, 1);

    // The builders must have run by now, since they create m_join and m_close.
    setTabOrder(m_join, m_close);
    setTabOrder(m_close, m_cancel);

    // Both buttons only ask to close. present turns that into a reject, so onReady does not run.
    connect(m_cancel, &QPushButton::clicked, this, &MultiRaceJoinView::closeRequested);
    connect(m_close, &QPushButton::clicked, this, &MultiRaceJoinView::closeRequested);
    connect(m_join, &QPushButton::clicked, m_controller, &MultiRaceJoinController::joinAll);
    connect(m_controller, &MultiRaceJoinController::stateChanged, this, &MultiRaceJoinView::showState);
    // No signal has come yet, so this first call picks the looking panel; without it all three
    // panels would appear together.
    showState();
}

QWidget *MultiRaceJoinView::buildLooking()
{
    m_looking = new QWidget;
    m_looking->setObjectName(QStringLiteral("multiJoinLooking"));
    auto *column = new QVBoxLayout(m_looking);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(14);
    column->addWidget(new ActivitySpinner(26, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    column->addWidget(pageText(MultiRaceText::lookingUp, BrandFonts::subheadline(), BrandColor::ink()), 0,
                      Qt::AlignHCenter);
    return m_looking;
}

QWidget *MultiRaceJoinView::buildFound()
{
    m_found = new QWidget;
    m_found->setObjectName(QStringLiteral("multiJoinFound"));
    auto *column = new QVBoxLayout(m_found);
    column->setContentsMargins({});
    column->setSpacing(20);
    column->addWidget(new SymbolView(QStringLiteral("folder.circle.fill"), 50, BrandColor::brandBlue()), 0,
                      Qt::AlignHCenter);
    m_title = wrappedPageText(QString(), BrandFonts::archivo(20, QFont::Bold), BrandColor::ink(), Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("multiJoinTitle"));
    column->addWidget(m_title);

    auto *card = new CardFrame(kRaceJoinCardRadius);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(kRaceJoinCardInset, kRaceJoinCardInset, kRaceJoinCardInset, kRaceJoinCardInset);
    // Rows are keyed by invite code: raceRow builds one with empty labels and showRace fills it.
    // The keys are distinct because the controller's accept drops a repeated code.
    m_races = new KeyedRowList({.create = [this](const QString &code) { return raceRow(code); },
                                .update = [this](QWidget *row, const QString &code) { showRace(row, code); }},
                               10);
    m_races->setObjectName(QStringLiteral("multiJoinRaces"));
    cardColumn->addWidget(m_races);
    column->addWidget(card);

    m_skipped = raceJoinCaption(QStringLiteral("multiJoinSkipped"));
    column->addWidget(m_skipped);
    m_foundLeftOut = raceJoinCaption(QStringLiteral("multiJoinFoundLeftOut"));
    column->addWidget(m_foundLeftOut);
    m_join = wideButton(MultiRaceText::joinAndScan, QStringLiteral("camera.viewfinder"),
                                QStringLiteral("multiJoinButton"), BrandColor::brandBlue(), Qt::white);
    column->addWidget(m_join);
    return m_found;
}

QWidget *MultiRaceJoinView::buildNothing()
{
    m_nothing = new CardFrame(kRaceJoinCardRadius);
    m_nothing->setObjectName(QStringLiteral("multiJoinNothing"));
    auto *column = new QVBoxLayout(m_nothing);
    column->setContentsMargins(kRaceJoinCardInset, kRaceJoinCardInset, kRaceJoinCardInset, kRaceJoinCardInset);
    column->setSpacing(14);
    column->addWidget(new SymbolView(QStringLiteral("exclamationmark.circle"), 44, BrandColor::brandBlue()), 0,
                      Qt::AlignHCenter);
    column->addWidget(
        wrappedPageText(MultiRaceText::nothingTaking, BrandFonts::headline(), BrandColor::ink(), Qt::AlignCenter));
    // This panel needs its own label for the reasons, since the found panel and its caption are
    // hidden whenever this one shows.
    m_nothingLeftOut = raceJoinCaption(QStringLiteral("multiJoinNothingLeftOut"));
    column->addWidget(m_nothingLeftOut);
    m_close = wideButton(MultiRaceText::close, QString(), QStringLiteral("multiJoinClose"), BrandColor::brandBlue(), Qt::white);
    column->addWidget(m_close);
    return m_nothing;
}

QWidget *MultiRaceJoinView::raceRow(const QString &code) const
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("multiJoinRace_") + code);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins({});
    line->setSpacing(10);
    line->addWidget(new SymbolView(QStringLiteral("mappin.circle.fill"), 20, BrandColor::brandBlue()));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = wrappedPageText(QString(), BrandFonts::archivo(13, QFont::Bold), BrandColor::ink());
    // showRace finds the labels by the object names raceName and raceCount, so a name must change
    // in both places.
    name->setObjectName(QStringLiteral("raceName"));
    texts->addWidget(name);
    QLabel *count = pageText(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.8));
    count->setObjectName(QStringLiteral("raceCount"));
    texts->addWidget(count);
    line->addLayout(texts, 1);
    return row;
}

void MultiRaceJoinView::showRace(QWidget *row, const QString &code) const
{
    // The code is matched exactly, as showState handed it to the row list. If no race has it, the
    // row keeps its texts.
    for (const ArchiveInvite &invite : m_controller->found()) {
        if (invite.code != code)
            continue;
        // The race's name is its owner's words: isolated among the sheet's.
        row->findChild<QLabel *>(QStringLiteral("raceName"))->setText(isolatedText(invite.archiveName));
        row->findChild<QLabel *>(QStringLiteral("raceCount"))->setText(MultiRaceText::openEventsLine(invite));
        return;
    }
}

void MultiRaceJoinView::showState()
{
    const bool looking = m_controller->isLooking();
    const QList<ArchiveInvite> &found = m_controller->found();
    m_looking->setVisible(looking);
    m_found->setVisible(!looking && !found.isEmpty());
    m_nothing->setVisible(!looking && found.isEmpty());
    // Until the look-up has ended, the labels and the keyboard focus are left alone.
    if (looking)
        return;

    // Only the title uses this copy. The rows read the controller's own list and isolate the names
    // themselves, so changing that list would isolate them twice.
    QList<ArchiveInvite> named = found;
    for (ArchiveInvite &invite : named)
        invite.archiveName = isolatedText(invite.archiveName);
    m_title->setText(MultiRaceText::foundTitle(named));
    QStringList codes;
    for (const ArchiveInvite &invite : found)
        codes.append(invite.code);
    m_races->setIds(codes);
    const int skipped = m_controller->skippedCount();
    m_skipped->setVisible(skipped > 0);
    // The sentence needs a count of at least 1, so 0 gives an empty text.
    m_skipped->setText(skipped > 0 ? MultiRaceText::skippedRacesText(skipped) : QString());
    const QString leftOut = leftOutText(m_controller->leftOut());
    m_foundLeftOut->setText(leftOut);
    m_foundLeftOut->setVisible(!leftOut.isEmpty());
    m_nothingLeftOut->setText(leftOut);
    m_nothingLeftOut->setVisible(!leftOut.isEmpty());

    // The panels' visibility is already set, so the chosen button can take the focus. With two
    // races found that is m_join, with none it is m_close.
    FillButton *main = found.isEmpty() ? m_close : m_join;
    main->setDefault(true);
    if (!main->hasFocus())
        main->setFocus(Qt::OtherFocusReason);
}

LVSheetFrame *MultiRaceJoinView::present(QWidget *parent, MultiRaceJoinServices services, QStringList codes,
                                         std::function<void(const QList<QUuid> &, int)> onReady)
{
    auto *content = new MultiRaceJoinView(services, std::move(codes));
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, MultiRaceText::joinTitle, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("multiRaceJoinFrame"));
    connect(content, &MultiRaceJoinView::closeRequested, sheet, &QDialog::reject);
    connect(&content->controller(), &MultiRaceJoinController::ready, sheet,
            [sheet, onReady = std::move(onReady)](const QList<QUuid> &archiveIds, int skippedCount) {
                sheet->accept();
                // The default onReady is empty, and calling an empty std::function throws.
                if (onReady)
                    onReady(archiveIds, skippedCount);
            });
    // The task starts running at once and, without a session, ends before this call returns, so
    // the view's stateChanged connection must already exist. The callback is empty because the
    // outcome reaches the view through that signal.
    QCoro::connect(content->controller().lookUpCodes(), content, [] {});
    return sheet;
}
