#pragma once

#include <QString>

class FillButton;
class QBoxLayout;
class QGridLayout;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// Pieces the sheets build their bars and columns from.
namespace SheetParts {

// The sheet's top bar: a button at either end and the title centred
// between them, kept clear of the frame's round close button. Either button
// may be null.
QGridLayout *topBar(FillButton *leading, const QString &title, FillButton *trailing);
// A text button of the bar, with no fill, in the given colour.
FillButton *barButton(const QString &text, const QString &objectName);
// Gives a button of a fixed size room for its whole text in its font.
void fitText(FillButton *button);
// A one-line field with no frame of its own, for a FieldCard.
QLineEdit *plainField(const QString &placeholder, const QString &objectName);
// The page's content column, at most `maxWidth` wide and centred in `page`.
QWidget *centredColumn(QWidget *page, int maxWidth);
// A paper page added to `page` that scrolls vertically, its scroll area named
// `scrollName`, holding one column at most `maxWidth` wide and centred, with
// 20 points between its items. Returns the column.
QVBoxLayout *scrollingColumn(QBoxLayout *page, const QString &scrollName, int maxWidth);

} // namespace SheetParts
