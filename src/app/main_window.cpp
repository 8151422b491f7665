#include "app/main_window.h"

#include "platform/user_defaults.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Loomvale"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
}

void MainWindow::restoreGeometryFrom(const UserDefaults &defaults)
{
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
