#pragma once

#include <QUrl>
#include <QWidget>

class LVSheetFrame;
struct AppConfig;

// The About sheet: the program's mark, name and version line, the "Legal"
// and "Support" link cards and the note that the service keeps no photos.
// It keeps nothing and reads only the build's settings (the version line,
// the web site and the contact address). A row hands its link to the host,
// which asks before the browser or mail program opens, and the sheet stays
// open; "Done" (or Escape, or Return while no row has the focus) closes it.
class AboutView : public QWidget {
    Q_OBJECT
public:
    explicit AboutView(const AppConfig &config, QWidget *parent = nullptr);

    // Shows the sheet over the parent's window; it deletes itself when closed.
    static LVSheetFrame *present(QWidget *parent, const AppConfig &config);

Q_SIGNALS:
    void closeRequested();
    // An outside page to open once the user agrees; `name` is the row's title.
    void leaving(const QString &name, const QUrl &url);

private:
    QWidget *buildIdentityCard(const AppConfig &config);
};
