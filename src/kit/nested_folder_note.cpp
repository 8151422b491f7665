/*
 * Builds a hidden, wrapping label and lets two signals drive it: a press of the button hides it,
 * and a report of nested folders fills and shows it.
 */
#include "kit/nested_folder_note.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/source_text.h"
#include "sources/mac_sources.h"

#include <QAbstractButton>
#include <QLabel>

QLabel *nestedFolderNote(MacSources &sources, QAbstractButton &addButton)
{
    // Made without a parent, so the caller must place it in a layout before it can show.
    QLabel *note = pageText(QString(), BrandFonts::archivo(12), BrandColor::ink());
    note->setObjectName(QStringLiteral("nestedFolderNote"));
    note->setWordWrap(true);
    note->hide();
    QObject::connect(&addButton, &QAbstractButton::pressed, note, &QWidget::hide);
    QObject::connect(&sources, &MacSources::nestedFoldersAdded, note, [note](const QList<FolderNesting> &nestings) {
        note->setText(SourceText::nestingNote(nestings));
        note->show();
    });
    return note;
}
