#pragma once

#include "kit/card_frame.h"
#include "model/mac_event.h"

#include <QSet>
#include <QStringList>

class QLabel;
class QPushButton;
class SelectButtons;
class YearGroupedList;

// The archive's events to pick from: a flat list, or for long lists over
// several years collapsible year sections ("Undated" last), with "Select all"
// and "Clear" for everything and for each open year. Shows what the screen
// hands it; picks go back as signals.
class EventPickerCard : public CardFrame {
    Q_OBJECT
public:
    struct State {
        QList<MacEvent> events;
        QSet<QString> picked;
        bool recordChecked = false;
        // The archive's live schedule could not be read: the events shown
        // are the ones this computer had.
        bool recordFailed = false;
    };

    explicit EventPickerCard(QWidget *parent = nullptr);

    void setState(const State &state);
    YearGroupedList *list() const { return m_list; }

signals:
    void pickToggled(const QString &eventId);
    void pickAll(const QStringList &eventIds);
    void clearPicks(const QStringList &eventIds);
    void retryRequested();

private:
    void fitListHeight();

    State m_state;
    QLabel *m_intro = nullptr;
    QLabel *m_checking = nullptr;
    QWidget *m_failed = nullptr;
    SelectButtons *m_selectAll = nullptr;
    QLabel *m_empty = nullptr;
    YearGroupedList *m_list = nullptr;
};
