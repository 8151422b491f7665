#pragma once

#include <QMainWindow>
#include <QPointer>

#include <QCoroTask>

class LVAppRoot;
class QAction;
class UserDefaults;

// The program's single window: "Loomvale", 1380×900 at first (less on a
// smaller screen), never smaller than 1080×720; later starts bring back its last size and place. Closing it
// ends the program, so while the root's upload or a search runs it asks
// first (window-modal); when the user quits anyway the upload is stopped and
// what arrived confirmed before the window closes. File ▸ Quit (Ctrl+Q) closes
// it the same way, also while sheets are open: they close first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString geometryKey = QStringLiteral("LVMac_WindowGeometry");

    explicit MainWindow(QWidget *parent = nullptr);

    // The root whose work closing asks about; the window closes freely without one.
    void guardWorkOf(LVAppRoot &root);

    // Puts the window where it was when `saveGeometryTo` last ran, if that
    // place is still on a screen.
    void restoreGeometryFrom(const UserDefaults &defaults);
    void saveGeometryTo(UserDefaults &defaults) const;
    // Shows the window over the others, as a second start asks.
    void bringForward();
    // Puts the content's sidebar toggle in the window's toolbar and its View menu.
    void offerSidebarToggle(QAction *toggle);
    QAction *quitAction() const { return m_quit; }

    static constexpr QSize defaultSize{1380, 900};
    static constexpr QSize minimumContentSize{1080, 720};
    // The first size on a screen with `available` room: the default, less
    // what the screen lacks (a 1366×768 laptop), never below the minimum. A
    // screen without room for the minimum keeps the default.
    static QSize openingSize(QSize available);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Closing { free, asking, windingDown, settled };
    void addFileMenu();
    void quit();
    // Rejects the sheets over the window, innermost first; false when one stays
    // open (it asks before throwing typed input away).
    bool closeOpenDialogs();
    void askBeforeQuitting(bool uploading, bool searching);
    QCoro::Task<> windDownAndClose();

    QPointer<LVAppRoot> m_root;
    QAction *m_quit = nullptr;
    Closing m_closing = Closing::free;
};
