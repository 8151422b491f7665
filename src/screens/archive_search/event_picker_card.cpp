/*
 * Shows the events to pick from and keeps the last state it was given. A click doesn't change that
 * state: it goes out as a signal, and the owner answers with a new `setState`, which updates the
 * texts, the rows or just their selection, and the list's height. The list has a fixed height and
 * no vertical scroll bar, so its height must be set again whenever its content changes or a
 * section opens or closes.
 */
#include "screens/archive_search/event_picker_card.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/select_buttons.h"
#include "kit/year_grouped_list.h"
#include "screens/archive_search/event_picks.h"
#include "model/mac_date_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// An unnamed event uses its venue as the title and leaves the venue blank. In a long list, an
// all-time event with a date still shows that day in the detail, although the row's own date stays
// unset.
YearListRow rowOf(const MacEvent &event, bool longList)
{
    YearListRow row;
    row.id = event.id;
    row.title = event.name.isEmpty() ? event.venue : event.name;
    row.venue = event.name.isEmpty() ? QString() : event.venue;
    row.detail = event.date ? MacDateText::day(*event.date) : QString();
    // An all-time event sits under "Undated" even when it has a date, once
    // the list is long enough for sections; a short list stays flat, and
    // there it keeps its place by date.
    if (event.date && !(longList && event.allTime))
        row.date = *event.date;
    return row;
}

// The rows as they read, selection aside. Events compare by id alone, so a
// renamed or moved event needs its rows compared to be shown anew.
QList<YearListRow> rowsOf(const QList<MacEvent> &events)
{
    // The size of the whole list decides how each row treats its date, so growing past the limit
    // can change rows whose events did not change.
    const bool longList = events.size() >= YearGrouping::minimumSectionedCount;
    QList<YearListRow> rows;
    rows.reserve(events.size());
    for (const MacEvent &event : events)
        rows.append(rowOf(event, longList));
    return rows;
}
} // namespace

EventPickerCard::EventPickerCard(QWidget *parent)
    : CardFrame(14, parent)
{
    setObjectName(QStringLiteral("eventPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    m_intro = pageText(QString(), BrandFonts::archivo(14), BrandColor::muted());
    m_intro->setObjectName(QStringLiteral("pickerIntro"));
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    m_checking = pageText(QStringLiteral("Checking the archive's schedule for updates…"), BrandFonts::archivo(12),
                          BrandColor::muted());
    m_checking->setObjectName(QStringLiteral("pickerChecking"));
    column->addWidget(m_checking);

    m_failed = new QWidget;
    m_failed->setObjectName(QStringLiteral("pickerReadFailed"));
    auto *failedRow = new QHBoxLayout(m_failed);
    failedRow->setContentsMargins(0, 0, 0, 0);
    failedRow->setSpacing(10);
    QLabel *failedText = pageText(QStringLiteral("We couldn't check the archive's schedule for updates, so these are "
                                                 "the events saved on this computer."),
                                  BrandFonts::archivo(12), BrandColor::brandRed());
    failedText->setWordWrap(true);
    failedRow->addWidget(failedText, 1);
    auto *retry = new BrandButton(BrandButton::Style::Link, QStringLiteral("Try again"));
    retry->setObjectName(QStringLiteral("pickerRetry"));
    connect(retry, &QPushButton::clicked, this, &EventPickerCard::retryRequested);
    failedRow->addWidget(retry);
    column->addWidget(m_failed);

    auto *selectRow = new QHBoxLayout;
    selectRow->setSpacing(10);
    m_selectAll = new SelectButtons;
    m_selectAll->setObjectName(QStringLiteral("pickerSelectButtons"));
    // The ids are collected on the click, so they cover the events of the latest state.
    connect(m_selectAll, &SelectButtons::selectAllClicked, this, [this] {
        QStringList ids;
        for (const MacEvent &event : m_state.events)
            ids << event.id;
        emit pickAll(ids);
    });
    connect(m_selectAll, &SelectButtons::clearClicked, this, [this] {
        QStringList ids;
        for (const MacEvent &event : m_state.events)
            ids << event.id;
        emit clearPicks(ids);
    });
    selectRow->addWidget(m_selectAll);
    selectRow->addStretch();
    column->addLayout(selectRow);

    m_empty = pageText(QStringLiteral("This archive has no events to search yet."), BrandFonts::archivo(13),
                       BrandColor::muted());
    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    column->addWidget(m_empty);

    m_list = new YearGroupedList;
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setShowsSelection(true);
    // The card grows with the open sections at once, so the rows never
    // slide in under a card still its old height.
    m_list->setAnimated(false);
    // The list is as tall as its rows: the page is the one scroller.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Item views paint their background from the palette's Base colour, so it has to match the
    // card too.
    QPalette card = m_list->palette();
    card.setColor(QPalette::Base, BrandColor::card());
    card.setColor(QPalette::Window, BrandColor::card());
    m_list->setPalette(card);
    // Unlike the buttons for the whole list, these keep the ids handed over when the row was
    // built, and so act on that one section.
    m_list->setAccessory([this](const QString &, const QStringList &ids) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 0, 6);
        auto *buttons = new SelectButtons;
        buttons->setObjectName(QStringLiteral("yearSelectButtons"));
        buttons->setCount(int(ids.size()));
        connect(buttons, &SelectButtons::selectAllClicked, this, [this, ids] { emit pickAll(ids); });
        connect(buttons, &SelectButtons::clearClicked, this, [this, ids] { emit clearPicks(ids); });
        layout->addWidget(buttons);
        layout->addStretch();
        return row;
    });
    connect(m_list, &YearGroupedList::entryActivated, this, &EventPickerCard::pickToggled);
    // Both signals carry an index that `fitListHeight` doesn't need; Qt drops the extra argument.
    connect(m_list, &QTreeView::expanded, this, &EventPickerCard::fitListHeight);
    connect(m_list, &QTreeView::collapsed, this, &EventPickerCard::fitListHeight);
    column->addWidget(m_list);
    // Runs last because `setState` uses the widgets created above. The default state shows the
    // "Checking" line and hides the failure, the empty text and the list.
    setState({});
}

void EventPickerCard::setState(const State &state)
{
    QList<YearListRow> rows = rowsOf(state.events);
    // Must be compared before `m_state` is overwritten, or the rows would always look the same.
    const bool sameRows = rows == rowsOf(m_state.events);
    m_state = state;
    // The introduction depends on the years as well as the count: twelve events all from 2019
    // still get the wording for a flat list.
    const bool sectioned = EventPicks::usesYearGroups(state.events);
    m_intro->setText(EventPicks::introduction(sectioned));
    m_checking->setVisible(!state.recordChecked);
    m_failed->setVisible(state.recordChecked && state.recordFailed);
    m_selectAll->setCount(int(state.events.size()));
    // Waits for the check to end, so the card doesn't claim there are no events while it is still
    // running. After a failed check with no events, both this text and the failure line show.
    m_empty->setVisible(state.recordChecked && state.events.isEmpty());
    m_list->setVisible(!state.events.isEmpty());

    // New rows are set only when their content differs or the list has none yet. A change of picks
    // alone takes the other branch and leaves the rows in place.
    if (!sameRows || m_list->yearModel()->rows().isEmpty()) {
        for (YearListRow &row : rows)
            row.selected = state.picked.contains(row.id);
        m_list->setRows(std::move(rows));
    } else {
        // Both lists are needed: events that are no longer picked must be cleared as well. Picked
        // ids without an event in the list have no effect.
        QStringList on;
        QStringList off;
        for (const MacEvent &event : state.events)
            (state.picked.contains(event.id) ? on : off) << event.id;
        m_list->setSelected(on, true);
        m_list->setSelected(off, false);
    }
    // Counts from `m_state` each time it is called, so it follows the current picks. A section
    // with three ids, two of them picked, gets the pill "2 picked"; one with no picks gets no
    // pill.
    m_list->setBadge([this](const QString &sectionId) -> std::optional<YearPill> {
        int picked = 0;
        for (const QString &id : m_list->yearModel()->ids(sectionId))
            picked += m_state.picked.contains(id);
        if (picked == 0)
            return std::nullopt;
        return YearPill{EventPicks::pickedText(picked), QStringLiteral("checkmark.circle.fill"), BrandColor::brandGreen()};
    });
    fitListHeight();
}

void EventPickerCard::fitListHeight()
{
    m_list->setFixedHeight(m_list->contentHeight() + 2);
}
