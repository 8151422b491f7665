#pragma once

#include <QApplication>

#include <memory>

class QMainWindow;

// The application object: one window titled "Loomvale" that ends the program
// when it closes.
class LoomvaleMacApp : public QApplication {
    Q_OBJECT
public:
    LoomvaleMacApp(int &argc, char **argv);
    ~LoomvaleMacApp() override;

    int run();
    QMainWindow *window() const { return m_window.get(); }

    static constexpr QSize defaultWindowSize{1380, 900};
    static constexpr QSize minimumWindowSize{1080, 720};

private:
    std::unique_ptr<QMainWindow> m_window;
};
