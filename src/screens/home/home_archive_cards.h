#pragma once

#include "model/archive.h"

#include <QHash>
#include <QWidget>

class HomeController;
class KeyedRowList;
class QLabel;
class QPushButton;
class SymbolView;

// A column of archive rows keyed by archive id, updated in place as the
// stored lists change. Each row opens its archive, its Drive folder and its
// scan or contribution through the home controller.
class HomeArchiveList : public QWidget {
    Q_OBJECT
public:
    explicit HomeArchiveList(HomeController &controller, QWidget *parent = nullptr);

    void setArchives(const QList<Archive> &archives);
    KeyedRowList *rows() const { return m_rows; }

private:
    HomeController &m_controller;
    KeyedRowList *m_rows;
    QHash<QString, Archive> m_shown; // by row id
};

// The full home page's card: the "Archives" header with the count of all
// archives, which folds the card; open, the first two archives, "See all N
// archives →" from three on (or the empty text), then "Create Archive" and
// "Join with Invite Code".
class HomeArchivesCard : public QWidget {
    Q_OBJECT
public:
    explicit HomeArchivesCard(HomeController &controller, QWidget *parent = nullptr);

    // Shown, with its rows; inactive it is hidden and holds no rows, so an
    // archive has one row on the page.
    void setActive(bool active);
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeController &m_controller;
    bool m_active = true;
    QLabel *m_count;
    SymbolView *m_chevron;
    QWidget *m_body;
    HomeArchiveList *m_list;
    QPushButton *m_seeAll;
    QLabel *m_empty;
};

// The contributor page's card: every joined archive, "Join Another Archive",
// and under the card the link to create one's own.
class ContributorCard : public QWidget {
    Q_OBJECT
public:
    explicit ContributorCard(HomeController &controller, QWidget *parent = nullptr);

    void setActive(bool active);
    void refresh();

private:
    HomeController &m_controller;
    bool m_active = true;
    QLabel *m_title;
    HomeArchiveList *m_list;
};
