#include "app/main_window.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Loomvale"));
    setMinimumSize(minimumContentSize);
    resize(defaultSize);
}
