/*
 * Shows the race shelf as a combo box of courses with the held races of the picked one beneath it.
 * Two signals drive it: the shelf's changed refills the rows through showShelf(), and the area
 * controller's changed moves the selection and the race list through showPick(). A pick runs the
 * other way, from the combo box through pickRow() to the area controller, whose draft and races
 * the panel reads back on the next changed. The panel keeps no pick of its own and does not start
 * the fetch.
 */
#include "screens/event_editor/event_course_shelf_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/keyed_row_list.h"
#include "kit/symbols.h"
#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_course_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

using namespace EventCourseText;

constexpr int courseIdRole = Qt::UserRole + 1;

QLabel *shelfText(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // courses and notes come from the shelf
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A held-race row's id: its position (two races may read alike) and all it shows.
QString heldRaceId(qsizetype position, const HeldRace &race)
{
    // The first colon ends the position, and buildRaceRow() cuts the id there to get the text
    // back: 0:2024-11-03 · 2023 shows as 2024-11-03 · 2023.
    return QString::number(position) + u':' + heldRaceText(race);
}

QString pickerStyle(const QColor &text)
{
    // The zero-width drop-down hides the style's own arrow, and the right padding leaves room for
    // the chevron laid over it. HexArgb keeps the border's alpha, which a plain name() would drop.
    return QStringLiteral("QComboBox#courseShelfPicker { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 10px; padding: 12px; padding-right: 32px; }"
                          "QComboBox#courseShelfPicker::drop-down { border: none; width: 0; }")
        .arg(BrandColor::card().name(), text.name(), BrandColor::withOpacity(BrandColor::muted(), 0.3).name(QColor::HexArgb));
}

} // namespace

EventCourseShelfPanel::EventCourseShelfPanel(EventAreaController &area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("courseShelfPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Bold caption2, as the mode panels' titles.
    column->addWidget(shelfText(shelfTitle, BrandFonts::archivo(9, QFont::Bold), BrandColor::muted(), this));

    m_loadingRow = new QWidget(this);
    m_loadingRow->setObjectName(QStringLiteral("courseShelfLoading"));
    auto *loading = new QHBoxLayout(m_loadingRow);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(6);
    const QColor loadingColor = BrandColor::withOpacity(BrandColor::muted(), 0.7);
    loading->addWidget(new ActivitySpinner(12, loadingColor, m_loadingRow));
    loading->addWidget(shelfText(shelfLoadingText, BrandFonts::caption(), loadingColor, m_loadingRow), 1);
    column->addWidget(m_loadingRow);

    m_failed = shelfText(shelfFailedText, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.8), this);
    m_failed->setObjectName(QStringLiteral("courseShelfFailed"));
    column->addWidget(m_failed);

    // The courses, keyed by id, in shelf order.
    m_model = new QStandardItemModel(this);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("courseShelfPicker"));
    m_picker->setModel(m_model);
    m_picker->setPlaceholderText(shelfPrompt);
    m_picker->setAccessibleName(shelfPickerLabel);
    m_picker->setFont(BrandFonts::subheadline());
    // The size hint follows the 12 characters set below, so a long course title does not widen the
    // picker.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(12);
    // The chevron is the menu's own mark; clicks go through it to the menu.
    auto *pickerRow = new QHBoxLayout(m_picker);
    pickerRow->setContentsMargins(0, 0, 12, 0);
    pickerRow->addStretch(1);
    auto *chevron = new SymbolView(QStringLiteral("chevron.down"), 12, BrandColor::muted(), m_picker);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    pickerRow->addWidget(chevron);
    // activated comes only from a user's choice, so the setCurrentIndex() in showPick() does not
    // loop back into pickRow().
    connect(m_picker, &QComboBox::activated, this, &EventCourseShelfPanel::pickRow);
    column->addWidget(m_picker);

    // A row's id holds all it shows, so a kept row needs no update.
    m_races = new KeyedRowList(
        {[this](const QString &id) { return buildRaceRow(id); }, [](QWidget *, const QString &) {}}, 0, this);
    m_races->setObjectName(QStringLiteral("courseShelfRaces"));
    column->addWidget(m_races);

    connect(&m_area.courseShelf(), &EventCourseShelf::changed, this, &EventCourseShelfPanel::showShelf);
    connect(&m_area, &EventAreaController::changed, this, &EventCourseShelfPanel::showPick);
    // The fetch may have finished before the panel was built, so the first state is read here and
    // not awaited from a signal.
    showShelf();
}

void EventCourseShelfPanel::showShelf()
{
    const EventCourseShelf &shelf = m_area.courseShelf();
    const bool loaded = shelf.isLoaded();
    const bool empty = shelf.courses().isEmpty();
    // Exactly one of the three shows: the progress row before the fetch ends, then the failure
    // text for an empty list or the picker for a filled one.
    m_loadingRow->setVisible(!loaded);
    m_failed->setVisible(loaded && empty);
    m_picker->setVisible(loaded && !empty);
    m_model->clear();
    for (const ShelfCourse &course : shelf.courses()) {
        auto *item = new QStandardItem(shelfCourseTitle(course));
        item->setData(course.id, courseIdRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // Clearing the model also lost the combo box's selection, so the pick is looked up again among
    // the new rows.
    showPick();
}

void EventCourseShelfPanel::showPick()
{
    const std::optional<AreaPayload> &area = m_area.draft();
    const QString pickedId = area && area->routeId ? *area->routeId : QString();
    // An area without a route id, or with one the shelf does not hold, gives no match, and row -1
    // brings back the prompt.
    const QModelIndexList match =
        pickedId.isEmpty() ? QModelIndexList()
                           : m_model->match(m_model->index(0, 0), courseIdRole, pickedId, 1, Qt::MatchExactly);
    m_picker->setCurrentIndex(match.isEmpty() ? -1 : match.first().row());
    // The prompt is gray, a picked course black; restyled only when that changes.
    const QString style = pickerStyle(match.isEmpty() ? BrandColor::muted() : BrandColor::ink());
    if (m_picker->styleSheet() != style)
        m_picker->setStyleSheet(style);
    QStringList ids;
    // With no matched course the id list stays empty, so no race is listed.
    if (!match.isEmpty()) {
        for (qsizetype i = 0; i < m_area.courseRaces().size(); ++i)
            ids.append(heldRaceId(i, m_area.courseRaces().at(i)));
    }
    m_races->setIds(ids);
}

void EventCourseShelfPanel::pickRow(int row)
{
    const QString id = m_model->index(row, 0).data(courseIdRole).toString();
    if (const std::optional<ShelfCourse> course = m_area.courseShelf().course(id))
        m_area.pickCourse(*course);
}

QWidget *EventCourseShelfPanel::buildRaceRow(const QString &id)
{
    // Everything after the first colon is taken, so a note with a colon stays whole: 1:2024-11-03
    // · Start 9:00 gives 2024-11-03 · Start 9:00.
    auto *row = shelfText(id.section(u':', 1), BrandFonts::caption(), BrandColor::ink(), m_races);
    row->setObjectName(QStringLiteral("courseShelfRace"));
    row->setContentsMargins(0, 2, 0, 2);
    return row;
}
