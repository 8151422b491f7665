/*
 * Builds the match area card and keeps it in step with the area controller, which holds the state.
 * Buttons, sliders, the search field and strokes on the map call the controller; it answers with
 * its changed signal, and showState then rewrites the widgets from the controller's getters. The
 * camera takes a separate path: the controller's cameraFitted signal goes straight to the map. The
 * panels for the modes are all created up front and only shown or hidden afterwards, so showState
 * can use their widgets whatever the mode, but it must not run before they exist.
 */
#include "screens/event_editor/event_area_card.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/symbols.h"
#include "map/map_stroke.h"
#include "map/map_view.h"
#include "screens/event_editor/event_course_shelf_view.h"
#include "screens/event_editor/event_course_view.h"
#include "screens/event_editor/event_editor_text.h"
#include "screens/event_editor/event_info_note.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace EventAreaRules;
using AreaMode = EventAreaRules::AreaMode;
using DrawTool = EventAreaRules::DrawTool;

constexpr int kRadiusTenths = 10; // the radius slider counts tenths of a kilometre
// One slider step in feet: position 3 stands for 150 feet, and the full 500 feet take 10 steps.
constexpr int kCushionStepFeet = 50;
constexpr int kMapHeight = 220;

QLabel *areaText(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A QLabel left to itself guesses whether its text is rich text. Some of these texts are place
    // names from a search, so markup in them must show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QFont boldCaption()
{
    QFont font = BrandFonts::caption();
    font.setBold(true);
    return font;
}

QFont boldSubheadline()
{
    QFont font = BrandFonts::subheadline();
    font.setBold(true);
    return font;
}

// The smallest caption, under the map and a region's name.
QFont caption2(QFont::Weight weight = QFont::Normal)
{
    return BrandFonts::archivo(9, weight);
}

QColor quietText()
{
    return BrandColor::withOpacity(BrandColor::muted(), 0.7);
}

// A rounded paper surface: the region results sit on it.
void paintPaper(QWidget *widget, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColor::paper());
    painter.drawRoundedRect(QRectF(widget->rect()), radius, radius);
}

class PaperRowButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // QPushButton works out its hint from its own text and icon, which are unused here, so the
    // hint comes from the layout holding the labels. Without this the row would be sized as an
    // empty button.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override { paintPaper(this, 8); }
};

QWidget *progressRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new ActivitySpinner(14, BrandColor::muted(), row));
    line->addWidget(areaText(text, BrandFonts::caption(), quietText(), row));
    line->addStretch();
    return row;
}

// The green tick beside the area's label.
QLabel *chosenRow(QWidget *parent)
{
    SymbolLabel *row =
        symbolText(QStringLiteral("checkmark.circle.fill"), QString(), boldSubheadline(), BrandColor::ink(), parent);
    row->setSymbolColor(BrandColor::systemGreen());
    return row;
}

// Shows the draft's label only if the draft was made by the given kind of tool, so a drawn area
// does not appear as a chosen region. With no draft, or a draft without a label, the row is hidden
// and keeps its old text. Callers pass false for allowed to hide the row even though a matching
// draft exists.
void showChosen(QLabel *row, const std::optional<AreaPayload> &draft, const QString &kind, bool allowed = true)
{
    const bool shown = allowed && draft && draft->label && draft->kind == kind;
    row->setVisible(shown);
    if (shown)
        row->setText(*draft->label);
}

FillButton *tileButton(const QString &text, int minimumHeight, QWidget *parent)
{
    auto *button = new FillButton(text, parent);
    button->setFont(boldCaption());
    button->setCornerRadius(10);
    button->setMinimumHeight(minimumHeight);
    button->setColors(BrandColor::paper(), BrandColor::ink());
    return button;
}

void showSelected(FillButton *button, bool selected)
{
    button->setColors(selected ? BrandColor::brandBlue() : BrandColor::paper(),
                      selected ? BrandColor::card() : BrandColor::ink());
}

// Positions run from 0 to steps inclusive and are whole numbers; each caller does its own
// conversion to kilometres or feet.
QSlider *areaSlider(int steps, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, steps);
    QPalette palette = slider->palette();
    palette.setColor(QPalette::Highlight, BrandColor::brandBlue());
    slider->setPalette(palette);
    return slider;
}

} // namespace

// Keeps references to the area controller, so that must outlive the card. The order below matters:
// the panels come first, then the map and its stroke input, and the first showState last, because
// it dereferences widgets from all of them.
EventAreaCard::EventAreaCard(EventAreaController &area, EventCourse &course, MapTileSource *tiles, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
{
    setObjectName(QStringLiteral("matchArea"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(symbolText(QStringLiteral("camera.viewfinder"), EventEditorText::matchAreaTitle,
                                 BrandFonts::headline(), BrandColor::ink(), this));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    for (qsizetype i = 0; i < allAreaModes.size(); ++i) {
        const AreaMode mode = allAreaModes.at(i);
        FillButton *button = tileButton(areaModeTitle(mode), 40, this);
        button->setObjectName(QStringLiteral("areaMode"));
        button->setAccessibleName(areaModeTitle(mode));
        // The mode is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, mode] { m_area.selectAreaMode(mode); });
        // Two buttons to a row: index 3 lands in row 1, column 1.
        grid->addWidget(button, int(i / 2), int(i % 2));
        m_modeButtons.insert(mode, button);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    m_panels.insert(AreaMode::pin, buildPinPanel());
    m_panels.insert(AreaMode::venue, buildVenuePanel());
    m_panels.insert(AreaMode::region, buildRegionPanel());
    m_panels.insert(AreaMode::draw, buildDrawPanel());
    m_panels.insert(AreaMode::library, new EventCourseShelfPanel(m_area, this));
    m_panels.insert(AreaMode::gpx, new EventCourseFilePanel(course, this));
    // Walks the mode list and not the hash, whose iteration order is unspecified, so that the
    // panels enter the column in a fixed order. Only the current mode's panel is visible, so they
    // appear to share one place.
    for (AreaMode mode : allAreaModes)
        if (QWidget *panel = m_panels.value(mode))
            column->addWidget(panel);
    column->addWidget(new EventCourseWidthSection(m_area, this));

    m_map = new MapView(tiles, this);
    m_map->setObjectName(QStringLiteral("matchMap"));
    m_map->setCornerRadius(12);
    m_map->setFixedHeight(kMapHeight);
    m_stroke = new MapStrokeInput(m_map);
    connect(m_stroke, &MapStrokeInput::pointDrawn, &m_area, &EventAreaController::appendDrawPoint);
    connect(m_stroke, &MapStrokeInput::strokeEnded, &m_area, &EventAreaController::finishDrawing);
    // Fits signalled before this connection never reach the map, which is one reason showEvent
    // asks for another.
    connect(&m_area, &EventAreaController::cameraFitted, m_map, &MapView::setRegion);
    m_armedBadge = areaText(QString(), boldCaption(), BrandColor::card(), m_map);
    m_armedBadge->setObjectName(QStringLiteral("armedTool"));
    m_armedBadge->setAutoFillBackground(true);
    QPalette badge = m_armedBadge->palette();
    badge.setColor(QPalette::Window, BrandColor::brandRed());
    m_armedBadge->setPalette(badge);
    m_armedBadge->setContentsMargins(8, 4, 8, 4);
    // The badge is a child of the map outside any layout, so its position is set by hand here and
    // its size in showState.
    m_armedBadge->move(10, 10);
    column->addWidget(m_map);
    m_caption = areaText(QString(), caption2(), quietText(), this);
    m_caption->setObjectName(QStringLiteral("mapCaption"));
    // Takes back part of the column's spacing of 12, so the caption sits closer to the map than
    // the other sections do to each other.
    column->addSpacing(-6);
    column->addWidget(m_caption);

    connect(&m_area, &EventAreaController::changed, this, &EventAreaCard::showState);
    showState();
}

QWidget *EventAreaCard::buildPinPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addWidget(areaText(QStringLiteral("0.1"), BrandFonts::caption(), quietText(), panel));
    m_radius = areaSlider(50, panel); // 0.1 to 5.0 km
    // Raises the lower end from 0 to 1, since a radius of zero is not offered. It has to come
    // before the value is set and the signal is connected, so that building the panel does not
    // write to the controller.
    m_radius->setMinimum(1);
    m_radius->setObjectName(QStringLiteral("radius"));
    m_radius->setAccessibleName(EventEditorText::radiusLabel);
    // Rounds instead of truncating, because a product such as a radius times ten can fall just
    // under the whole number in floating point. A radius of 1.5 km gives position 15, and the
    // handler below turns 15 back into 1.5.
    m_radius->setValue(int(std::lround(m_area.radiusKm() * kRadiusTenths)));
    connect(m_radius, &QSlider::valueChanged, &m_area,
            [this](int tenths) { m_area.setRadiusKm(double(tenths) / kRadiusTenths); });
    row->addWidget(m_radius, 1);
    row->addWidget(areaText(QStringLiteral("5 km"), BrandFonts::caption(), quietText(), panel));
    column->addLayout(row);
    m_radiusText = areaText(QString(), BrandFonts::subheadline(), BrandColor::brandBlue(), panel);
    m_radiusText->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_radiusText);
    return panel;
}

// Holds two alternatives, a note for when there is no pin and a details block for when there is
// one; showState shows exactly one of them. Within the details, the progress row, the chosen label
// and the missing outline note follow the look-up's progress.
QWidget *EventAreaCard::buildVenuePanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_venueNoPin = new EventInfoNote(venueNoPinNote, panel);
    column->addWidget(m_venueNoPin);

    m_venueDetails = new QWidget(panel);
    auto *details = new QVBoxLayout(m_venueDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    m_outlineProgress = progressRow(outlineLookingUp, m_venueDetails);
    m_outlineProgress->setObjectName(QStringLiteral("outlineProgress"));
    details->addWidget(m_outlineProgress);
    m_venueChosen = chosenRow(m_venueDetails);
    details->addWidget(m_venueChosen);
    details->addWidget(areaText(cushionTitle, caption2(QFont::Bold), BrandColor::muted(), m_venueDetails));
    m_cushion = areaSlider(500 / kCushionStepFeet, m_venueDetails);
    m_cushion->setObjectName(QStringLiteral("cushion"));
    m_cushion->setAccessibleName(cushionTitle);
    m_cushion->setValue(int(std::lround(m_area.cushionFeet() / kCushionStepFeet)));
    // Connected after the starting value is set, so opening the card does not send a rounded
    // cushion back to the controller.
    connect(m_cushion, &QSlider::valueChanged, &m_area,
            [this](int steps) { m_area.setCushionFeet(double(steps * kCushionStepFeet)); });
    details->addWidget(m_cushion);
    m_cushionText = areaText(QString(), BrandFonts::caption(), BrandColor::brandBlue(), m_venueDetails);
    details->addWidget(m_cushionText);
    m_noOutlineNote = new EventInfoNote(noOutlineNote, m_venueDetails);
    m_noOutlineNote->setObjectName(QStringLiteral("noOutlineNote"));
    details->addWidget(m_noOutlineNote);
    column->addWidget(m_venueDetails);
    return panel;
}

QWidget *EventAreaCard::buildRegionPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_regionField = new QLineEdit(panel);
    m_regionField->setObjectName(QStringLiteral("regionQuery"));
    m_regionField->setPlaceholderText(regionPlaceholder);
    m_regionField->setAccessibleName(regionPlaceholder);
    // Listens to textEdited, which fires for the user's typing but not for setText. When showState
    // writes a chosen region's name into the field, that therefore does not come back as a new
    // query.
    connect(m_regionField, &QLineEdit::textEdited, &m_area, &EventAreaController::setRegionQuery);
    // Return in the field is its search, never the editor's save.
    m_regionField->installEventFilter(this);
    m_regionSearch = new FillButton(regionSearchButton, panel);
    m_regionSearch->setObjectName(QStringLiteral("regionSearch"));
    m_regionSearch->setFont(boldCaption());
    m_regionSearch->setCornerRadius(10);
    connect(m_regionSearch, &QPushButton::clicked, &m_area, &EventAreaController::runRegionSearch);
    row->addWidget(m_regionField, 1);
    row->addWidget(m_regionSearch);
    column->addLayout(row);
    m_regionProgress = progressRow(regionSearching, panel);
    column->addWidget(m_regionProgress);
    m_regionNothing = new EventInfoNote(regionNothingNote, panel);
    m_regionNothing->setObjectName(QStringLiteral("regionNothing"));
    column->addWidget(m_regionNothing);
    // Rows are keyed by the place id as text and built on demand by buildRegionRow. The second
    // callback is empty because a row's content is fully written when it is built.
    m_regionResults = new KeyedRowList({[this](const QString &id) { return buildRegionRow(id); },
                                        [](QWidget *, const QString &) {}},
                                       8, panel);
    m_regionResults->setObjectName(QStringLiteral("regionResults"));
    column->addWidget(m_regionResults);
    m_regionChosen = chosenRow(panel);
    m_regionChosen->setObjectName(QStringLiteral("regionChosen"));
    column->addWidget(m_regionChosen);
    return panel;
}

// The id must belong to one of the controller's current results, because the search result is
// dereferenced without a fallback. showState meets this by passing on ids it has just read from
// that same list.
QWidget *EventAreaCard::buildRegionRow(const QString &id)
{
    const QList<PlaceHit> &results = m_area.regionResults();
    const auto hit = std::find_if(results.begin(), results.end(),
                                  [&](const PlaceHit &result) { return result.id.toString() == id; });
    // A copy, not a reference: choosing a region clears the controller's result list, and the
    // click handler still needs the name and coordinates while that happens.
    const PlaceHit region = *hit;
    auto *row = new PaperRowButton(m_regionResults);
    row->setObjectName(QStringLiteral("regionResult"));
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(region.name);
    auto *text = new QVBoxLayout(row);
    text->setContentsMargins(10, 10, 10, 10);
    text->setSpacing(2);
    text->addWidget(areaText(region.name, boldSubheadline(), BrandColor::ink(), row));
    if (!region.detail.isEmpty())
        text->addWidget(areaText(region.detail, caption2(), quietText(), row));
    connect(row, &QPushButton::clicked, &m_area, [this, region] { m_area.chooseRegion(region); });
    return row;
}

QWidget *EventAreaCard::buildDrawPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_drawArea = tileButton(drawAreaButton, 38, panel);
    m_drawArea->setObjectName(QStringLiteral("drawArea"));
    // Pressing the button of a tool that is already armed does not switch it off; it drops the
    // points so far and starts over. Finishing a stroke, clearing, or selecting a mode disarms it.
    connect(m_drawArea, &QPushButton::clicked, &m_area, [this] { m_area.setDrawTool(DrawTool::shape); });
    m_drawRoute = tileButton(drawRouteButton, 38, panel);
    m_drawRoute->setObjectName(QStringLiteral("drawRoute"));
    connect(m_drawRoute, &QPushButton::clicked, &m_area, [this] { m_area.setDrawTool(DrawTool::line); });
    FillButton *clear = tileButton(clearButton, 38, panel);
    clear->setObjectName(QStringLiteral("clearDrawing"));
    connect(clear, &QPushButton::clicked, &m_area, &EventAreaController::clearDrawing);
    row->addWidget(m_drawArea, 1);
    row->addWidget(m_drawRoute, 1);
    row->addWidget(clear, 1);
    column->addLayout(row);
    column->addWidget(new EventInfoNote(drawPanelNote, panel));
    m_drawnRow = chosenRow(panel);
    m_drawnRow->setObjectName(QStringLiteral("drawnArea"));
    column->addWidget(m_drawnRow);
    return panel;
}

// Hides the buttons of modes that are not listed. The others keep the grid cells they were given
// in the constructor, and the current mode and its panel are left as they are.
void EventAreaCard::setOfferedModes(const QList<AreaMode> &modes)
{
    for (auto it = m_modeButtons.begin(); it != m_modeButtons.end(); ++it)
        it.value()->setVisible(modes.contains(it.key()));
}

// Handles Return and the keypad's Enter in the region field. Both are consumed even when the
// controller declines the search, for instance because the query is too short, so the key press
// never travels on to the surrounding editor. Other keys and other objects go to the base class.
bool EventAreaCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_regionField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_area.runRegionSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EventAreaCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asks for the fit again, because the controller may have settled on an area while the card
    // was hidden or before it was connected. If there is nothing to fit, the map is left alone.
    m_area.fitCamera();
}

void EventAreaCard::showDrawTool(FillButton *button, DrawTool tool)
{
    showSelected(button, m_area.drawTool() == tool);
}

// Runs on each changed signal, even for a single typed letter, so it must only read from the
// controller: a call here that made it emit changed would re-enter this method. Costlier or
// disruptive updates are guarded by a comparison first.
void EventAreaCard::showState()
{
    const AreaMode mode = m_area.mode();
    for (auto it = m_modeButtons.begin(); it != m_modeButtons.end(); ++it)
        showSelected(it.value(), it.key() == mode);
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        it.value()->setVisible(it.key() == mode);

    m_radiusText->setText(EventEditorText::radiusText(m_area.radiusKm()));

    const bool hasPin = m_area.pin().has_value();
    m_venueNoPin->setVisible(!hasPin);
    m_venueDetails->setVisible(hasPin);
    m_outlineProgress->setVisible(m_area.isOutlineLookupRunning());
    // While a look-up runs, an earlier venue draft may still be there; its label stays hidden so
    // that it does not stand beside the spinner as if it were the answer.
    showChosen(m_venueChosen, m_area.draft(), QStringLiteral("venue"), !m_area.isOutlineLookupRunning());
    m_cushionText->setText(cushionText(m_area.cushionFeet()));
    // Needs both flags, since an outline that has not been looked up yet also counts as not found.
    m_noOutlineNote->setVisible(m_area.outlineChecked() && !m_area.outlineFound());

    // While the user types, the two texts already agree and the field is left alone; setting it
    // again would move the cursor to the end. They differ after the controller changed the query
    // itself, as when a region is chosen.
    if (m_regionField->text() != m_area.regionQuery())
        m_regionField->setText(m_area.regionQuery());
    const bool searchable = m_area.canSearchRegions();
    m_regionSearch->setEnabled(searchable);
    m_regionSearch->setColors(searchable ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::brandBlue(), 0.4),
                              BrandColor::card());
    m_regionProgress->setVisible(m_area.isRegionSearching());
    // An empty list alone is not enough: it is also empty before the first search and after a
    // region was picked, when regionSearched is false.
    m_regionNothing->setVisible(!m_area.isRegionSearching() && m_area.regionSearched()
                                && m_area.regionResults().isEmpty());
    QStringList ids;
    for (const PlaceHit &region : m_area.regionResults())
        ids.append(region.id.toString());
    m_regionResults->setIds(ids);
    showChosen(m_regionChosen, m_area.draft(), QStringLiteral("region"));

    showDrawTool(m_drawArea, DrawTool::shape);
    showDrawTool(m_drawRoute, DrawTool::line);
    showChosen(m_drawnRow, m_area.draft(), QStringLiteral("draw"));

    const bool armed = m_area.drawTool() != DrawTool::off;
    // The two should be opposites, so equality means the map is out of date. With a tool just
    // armed and the map still interactive, both are true and the map is switched to not
    // interactive, which leaves the drag free for drawing.
    if (m_map->isInteractive() == armed)
        m_map->setInteractive(!armed);
    m_stroke->setArmed(armed);
    m_armedBadge->setText(armedToolText(m_area.drawTool()));
    // Must follow the new text, as no layout resizes the badge.
    m_armedBadge->adjustSize();
    m_armedBadge->setVisible(armed);
    const MapOverlays overlays = m_area.mapOverlays();
    // Skips the map update when nothing drawn on it has changed, for example while a region name
    // is being typed.
    if (m_map->overlays() != overlays)
        m_map->setOverlays(overlays);
    m_caption->setText(m_area.mapCaption());
}
