/*
 * Shows an archive's events as a list of painted cards and lets the user edit, remove or add one.
 * The rows are not widgets: a delegate paints the buttons and works out which one a click hit, and
 * the activation handler then opens the edit sheet or the removal alert. Changes go through
 * m_changes, whose signals bring the view back to redraw itself from the current archive. Events
 * are looked up again by id at each step, since the archive may have changed since the rows were
 * built.
 */
#include "screens/archive/manage_events_sheet.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/year_grouped_list.h"
#include "kit/year_list_delegate.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "screens/archive/archive_event_changes.h"
#include "screens/archive/event_edit_sheet.h"
#include "screens/archive/event_row_controls.h"
#include "screens/archive/manage_events_text.h"
#include "screens/archive/remove_event_alert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr qreal kManageRowInset = 12;
constexpr qreal kManageRowRadius = 10;
constexpr qreal kManageButtonHeight = 40;

// One event as a card: its lines, then "Edit" and "Remove" sharing the width,
// or the view-only line of a locked race day.
class ManageEventsDelegate : public EventRowControlsDelegate {
public:
    // Asked both when painting and when testing a click. If it is not set, no event counts as
    // locked.
    std::function<bool(const QString &id)> isLocked;

    using EventRowControlsDelegate::EventRowControlsDelegate;

    // Shared by painting and hit testing, so the clickable areas cannot drift from the drawn ones.
    // On a card 400 wide starting at 0, the row is 376 wide and each button 183: Edit covers 12 to
    // 195 and Remove 205 to 388, with a gap of 10 between them.
    static std::pair<QRectF, QRectF> buttons(const QRectF &card)
    {
        const QRectF row(card.left() + kManageRowInset, card.bottom() - kManageRowInset - kManageButtonHeight,
                         card.width() - 2 * kManageRowInset, kManageButtonHeight);
        const qreal half = (row.width() - 10) / 2;
        return {QRectF(row.left(), row.top(), half, row.height()), QRectF(row.right() - half, row.top(), half, row.height())};
    }

protected:
    // One height for locked and unlocked entries alike, so a change of lock state needs a repaint
    // but no new layout.
    int entryHeight() const override { return 128; }

    void paintEntry(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The half-pixel inset lets the outline, one pixel wide, fall on whole pixels instead of
        // blurring across two.
        const QRectF card = area.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, kManageRowRadius, kManageRowRadius);
        painter.fillPath(shape, BrandColor::card());
        painter.strokePath(shape, QPen(BrandColor::hairline(), 1));

        const QString id = index.data(YearGroupedModel::IdRole).toString();
        const QString venue = index.data(YearGroupedModel::VenueRole).toString();
        const qreal width = card.width() - 2 * kManageRowInset;
        qreal y = card.top() + kManageRowInset;
        // Draws one line of text, shortened with an ellipsis if it is too wide, and moves `y` down
        // for the next. The calls below therefore have to run from top to bottom.
        const auto line = [&](const QString &text, const QFont &font, const QColor &color) {
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QRectF(card.left() + kManageRowInset, y, width, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             isolatedText(metrics.elidedText(text, Qt::ElideRight, width)));
            y += metrics.height() + 2;
        };
        // Unnamed events carry the venue as their title: it reads as the venue.
        const QString title = index.data(Qt::DisplayRole).toString();
        // An empty venue role marks an unnamed event. Its title is then drawn once in the venue's
        // style, and the lines below move up.
        if (venue.isEmpty()) {
            line(title, BrandFonts::body(), BrandColor::muted());
        } else {
            line(title, BrandFonts::archivo(13, QFont::Bold), BrandColor::ink());
            line(venue, BrandFonts::body(), BrandColor::muted());
        }
        line(index.data(YearGroupedModel::DetailRole).toString(), BrandFonts::caption(), BrandColor::muted());
        // A locked entry ends here with its note in place of the buttons; controlAt() makes the
        // same test, so no invisible button can be hit.
        if (isLocked && isLocked(id)) {
            line(ManageEventsText::lockedLine, BrandFonts::archivo(11, QFont::Bold), BrandColor::brandBlue());
            return;
        }
        const auto [edit, remove] = buttons(card);
        QPainterPath editShape;
        editShape.addRoundedRect(edit, 9, 9);
        painter.fillPath(editShape, BrandColor::brandBlue());
        paintButtonLabel(painter, edit, u"pencil", ManageEventsText::edit, Qt::white);
        QPainterPath removeShape;
        // The pen is 2 wide and centred on its path, so pulling the path in by 1 keeps the outline
        // inside the button's rectangle and level with the filled Edit button.
        removeShape.addRoundedRect(remove.adjusted(1, 1, -1, -1), 9, 9);
        painter.strokePath(removeShape, QPen(BrandColor::brandRed(), 2));
        paintButtonLabel(painter, remove, u"xmark", ManageEventsText::remove, BrandColor::brandRed());
    }

    EventRowControl controlAt(const QRectF &card, const QModelIndex &index, const QPointF &at) const override
    {
        // Only the buttons are ruled out here; the click still activates the row, and the
        // activation handler turns it away by its own lock test.
        if (isLocked && isLocked(index.data(YearGroupedModel::IdRole).toString()))
            return EventRowControl::none;
        const auto [edit, remove] = buttons(card);
        if (edit.contains(at))
            return EventRowControl::edit;
        // The gap between the buttons and the rest of the card give `none`, which the activation
        // handler treats as a wish to edit.
        return remove.contains(at) ? EventRowControl::remove : EventRowControl::none;
    }

private:
    static void paintButtonLabel(QPainter &painter, const QRectF &box, QStringView symbol, const QString &word,
                                 const QColor &color)
    {
        const QFont font = BrandFonts::archivo(12, QFont::DemiBold);
        const qreal wordWidth = QFontMetricsF(font).horizontalAdvance(word);
        const qreal symbolSide = 14;
        const qreal gap = 6;
        // Symbol, gap and word are centred as one block. A word 30 wide makes a block of 14 + 6 +
        // 30 = 50, which starts 25 left of the button's centre.
        const qreal left = box.center().x() - (symbolSide + gap + wordWidth) / 2;
        paintSymbol(painter, symbol, QRectF(left, box.center().y() - symbolSide / 2, symbolSide, symbolSide), color);
        painter.setFont(font);
        painter.setPen(color);
        // The box is 2 wider than the measured word, which leaves room for rounding in the text
        // width.
        painter.drawText(QRectF(left + symbolSide + gap, box.top(), wordWidth + 2, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, word);
    }
};

// Returns the card and points `column` at its new layout, so whatever the caller's pointer held
// before is overwritten. The card has no parent until the caller adds it to a layout.
QWidget *manageCard(QVBoxLayout *&column)
{
    auto *card = new CardFrame(16);
    column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    return card;
}

} // namespace

ArchiveEventsView::ArchiveEventsView(ArchiveManager &archives, EventStore &events, UserAccountService &account,
                                     const Archive &archive, QWidget *parent)
    : QWidget(parent)
    , m_archives(archives)
    , m_changes(new ArchiveEventChanges(archives, events, account, archive, this))
{
    setObjectName(QStringLiteral("manageEventsSheet"));
    BrandColor::paintPaper(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(64, 10, 64, 10);
    auto *title = pageText(ManageEventsText::title, BrandFonts::archivo(15, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    auto *done = new FillButton(ManageEventsText::done);
    done->setObjectName(QStringLiteral("manageEventsDone"));
    done->setColors(Qt::transparent, BrandColor::ink());
    done->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    // A dialog without a default button picks an auto-default one when it is shown. Turned off
    // here so that Return does not close the sheet through Done.
    done->setAutoDefault(false);
    done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(done, &QPushButton::clicked, this, &ArchiveEventsView::doneRequested);
    bar->addWidget(done);
    page->addLayout(bar);

    auto *holder = new QWidget;
    holder->setMaximumWidth(680);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(20);
    column->addWidget(buildHeaderCard());
    // With events present, this stretch gives the list the spare height. The list card and the
    // empty card swap visibility in showArchive(), so only one of them takes up room.
    column->addWidget(buildListCard(), 1);
    m_emptyCard = [] {
        QVBoxLayout *empty = nullptr;
        QWidget *card = manageCard(empty);
        card->setObjectName(QStringLiteral("manageEventsEmpty"));
        empty->addWidget(new SymbolView(QStringLiteral("calendar.badge.clock"), 36,
                                        BrandColor::withOpacity(BrandColor::muted(), 0.5)),
                         0, Qt::AlignHCenter);
        auto *heading = wrappedPageText(ManageEventsText::noEvents, BrandFonts::headline(), BrandColor::ink(), Qt::AlignCenter);
        empty->addWidget(heading);
        empty->addWidget(wrappedPageText(ManageEventsText::noEventsHint, BrandFonts::caption(), BrandColor::muted(),
                                         Qt::AlignCenter));
        return card;
    }();
    column->addWidget(m_emptyCard);
    // Created without text because the wording depends on whether the archive has events;
    // showArchive() sets it.
    m_add = new FillButton(QString());
    m_add->setObjectName(QStringLiteral("manageEventsAdd"));
    m_add->setLeadingSymbol(QStringLiteral("calendar.badge.plus"));
    m_add->setColors(BrandColor::brandBlue(), Qt::white);
    m_add->setCornerRadius(10);
    m_add->setMinimumHeight(44);
    m_add->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    connect(m_add, &QPushButton::clicked, this, &ArchiveEventsView::addEventRequested);
    column->addWidget(m_add);
    // A stretch of 0 yields to the list while that is visible. Once the list card is hidden, this
    // spacer takes the spare height and keeps the other cards at the top.
    column->addStretch(0);
    auto *centred = new QHBoxLayout;
    centred->addWidget(holder);
    page->addLayout(centred, 1);

    connect(m_changes, &ArchiveEventChanges::archiveChanged, this, &ArchiveEventsView::showArchive);
    connect(m_changes, &ArchiveEventChanges::notKeptChanged, this, &ArchiveEventsView::showProblems);
    // The write problem belongs to the shared edit queue, not to m_changes, so it needs a
    // connection of its own to the same slot.
    connect(&m_archives.recordEdits(), &RecordEditQueue::writeProblemChanged, this, &ArchiveEventsView::showProblems);
    // The signals report later changes only. These two calls fill the labels that were built empty
    // and hide the problem lines that have nothing to say.
    showArchive();
    showProblems();
    setFocusProxy(m_add);
}

// The view is returned so that the caller can connect to addEventRequested: the Add button only
// emits that signal, while Done is already wired to close the frame.
ArchiveEventsView *ArchiveEventsView::present(QWidget *parent, ArchiveManager &archives, EventStore &events,
                                              UserAccountService &account, const Archive &archive)
{
    auto *view = new ArchiveEventsView(archives, events, account, archive);
    LVSheetFrame *frame = LVSheetFrame::present(parent, view, ManageEventsText::title);
    connect(view, &ArchiveEventsView::doneRequested, frame, &QDialog::accept);
    return view;
}

QWidget *ArchiveEventsView::buildHeaderCard()
{
    QVBoxLayout *column = nullptr;
    QWidget *card = manageCard(column);
    card->setObjectName(QStringLiteral("manageEventsHeader"));
    column->addWidget(new SymbolView(QStringLiteral("calendar"), 36, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    m_title = wrappedPageText(QString(), BrandFonts::headline(), BrandColor::ink(), Qt::AlignCenter);
    m_title->setObjectName(QStringLiteral("manageEventsTitle"));
    column->addWidget(m_title);
    column->addWidget(wrappedPageText(ManageEventsText::explanation, BrandFonts::caption(), BrandColor::muted(),
                                      Qt::AlignCenter));
    const QFont bold = BrandFonts::archivo(10, QFont::Bold);
    // Two separate lines, because a failed write and a change that was not kept can both apply at
    // once and neither should overwrite the other.
    m_problem = wrappedPageText(QString(), bold, BrandColor::brandRed(), Qt::AlignCenter);
    m_problem->setObjectName(QStringLiteral("manageEventsProblem"));
    column->addWidget(m_problem);
    m_notKept = wrappedPageText(QString(), bold, BrandColor::brandRed(), Qt::AlignCenter);
    m_notKept->setObjectName(QStringLiteral("manageEventsNotKept"));
    column->addWidget(m_notKept);
    return card;
}

QWidget *ArchiveEventsView::buildListCard()
{
    QVBoxLayout *column = nullptr;
    m_listCard = manageCard(column);
    m_listCard->setObjectName(QStringLiteral("manageEventsList"));
    // Replaces the spacing of 8 that manageCard() set, for this card only.
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *label = new SymbolLabel;
    label->setText(ManageEventsText::eventsLabel);
    label->setSymbol(QStringLiteral("calendar"));
    label->setFont(BrandFonts::headline());
    header->addWidget(label);
    header->addStretch();
    m_count = pageText(QString(), BrandFonts::headline(), BrandColor::brandBlue());
    m_count->setObjectName(QStringLiteral("manageEventsCount"));
    header->addWidget(m_count);
    column->addLayout(header);

    m_list = new YearGroupedList;
    m_list->setObjectName(QStringLiteral("manageEventsRows"));
    m_list->setAnimated(false);
    m_list->setCountNoun(QStringLiteral("event"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Both background roles take the card's colour, so the list blends into the card around it.
    QPalette white = m_list->palette();
    white.setColor(QPalette::Base, BrandColor::card());
    white.setColor(QPalette::Window, BrandColor::card());
    m_list->setPalette(white);
    auto *delegate = new ManageEventsDelegate(m_list);
    // Looks the event up on each call instead of keeping a set of locked ids, so a repaint is
    // enough to show a changed lock. An id that is no longer in the archive counts as not locked.
    delegate->isLocked = [this](const QString &id) {
        const std::optional<ArchiveEvent> event = eventWithId(id);
        return event && m_changes->isLocked(*event);
    };
    m_list->setYearDelegate(delegate);
    // "Remove" asks; "Edit", the rest of the card and Return on a row edit it.
    connect(m_list, &YearGroupedList::entryActivated, this, [this, delegate](const QString &id) {
        // Taken before any early return. Otherwise a click on Remove that is turned away below
        // would stay noted, and a later Return on some row would be read as Remove.
        const EventRowControl control = delegate->takeClickedControl();
        const std::optional<ArchiveEvent> event = eventWithId(id);
        // The row may be older than the archive, so the event has to exist still and be unlocked
        // at the moment of the click, whatever was painted.
        if (!event || m_changes->isLocked(*event))
            return;
        if (control == EventRowControl::remove)
            askToRemove(id);
        else
            editEvent(id);
    });
    column->addWidget(m_list, 1);
    return m_listCard;
}

void ArchiveEventsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on each show event, not once per sheet: a window restored after being minimised gets
    // one too.
    m_changes->linkShows();
}

// Labels and visibility are refreshed on each call, as the name can change without the events. The
// rows are rebuilt only when the events differ from those last shown.
void ArchiveEventsView::showArchive()
{
    const Archive archive = m_changes->currentArchive();
    const bool any = !archive.archiveEvents.isEmpty();
    m_title->setText(ManageEventsText::headerTitle(archive.name));
    m_listCard->setVisible(any);
    m_emptyCard->setVisible(!any);
    m_add->setText(ManageEventsText::addLabel(any));
    m_count->setText(QString::number(archive.archiveEvents.size()));
    // The locked mark reads the saved events too, so either change repaints.
    const QList<ConcertShow> shows = m_changes->events().shows();
    // On the first call both remembered lists are empty, so an archive without events returns
    // here, with the empty card already made visible above.
    if (archive.archiveEvents == m_shownEvents && shows == m_shownShows)
        return;
    // Stored before the next test, so that both the repaint path and the rebuild path leave it up
    // to date.
    m_shownShows = shows;
    if (archive.archiveEvents == m_shownEvents) {
        // The rows themselves are unchanged and the delegate asks for the lock while painting, so
        // a repaint is enough.
        m_list->viewport()->update();
        return;
    }
    m_shownEvents = archive.archiveEvents;
    QList<YearListRow> rows;
    rows.reserve(archive.archiveEvents.size());
    for (const ArchiveEvent &event : archive.archiveEvents)
        rows.append(ManageEventsText::eventRow(event));
    m_list->setRows(std::move(rows));
}

// Shows each problem line only while it has something to report. The queue signals no problem with
// an empty string, m_changes with an empty optional, hence the two different tests.
void ArchiveEventsView::showProblems()
{
    const QString problem = m_archives.recordEdits().writeProblem();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    const std::optional<QString> notKept = m_changes->notKept();
    m_notKept->setText(notKept.value_or(QString()));
    m_notKept->setVisible(notKept.has_value());
}

std::optional<ArchiveEvent> ArchiveEventsView::eventWithId(const QString &id) const
{
    // Compared as a QUuid and not as text, so braces or letter case in the row's id do not matter.
    // Text that is no valid id becomes the null QUuid.
    const QUuid uuid = QUuid::fromString(id);
    for (const ArchiveEvent &event : m_changes->currentArchive().archiveEvents) {
        if (event.id == uuid)
            return event;
    }
    return std::nullopt;
}

// The sheet edits a copy of the event as it is now. Saving passes the edited copy to m_changes,
// and this view redraws when that reports a changed archive.
void ArchiveEventsView::editEvent(const QString &id)
{
    const std::optional<ArchiveEvent> event = eventWithId(id);
    if (!event)
        return;
    // The callback belongs to the edit sheet and may be called when this view is gone; the weak
    // pointer then makes it do nothing.
    const QPointer<ArchiveEventChanges> changes(m_changes);
    ArchiveEventEditView::present(this, *event, [changes](const ArchiveEvent &edited) {
        if (changes)
            changes->saveEditedEvent(edited);
    });
}

void ArchiveEventsView::askToRemove(const QString &id)
{
    const std::optional<ArchiveEvent> event = eventWithId(id);
    if (!event)
        return;
    const QPointer<ArchiveEventChanges> changes(m_changes);
    // The event is captured by value, so the one removed is the one named in the question, even if
    // the archive changes while the alert is open.
    openRemoveEventAlert(this, ManageEventsText::removeMessage(*event), [changes, pending = *event] {
        if (changes)
            changes->removeEvent(pending);
    });
}
