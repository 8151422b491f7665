#pragma once

#include <QString>

class BrandButton;
class QVBoxLayout;
class QWidget;

// The layout the home pane's own sheets share: the title over the middle and
// "Done" at the trailing end as the sheet's main action, over a paper page
// that scrolls one centred column (20 points between its items).
struct HomeSheetPage {
    BrandButton *done = nullptr;
    QWidget *balance = nullptr; // as wide as "Done", before the title
    QVBoxLayout *column = nullptr;
};

// Lays the page out in `sheet`, which must have no layout yet. `name` prefixes
// the object names of the "Done" button and the scroll area.
HomeSheetPage buildHomeSheetPage(QWidget *sheet, const QString &title, const QString &name);
