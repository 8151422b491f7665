#pragma once

#include <QApplication>

#include <memory>

class MainWindow;

// The application object: opens the one window and ends the program when it
// closes.
class LoomvaleMacApp : public QApplication {
    Q_OBJECT
public:
    LoomvaleMacApp(int &argc, char **argv);
    ~LoomvaleMacApp() override;

    int run();

private:
    std::unique_ptr<MainWindow> m_window;
};
