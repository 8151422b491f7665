#pragma once

#include "screens/social/person_row_delegate.h"

#include <QListView>
#include <QPersistentModelIndex>

#include <optional>

class PersonListModel;

// One of the friends screen's lists of people whose rows carry buttons of
// their own (see PersonRowDelegate). A click on a button presses it; from the
// keyboard, Tab into the list reaches the current row's first button, Tab,
// Shift+Tab and the left and right arrows move between that row's buttons
// (Tab past the last one leaves the list), up and down change the row and
// keep the button, and Space or Return presses the button that has the
// focus.
class PersonListView : public QListView {
    Q_OBJECT
public:
    PersonListView(PersonListModel *model, PersonRowDelegate *delegate, QWidget *parent = nullptr);

    PersonListModel *personModel() const { return m_model; }
    // The box of that button in the row, in the viewport; empty when the
    // list's rows don't carry it.
    QRect controlRect(const QModelIndex &index, PersonControl control) const;
    // What the rows draw: the button keyboard focus is on, the one held down.
    std::optional<PersonControl> focusedControl(const QModelIndex &index) const;
    std::optional<PersonControl> pressedControl(const QModelIndex &index) const;

Q_SIGNALS:
    void controlPressed(const QModelIndex &index, PersonControl control);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    const QList<PersonControl> &controls() const { return m_delegate->controls(); }
    // The button under a point of the viewport, and its row.
    std::optional<std::pair<QModelIndex, PersonControl>> controlAt(const QPoint &at) const;
    // Moves keyboard focus to the button `step` places on; false when that
    // leaves the row.
    bool stepFocus(int step);
    void setFocusedSlot(int slot);
    void updateRow(const QModelIndex &index);

    PersonListModel *m_model;
    PersonRowDelegate *m_delegate;
    int m_focusedSlot = -1; // the current row's button with keyboard focus; -1 for none
    QPersistentModelIndex m_pressedRow;
    std::optional<PersonControl> m_pressed;
    // The current row while the model is reset.
    QString m_currentUid;
    int m_currentRow = -1;
};
