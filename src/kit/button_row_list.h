#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

// The painter of a `ButtonRowList`'s rows, which lays out the buttons each row
// carries. A button is known by its place in the row's list of boxes.
class ButtonRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The boxes of a row's buttons, in button order; an invalid box is a
    // button this row doesn't offer.
    virtual QList<QRect> buttons(const QRect &row, const QModelIndex &index) const = 0;
    // What the button says when the mouse rests on it; empty for nothing.
    virtual QString buttonToolTip(const QModelIndex &index, int button) const;
};

// A list of painted rows whose buttons act like real buttons. The mouse
// presses one with a press and a release on the same button. From the
// keyboard, Tab into the list reaches the current row's first button (Shift+Tab
// its last); Tab, Shift+Tab and the left and right arrows move along that
// row's buttons, Tab past the last one leaves the list; up and down change the
// row and keep the button; Space or Return presses the focused button. The
// delegate draws what the list tells it: the focused and the held-down button.
class ButtonRowList : public QListView {
    Q_OBJECT
public:
    // Shows `model` through `delegate`, which the list takes.
    ButtonRowList(ButtonRowDelegate *delegate, QAbstractItemModel *model, QWidget *parent = nullptr);

    // A new model keeps the current row with the row of the same value in
    // `role` or, when it left, passes it to the row now in its place.
    void setRowKeyRole(int role) { m_rowKeyRole = role; }

    // The box of the row's button in the viewport; empty when the row
    // doesn't offer it.
    QRect buttonRect(const QModelIndex &index, int button) const;
    // The row's button that holds the keyboard focus; -1 for every row but the
    // current one, while the list hasn't the focus, and after a mouse click.
    int focusedButton(const QModelIndex &index) const;
    // The row's button the mouse holds down; -1 for none.
    int pressedButton(const QModelIndex &index) const;

Q_SIGNALS:
    void buttonPressed(const QModelIndex &index, int button);

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The buttons the row offers, in order.
    QList<int> buttonsOf(const QModelIndex &index) const;
    // The button under a point of the viewport; -1 when none.
    int buttonAt(const QModelIndex &index, const QPoint &point) const;
    // Moves keyboard focus `step` buttons along the current row; false when
    // that leaves the row.
    bool stepFocus(int step);
    void setFocusedButton(int button);
    void keepCurrentRow();
    void restoreCurrentRow();
    void updateRow(const QModelIndex &index);

    ButtonRowDelegate *m_delegate;
    int m_rowKeyRole = Qt::DisplayRole;
    // The button the keyboard is on, kept while the row changes; a row that
    // doesn't offer it shows its nearest offered one. -1 for none.
    int m_focusedButton = -1;
    QPersistentModelIndex m_pressedRow;
    int m_pressedButton = -1;
    // The current row while the model is reset.
    QVariant m_currentKey;
    int m_currentRow = -1;
};
