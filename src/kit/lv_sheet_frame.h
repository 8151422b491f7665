#pragma once

#include "kit/round_close_button.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QMessageBox;
class QScrollArea;

// A sheet: a window-modal dialog over its parent's window around any content,
// titled by what it is for. It opens at 1080×820 where its window allows and
// is never larger than that window less a margin on each side, so on a small
// screen its bottom stays in view; below 860×640 only when the window is that
// small. Content taller than the sheet scrolls (a footer the content keeps
// outside its own scrolling part stays in view), and the sheet follows its
// window's size. It has one close control: its round close button in the
// top-right corner, or, for content with a close action of its own, that one
// alone. The close control, Escape and the content's own reject()/accept()
// all end it the same way (finished()); a sheet holding typed input can
// have the user confirm throwing it away first (setUnsavedInputCheck). The
// window's program-wide shortcuts (Quit) work in it as they do in the window.
class LVSheetFrame : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize minimumSheetSize{860, 640};
    static constexpr QSize idealSheetSize{1080, 820};
    // Kept free between a sheet and each edge of its window.
    static constexpr int windowMargin = 24;
    // The close button's disc lies this far in from the top and right edges;
    // content keeps a square of `closeCorner` at its top-right free of controls.
    static constexpr int closeInset = 12;
    static constexpr int closeCorner = closeInset + RoundCloseButton::discDiameter + closeInset;

    // The sizes a sheet takes over a window (or, without one, a screen area)
    // of the given size.
    struct Bounds {
        QSize minimum;
        QSize opening;
        QSize maximum;
        friend bool operator==(const Bounds &, const Bounds &) = default;
    };
    static Bounds boundsWithin(QSize window);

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
    // The sheet's own scroll area round the content; it scrolls only when the
    // content needs more room than the sheet has.
    QScrollArea *body() const { return m_body; }

    // Asked whenever the sheet is about to end without its work done (the
    // close control, Escape, the window's close, the content's reject()):
    // while it answers true, a question asks whether to discard the input,
    // and the sheet stays unless the user says so.
    void setUnsavedInputCheck(std::function<bool()> hasUnsavedInput);

    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize boundingSize() const;
    void fitToWindow();
    void placeCloseButton();
    void askBeforeDiscarding();

    QWidget *m_content;
    QScrollArea *m_body;
    RoundCloseButton *m_close;
    std::function<bool()> m_hasUnsavedInput;
    QPointer<QMessageBox> m_discardQuestion;
    // The window the sheet is sized by: its parent's, or, for a sheet over a
    // sheet, the window under them all.
    QPointer<QWidget> m_window;
    QSize m_opening;
};
