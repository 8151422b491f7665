#pragma once

#include <QApplication>

#include <memory>

class Keychain;
class LVAppRoot;
class MainWindow;
class SingleInstance;
class UserDefaults;

// The application object: keeps to one running program, makes the
// program's settings and secrets, the root of services and the one window,
// and ends the program when the window closes.
class LoomvaleMacApp : public QApplication {
    Q_OBJECT
public:
    LoomvaleMacApp(int &argc, char **argv);
    ~LoomvaleMacApp() override;

    int run();

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<Keychain> m_keychain;
    std::unique_ptr<LVAppRoot> m_root;
    std::unique_ptr<MainWindow> m_window;
};
