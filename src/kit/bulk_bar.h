#pragma once

#include <QWidget>

// A full-width pair of buttons above a year section's rows: the caller's
// select title on brand blue and "Clear" outlined, sharing the width equally.
class BulkBar : public QWidget {
    Q_OBJECT
public:
    explicit BulkBar(const QString &selectTitle, QWidget *parent = nullptr);

    // For a bar whose count follows a list that changes.
    void setSelectTitle(const QString &selectTitle);

signals:
    void selectAllClicked();
    void clearClicked();
};
