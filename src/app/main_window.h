#pragma once

#include <QMainWindow>

// The program's single window: "Loomvale", 1380×900 at first, never smaller
// than 1080×720.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    static constexpr QSize defaultSize{1380, 900};
    static constexpr QSize minimumContentSize{1080, 720};
};
