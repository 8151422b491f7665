#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class BetaRowDelegate;

// A list of painted rows whose buttons the delegate lays out, made to act
// like real buttons. The mouse presses one with a press and a release on the
// same button. The keyboard focus moves through the current row's buttons
// (Tab and Shift+Tab, then on out of the list; Left and Right), Up and Down
// change the row, and Space or Return presses the focused button.
class BetaRowList : public QListView {
    Q_OBJECT
public:
    // Shows `model` through `delegate`, which the list takes.
    BetaRowList(BetaRowDelegate *delegate, QAbstractItemModel &model, QWidget *parent = nullptr);

    // The row's button that holds the keyboard focus; -1 for every row but
    // the current one, and while the list hasn't the focus.
    int focusedButton(const QModelIndex &index) const;

Q_SIGNALS:
    // Button `button` of the row keyed `key` was pressed.
    void buttonPressed(const QString &key, int button);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The buttons the row offers, in order.
    QList<int> buttonsOf(const QModelIndex &index) const;
    // The row's offered button nearest to `wanted`; -1 when it offers none.
    int offeredButton(const QModelIndex &index, int wanted) const;
    // The button under `point` of the row there; -1 when none.
    int buttonAt(const QModelIndex &index, const QPoint &point) const;
    // Moves the focus to the row's next or previous button; false past the ends.
    bool stepButton(int direction);
    void press(const QModelIndex &index, int button);

    BetaRowDelegate *m_delegate;
    int m_focusedButton = 0;
    QPersistentModelIndex m_pressedRow;
    int m_pressedButton = -1;
};
