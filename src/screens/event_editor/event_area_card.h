#pragma once

#include "screens/event_editor/event_area_controller.h"

#include <QHash>
#include <QWidget>

class EventCourse;
class FillButton;
class KeyedRowList;
class MapStrokeInput;
class MapTileSource;
class MapView;
class QLabel;
class QLineEdit;
class QSlider;

// The "Match Area" card of the event editor: the mode buttons, the current
// mode's panel (Pin Drop's radius, the venue's outline and cushion, the
// region search, the drawing tools, the course file), a route's
// counting-zone width section, and the map with its caption. While a
// drawing tool is armed the map stops panning, shows a cross-hair and a
// badge naming the tool, and a press, drag and release on it draws. Return
// in the region field searches.
class EventAreaCard : public QWidget {
    Q_OBJECT
public:
    // Takes `tiles` for its map; `course` reads course files into `area`.
    EventAreaCard(EventAreaController &area, EventCourse &course, MapTileSource *tiles, QWidget *parent = nullptr);

    MapView *map() const { return m_map; }
    // The mode buttons shown, in order.
    void setOfferedModes(const QList<EventAreaRules::AreaMode> &modes);
    void showState();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPinPanel();
    QWidget *buildVenuePanel();
    QWidget *buildRegionPanel();
    QWidget *buildDrawPanel();
    QWidget *buildRegionRow(const QString &id);
    void showDrawTool(FillButton *button, EventAreaRules::DrawTool tool);

    EventAreaController &m_area;
    QHash<EventAreaRules::AreaMode, FillButton *> m_modeButtons;
    QHash<EventAreaRules::AreaMode, QWidget *> m_panels;
    QSlider *m_radius = nullptr;
    QLabel *m_radiusText = nullptr;
    QWidget *m_venueNoPin = nullptr;
    QWidget *m_venueDetails = nullptr;
    QWidget *m_outlineProgress = nullptr;
    QLabel *m_venueChosen = nullptr;
    QSlider *m_cushion = nullptr;
    QLabel *m_cushionText = nullptr;
    QWidget *m_noOutlineNote = nullptr;
    QLineEdit *m_regionField = nullptr;
    FillButton *m_regionSearch = nullptr;
    QWidget *m_regionProgress = nullptr;
    QWidget *m_regionNothing = nullptr;
    KeyedRowList *m_regionResults = nullptr;
    QLabel *m_regionChosen = nullptr;
    FillButton *m_drawArea = nullptr;
    FillButton *m_drawRoute = nullptr;
    QLabel *m_drawnRow = nullptr;
    MapView *m_map = nullptr;
    MapStrokeInput *m_stroke = nullptr;
    QLabel *m_armedBadge = nullptr;
    QLabel *m_caption = nullptr;
};
