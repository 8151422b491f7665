#pragma once

#include <QMainWindow>

class UserDefaults;

// The program's single window: "Loomvale", 1380×900 at first, never smaller
// than 1080×720; later starts bring back its last size and place.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString geometryKey = QStringLiteral("LVMac_WindowGeometry");

    explicit MainWindow(QWidget *parent = nullptr);

    // Puts the window where it was when `saveGeometryTo` last ran, if that
    // place is still on a screen.
    void restoreGeometryFrom(const UserDefaults &defaults);
    void saveGeometryTo(UserDefaults &defaults) const;
    // Shows the window over the others, as a second start asks.
    void bringForward();

    static constexpr QSize defaultSize{1380, 900};
    static constexpr QSize minimumContentSize{1080, 720};
};
