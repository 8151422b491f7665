#pragma once

#include "model/archive_event.h"

#include <QWidget>

#include <functional>

class FillButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSlider;

// The "Edit Event" sheet: the name, venue, date, all-time flag and search
// radius of one archive event. It stores nothing: "Save Changes" hands the
// edited event to `saved` and the sheet closes; "Cancel" and the frame's
// close button leave it untouched. The fields are seeded once, when the
// sheet is built.
class ArchiveEventEditView : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveEventEditView(const ArchiveEvent &archiveEvent, QWidget *parent = nullptr);

    // Opens the sheet over the parent's window; `onSave` runs before it closes.
    static void present(QWidget *parent, const ArchiveEvent &archiveEvent,
                        std::function<void(const ArchiveEvent &)> onSave);

    // The event as "Save Changes" would hand it over now.
    ArchiveEvent editedEvent() const;

Q_SIGNALS:
    void saved(const ArchiveEvent &event);
    void cancelled();

private:
    void showRadius();

    ArchiveEvent m_event;
    QLineEdit *m_name;
    QLineEdit *m_venue;
    QCheckBox *m_allTime;
    QWidget *m_dateRow;
    QDateEdit *m_date;
    QLabel *m_radiusLabel;
    QSlider *m_radius;
    bool m_dateMoved = false;
    bool m_radiusMoved = false;
    FillButton *m_save;
};
