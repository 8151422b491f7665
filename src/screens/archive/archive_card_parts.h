#pragma once

#include <QColor>
#include <QString>

struct Archive;
class CardFrame;
class FillButton;
class QLabel;
class QVBoxLayout;
class QWidget;
class SymbolLabel;
class UIApplication;

// The pieces the detail page's invite, friends and seats cards are built of.
namespace ArchiveCardParts {

// A white card of the page with its column inside: 16 points of margin.
CardFrame *card(const QString &objectName, int spacing, QVBoxLayout **column);
// A card's title: its symbol and the title in the headline type, in ink.
SymbolLabel *heading(const QString &text, const QString &symbol);
// A full-width button of one fill and one label colour.
FillButton *button(const QString &text, const QString &symbol, const QString &objectName, const QColor &fill,
                   const QColor &label, qreal radius);
// Keeps a button at the width of its label: the label's measure is rounded
// to whole pixels, so a few are added lest a short word be cut.
void fitToLabel(FillButton *button);
// A line of small text in one colour, broken into lines as needed.
QLabel *note(const QString &text, qreal size, const QColor &color, Qt::Alignment alignment = Qt::AlignLeft);

// Opens the share sheet over `window` with the archive's invitation; an
// archive without a code has none to share.
void shareInvitation(QWidget *window, UIApplication &application, const Archive &archive);

} // namespace ArchiveCardParts
