#pragma once

#include <QWidget>

class BrandButton;

// "Select all N" and "Clear" side by side, above a list of N entries. The
// caller places the pair in a row of its own and acts on the two signals.
class SelectButtons : public QWidget {
    Q_OBJECT
public:
    explicit SelectButtons(QWidget *parent = nullptr);

    void setCount(int count);
    static QString selectAllTitle(int count);

signals:
    void selectAllClicked();
    void clearClicked();

private:
    BrandButton *m_selectAll;
    BrandButton *m_clear;
};
