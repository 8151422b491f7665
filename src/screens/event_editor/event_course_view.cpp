/*
 * Holds two panels over state kept elsewhere: one picks a course file or takes a dropped one and
 * hands its path to EventCourse, the other shows the width choices and removable pieces of the
 * route held by EventAreaController. Neither keeps a copy of that state. User actions go out as
 * calls on the course or the area controller, and the changed signal of each brings its panel back
 * to showState(), which rewrites what is shown. Each constructor calls showState() once itself,
 * after its widgets exist, since that method writes to them.
 */
#include "screens/event_editor/event_course_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/symbols.h"
#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_course.h"
#include "screens/event_editor/event_course_text.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

using namespace EventCourseText;

QLabel *courseText(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // a course's label holds the file's name
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Caption2 type, as the match area's other small titles and hints.
QFont courseCaption2(QFont::Weight weight = QFont::Normal)
{
    return BrandFonts::archivo(9, weight);
}

// The one local file a drag carries, if it carries exactly one.
std::optional<QString> droppedCourseFile(const QMimeData *data)
{
    // The order matters: first() may be called only once the list is known to hold one URL. A web
    // link or several files give none, and the file's extension is not looked at.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return std::nullopt;
    return data->urls().first().toLocalFile();
}

// A piece row's id: its position and label, so a removal rebuilds the rows after it.
QString pieceId(qsizetype position, const QString &label)
{
    // With 0:Start and 1:Finish, removing the first piece leaves 0:Finish, a new id, so that row
    // is built again with position 0.
    return QString::number(position) + u':' + label;
}

} // namespace

EventCourseFilePanel::EventCourseFilePanel(EventCourse &course, QWidget *parent)
    : QWidget(parent)
    , m_course(course)
{
    setObjectName(QStringLiteral("courseFilePanel"));
    // Without this Qt sends the panel no drag or drop events.
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_choose = new FillButton(chooseFileButton, this);
    m_choose->setObjectName(QStringLiteral("chooseCourseFile"));
    m_choose->setLeadingSymbol(QStringLiteral("doc.badge.plus"));
    m_choose->setColors(BrandColor::card(), BrandColor::brandBlue());
    m_choose->setOutline(BrandColor::brandBlue());
    m_choose->setCornerRadius(10);
    m_choose->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    connect(m_choose, &QPushButton::clicked, this, &EventCourseFilePanel::chooseFile);
    column->addWidget(m_choose);
    column->addWidget(courseText(fileHint, courseCaption2(), BrandColor::withOpacity(BrandColor::muted(), 0.6), this));

    m_readingRow = new QWidget(this);
    auto *reading = new QHBoxLayout(m_readingRow);
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(6);
    reading->addWidget(new ActivitySpinner(12, BrandColor::muted(), m_readingRow));
    reading->addWidget(courseText(readingText, BrandFonts::caption(), BrandColor::muted(), m_readingRow), 1);
    column->addWidget(m_readingRow);

    m_problem = courseText(QString(), BrandFonts::caption(), BrandColor::brandRed(), this);
    m_problem->setObjectName(QStringLiteral("courseProblem"));
    column->addWidget(m_problem);

    connect(&m_course, &EventCourse::changed, this, &EventCourseFilePanel::showState);
    showState();
}

void EventCourseFilePanel::chooseFile()
{
    auto *dialog = new QFileDialog(window(), fileDialogTitle);
    dialog->setObjectName(QStringLiteral("courseFileDialog"));
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(fileFilters);
    // fileSelected comes only when a file is accepted, so a cancelled dialog leaves the course as
    // it was.
    connect(dialog, &QFileDialog::fileSelected, this, &EventCourseFilePanel::import);
    dialog->open();
}

void EventCourseFilePanel::import(const QString &path)
{
    // The callback is empty because the outcome is read from the course in showState(), not from
    // the task.
    QCoro::connect(m_course.importFile(path), this, [] {});
}

void EventCourseFilePanel::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepting here is what lets Qt deliver the drop; a drag left unaccepted is refused.
    if (droppedCourseFile(event->mimeData()))
        event->acceptProposedAction();
}

void EventCourseFilePanel::dropEvent(QDropEvent *event)
{
    const std::optional<QString> file = droppedCourseFile(event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    import(*file);
}

void EventCourseFilePanel::showState()
{
    m_choose->setBusy(m_course.isReading());
    m_readingRow->setVisible(m_course.isReading());
    m_problem->setText(m_course.problem().value_or(QString()));
    // Hidden without a problem, since an empty label would still take a place and its spacing in
    // the column.
    m_problem->setVisible(m_course.problem().has_value());
}

EventCourseWidthSection::EventCourseWidthSection(EventAreaController &area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("courseWidthSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The label holds the file's name, however long: it wraps beside its mark.
    m_labelRow = new QWidget(this);
    auto *labelRow = new QHBoxLayout(m_labelRow);
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->setSpacing(6);
    // Aligned to the top so that the mark stays beside the first line when a long label wraps.
    labelRow->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, BrandColor::systemGreen(), m_labelRow),
                        0, Qt::AlignTop);
    QFont labelFont = BrandFonts::subheadline();
    labelFont.setBold(true);
    m_label = courseText(QString(), labelFont, BrandColor::ink(), m_labelRow);
    m_label->setObjectName(QStringLiteral("courseLabel"));
    labelRow->addWidget(m_label, 1);
    column->addWidget(m_labelRow);
    m_daysNote = courseText(QString(), BrandFonts::caption(), BrandColor::fromHex(u"5D6F84"), this);
    m_daysNote->setObjectName(QStringLiteral("courseDaysNote"));
    column->addWidget(m_daysNote);
    column->addWidget(courseText(widthTitle, courseCaption2(QFont::Bold), BrandColor::muted(), this));

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    // A button group is exclusive by default, so checking one width unchecks the last. The ids are
    // indexes into widthOptions, which lets a click go straight to setWidthChoice().
    m_widths = new QButtonGroup(this);
    for (qsizetype choice = 0; choice < widthOptions.size(); ++choice) {
        auto *segment = new FillButton(widthOptions.at(choice).segment, this);
        segment->setObjectName(QStringLiteral("courseWidth"));
        segment->setCheckable(true);
        segment->setCornerRadius(8);
        segment->setAccessibleDescription(widthPickerLabel);
        m_widths->addButton(segment, int(choice));
        segments->addWidget(segment, 1);
    }
    // idClicked follows clicks and not setChecked(), so showState() can check a button without
    // setting the width again.
    connect(m_widths, &QButtonGroup::idClicked, &m_area, &EventAreaController::setWidthChoice);
    column->addLayout(segments);

    m_description = courseText(QString(), BrandFonts::caption(), BrandColor::brandBlue(), this);
    m_description->setObjectName(QStringLiteral("courseWidthDescription"));
    column->addWidget(m_description);

    // A row's id holds all it shows, so a kept row needs no update.
    m_pieces = new KeyedRowList(
        {[this](const QString &id) { return buildPieceRow(id); }, [](QWidget *, const QString &) {}}, 0, this);
    m_pieces->setObjectName(QStringLiteral("coursePieces"));
    column->addWidget(m_pieces);

    connect(&m_area, &EventAreaController::changed, this, &EventCourseWidthSection::showState);
    showState();
}

QWidget *EventCourseWidthSection::buildPieceRow(const QString &id)
{
    // The id is cut at its first colon alone: 1:Finish: Pier 4 gives position 1 and the label
    // Finish: Pier 4.
    const int position = id.section(u':', 0, 0).toInt();
    const QString label = id.section(u':', 1);
    auto *row = new QWidget(m_pieces);
    row->setObjectName(QStringLiteral("coursePiece"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(6);
    line->addWidget(new SymbolView(QStringLiteral("circle.dashed"), 12, BrandColor::brandGreen(), row));
    line->addWidget(courseText(label, BrandFonts::caption(), BrandColor::ink(), row), 1);
    auto *remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("removeCoursePiece"));
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), BrandColor::withOpacity(BrandColor::muted(), 0.5)));
    remove->setIconSize(QSize(12, 12));
    remove->setAccessibleName(removePieceLabel(label));
    remove->setToolTip(removePieceLabel(label));
    // The captured position stays right for the life of the row: a piece that moves up gets
    // another id, and so a new row with its new position.
    connect(remove, &QToolButton::clicked, &m_area, [this, position] { m_area.removeAreaPiece(position); });
    line->addWidget(remove);
    return row;
}

void EventCourseWidthSection::showState()
{
    const std::optional<AreaPayload> &area = m_area.draft();
    // The rest is refreshed even while the section is hidden, so it is up to date when a route
    // appears.
    setVisible(area && area->kind == u"route");
    m_label->setText(m_area.courseLabel().value_or(QString()));
    m_labelRow->setVisible(m_area.courseLabel().has_value());
    m_daysNote->setText(m_area.courseDaysNote().value_or(QString()));
    m_daysNote->setVisible(m_area.courseDaysNote().has_value());
    const int choice = m_area.widthChoice();
    // The choice has to be an index into widthOptions, since button() gives null for an id that
    // was not added.
    m_widths->button(choice)->setChecked(true);
    // Colored after the new check is set, so the segment that lost it is restyled as unchecked in
    // the same pass.
    for (QAbstractButton *segment : m_widths->buttons()) {
        // The cast holds because the constructor puts only FillButtons into the group.
        auto *fill = static_cast<FillButton *>(segment);
        fill->setColors(segment->isChecked() ? BrandColor::brandBlue() : BrandColor::paper(),
                        segment->isChecked() ? BrandColor::card() : BrandColor::ink());
    }
    m_description->setText(widthOptions.at(choice).description);
    QStringList ids;
    // Without pieces the id list stays empty and no row is listed. Two unlabeled pieces become
    // 0:Area and 1:Area, told apart by position.
    if (area && area->pieces) {
        for (qsizetype i = 0; i < area->pieces->size(); ++i)
            ids.append(pieceId(i, area->pieces->at(i).label.value_or(pieceFallbackLabel)));
    }
    m_pieces->setIds(ids);
}
