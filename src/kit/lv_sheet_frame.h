#pragma once

#include <QDialog>

class RoundCloseButton;

// A sheet: a window-modal dialog around any content, at least 860×640 and
// opening at 1080×820 where the screen allows, with a round close button in
// its top-right corner. The close button, Escape and the content's own
// reject()/accept() all end it the same way (finished()).
class LVSheetFrame : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{860, 640};
    static constexpr QSize idealSheetSize{1080, 820};

    // Takes ownership of the content.
    explicit LVSheetFrame(QWidget *content, QWidget *parent = nullptr);

    // Shows content in a new sheet over the parent's window and deletes the
    // sheet when it closes; connect to finished() for the dismiss action.
    static LVSheetFrame *present(QWidget *parent, QWidget *content);

    QWidget *content() const { return m_content; }
    RoundCloseButton *closeButton() const { return m_close; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseButton();

    QWidget *m_content;
    RoundCloseButton *m_close;
};
