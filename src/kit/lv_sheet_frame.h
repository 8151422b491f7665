#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QMessageBox;
class RoundCloseButton;

// A sheet: a window-modal dialog over its parent's window around any content,
// titled by what it is for, at least 860×640 and opening at 1080×820 where
// the screen allows. It has one close control: its round close button in the
// top-right corner, or, for content with a close action of its own, that one
// alone. The close control, Escape and the content's own reject()/accept()
// all end it the same way (finished()); a sheet holding typed input can
// have the user confirm throwing it away first (setUnsavedInputCheck).
class LVSheetFrame : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{860, 640};
    static constexpr QSize idealSheetSize{1080, 820};

    enum class CloseControl {
        frame,   // the round close button
        content, // the content's own (a toolbar's Cancel or Close)
    };

    // Takes ownership of the content.
    LVSheetFrame(QWidget *content, const QString &title, CloseControl close = CloseControl::frame,
                 QWidget *parent = nullptr);

    // Shows content in a new sheet over the parent's window and deletes the
    // sheet when it closes; connect to finished() for the dismiss action.
    static LVSheetFrame *present(QWidget *parent, QWidget *content, const QString &title,
                                 CloseControl close = CloseControl::frame);

    QWidget *content() const { return m_content; }
    RoundCloseButton *closeButton() const { return m_close; }

    // Asked whenever the sheet is about to end without its work done (the
    // close control, Escape, the window's close, the content's reject()):
    // while it answers true, a question asks whether to discard the input,
    // and the sheet stays unless the user says so.
    void setUnsavedInputCheck(std::function<bool()> hasUnsavedInput);

    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseButton();
    void askBeforeDiscarding();

    QWidget *m_content;
    RoundCloseButton *m_close;
    std::function<bool()> m_hasUnsavedInput;
    QPointer<QMessageBox> m_discardQuestion;
};
