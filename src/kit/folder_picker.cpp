/*
 * Runs two modal folder dialogs, one for several folders and one for a single folder, and returns
 * the chosen paths. Both block in exec until the user answers, and the dialog lives on the stack,
 * so everything attached to it goes when the function returns.
 */
#include "kit/folder_picker.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

QStringList pickFoldersToSearch(QWidget *parent)
{
    // Qt's own dialog: the platform ones choose a single folder only.
    QFileDialog dialog(parent);
    // Over its window as a sheet; application-wide only without one.
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setFileMode(QFileDialog::Directory);
    // The steps below reach into the dialog's layout and views, which exist as widgets only when
    // Qt draws the dialog itself.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Search here"));
    auto *message = new QLabel(QObject::tr("Pick a folder or drive to search. We only read. Nothing on it changes."), &dialog);
    message->setObjectName(QStringLiteral("folderPickerMessage"));
    message->setTextFormat(Qt::PlainText);
    // The message takes a new row under the existing ones, across all columns. Without a grid
    // layout it is not placed, though the dialog still owns it.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    for (auto *view : dialog.findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Accepting with nothing selected yields the folder being shown, because the mode is
    // Directory.
    return dialog.selectedFiles();
}

std::optional<QString> pickPictureFolder(QWidget *parent, const QString &current)
{
    QFileDialog dialog(parent, QObject::tr("Choose your pictures folder"), current);
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Use This Folder"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
