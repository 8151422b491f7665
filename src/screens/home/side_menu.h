#pragma once

#include "screens/home/home_text.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

class ElidedLabel;
class HomeController;
class KeyedRowList;
class QVariantAnimation;
class QVBoxLayout;

// One row of the side menu: a tinted symbol, the title in paper and an
// optional muted subtitle; its whole width takes the click.
class SideMenuRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SideMenuRowButton(const SideMenuRow &row, QWidget *parent = nullptr);

    void setRow(const SideMenuRow &row);
    const SideMenuRow &row() const { return m_row; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SideMenuRow m_row;
};

// The panel that slides over the home pane from the leading edge: the dimmed
// pane (a click there closes it), and a 280-point column with the brand, the
// user's address, the rows of the words that lead somewhere, and "Sign Out".
// Every row runs its word through the controller, which closes the menu.
class HomeSideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 280;
    static constexpr int slideMs = 250;

    explicit HomeSideMenu(HomeController &controller, QWidget *parent = nullptr);

    // Shows or hides the menu over its parent. While the parent is on screen
    // the panel slides in or out as the dimmed pane fades, unless the desktop
    // asks for less motion; a row's choice closes it at once.
    void setOpen(bool open);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void choose(const QString &word);
    // How far the menu is in: 0 closed, 1 open.
    void setShownPart(qreal part);

    HomeController &m_controller;
    QWidget *m_panel = nullptr;
    QVariantAnimation *m_slide = nullptr;
    qreal m_shownPart = 0;
    bool m_choosing = false;
    ElidedLabel *m_email = nullptr;
    KeyedRowList *m_rows = nullptr;
    QWidget *m_signOut = nullptr;
    QHash<QString, SideMenuRow> m_shown;
};

// The toolbar's menu button: three lines, and the count of beta requests
// waiting for an administrator on a red capsule.
class MenuButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget *parent = nullptr);

    void setBadge(const QString &badge);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_badge;
};
