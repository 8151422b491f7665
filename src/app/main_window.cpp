/*
 * Sets up the main window with its menus and toolbar, and decides when it may close. Every way
 * out, Quit included, ends in closeEvent, where m_closing tells what happens: free closes or asks,
 * asking and windingDown refuse, and settled closes. When uploads or searches are running, the
 * user's consent starts the wind-down, which closes the window a second time once it is done.
 */
#include "app/main_window.h"

#include "app/app_root.h"
#include "app/quit_wording.h"
#include "platform/user_defaults.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Loomvale"));
    setMinimumSize(minimumContentSize);
    resize(openingSize(screen() ? screen()->availableGeometry().size() : QSize()));
    addFileMenu();
}

// A null size, which the constructor passes when there is no screen, is -1 by -1 and so falls in
// the first case. A screen too small for the minimum also gets the default size; on others, width
// and height are each cut to what is available.
QSize MainWindow::openingSize(QSize available)
{
    if (available.width() < minimumContentSize.width() || available.height() < minimumContentSize.height())
        return defaultSize;
    return defaultSize.boundedTo(available);
}

void MainWindow::addFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    m_quit = new QAction(QStringLiteral("&Quit"), this);
    m_quit->setObjectName(QStringLiteral("quit"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Program-wide, so the sheets over the window answer it too.
    m_quit->setShortcutContext(Qt::ApplicationShortcut);
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, this, &MainWindow::quit);
    file->addAction(m_quit);
    addAction(m_quit);
}

void MainWindow::quit()
{
    // While the question is open or the work winds down, the close below is
    // ignored; the question itself must not be answered by closing it.
    // A sheet that asks before throwing typed input away stays open, and so
    // does the window: the user answers the question first.
    if (m_closing == Closing::free && !closeOpenDialogs())
        return;
    close();
}

// Returns false only if a dialog of this window is still visible after being rejected, meaning it
// wants an answer first. True means the caller may go on to close.
bool MainWindow::closeOpenDialogs()
{
    // Follows the parents upward, so a dialog opened over another dialog of this window counts as
    // this window's too.
    const auto ofThisWindow = [this](const QWidget *widget) {
        for (; widget; widget = widget->parentWidget())
            if (widget == this)
                return true;
        return false;
    };
    // Innermost first: a sheet or question opened over another goes before it.
    while (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        // A modal dialog that belongs elsewhere is left alone. It would also remain the active
        // one, so going round again would never get past it.
        if (!ofThisWindow(dialog))
            return true;
        dialog->reject();
        if (dialog->isVisible())
            return false;
    }
    return true;
}

void MainWindow::restoreGeometryFrom(const UserDefaults &defaults)
{
    // With nothing stored, the size chosen in the constructor stands.
    if (const std::optional<QByteArray> stored = defaults.data(geometryKey))
        restoreGeometry(*stored);
}

void MainWindow::saveGeometryTo(UserDefaults &defaults) const
{
    defaults.setData(geometryKey, saveGeometry());
}

void MainWindow::bringForward()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::offerSidebarToggle(QAction *toggle)
{
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(toggle);
    QToolBar *tools = addToolBar(QStringLiteral("Window"));
    tools->setObjectName(QStringLiteral("windowToolbar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    // The toolbar holds the toggle; hiding the toolbar itself is not offered.
    tools->toggleViewAction()->setVisible(false);
    tools->setContextMenuPolicy(Qt::PreventContextMenu);
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools->setIconSize(QSize(20, 20));
    tools->addAction(toggle);
}

// Until this is called, closeEvent finds no work running and closes without a question.
void MainWindow::guardWorkOf(LVAppRoot &root)
{
    m_root = &root;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const bool uploading = m_root && m_root->uploads().isUploading();
    const bool searching = m_root && m_root->isSearching();
    if (m_closing == Closing::settled || (m_closing == Closing::free && !uploading && !searching)) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    // Asked already, or stopping: the window closes once that is settled.
    if (m_closing == Closing::free)
        askBeforeQuitting(uploading, searching);
}

void MainWindow::askBeforeQuitting(bool uploading, bool searching)
{
    // closeEvent calls this with at least one of the two flags true, and the unchecked use of the
    // wording below depends on that.
    const std::optional<QuitWording> wording = quitWording(uploading, searching);
    auto *box = new QMessageBox(QMessageBox::Warning, wording->title, wording->text, QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("quitConfirmation"));
    box->setInformativeText(wording->detail);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *quit = box->addButton(QStringLiteral("Quit"), QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quitAnyway"));
    QPushButton *keep = box->addButton(QStringLiteral("Keep Running"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepRunning"));
    // Return and Escape both land on Keep Running, so only a deliberate choice of Quit stops the
    // work.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::finished, this, [this, box, quit] {
        // Any end other than the Quit button goes back to free, so the next attempt to close asks
        // again.
        if (box->clickedButton() != quit) {
            m_closing = Closing::free;
            return;
        }
        QCoro::connect(windDownAndClose(), this, [] {});
    });
    // Set before the box opens, since open returns at once and another close may arrive while the
    // question is up.
    m_closing = Closing::asking;
    box->open();
}

QCoro::Task<> MainWindow::windDownAndClose()
{
    // The window can be destroyed while the wind-down is awaited, so the guarded pointer is
    // checked before any member is used again.
    QPointer<MainWindow> self(this);
    m_closing = Closing::windingDown;
    if (m_root)
        co_await m_root->windDown();
    if (!self)
        co_return;
    // Must precede close: closeEvent then lets the window go without looking at the uploads or
    // searches again.
    m_closing = Closing::settled;
    close();
}
