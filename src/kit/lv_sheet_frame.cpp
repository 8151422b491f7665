#include "kit/lv_sheet_frame.h"

#include "kit/brand_color.h"
#include "kit/round_close_button.h"

#include <QAction>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The window a sheet over `parent` is sized by: a sheet opened from a sheet
// fits the window under both, not the sheet it came from.
QWidget *sizingWindow(QWidget *parent)
{
    QWidget *window = parent ? parent->window() : nullptr;
    while (auto *sheet = qobject_cast<LVSheetFrame *>(window))
        window = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    return window;
}
const QString discardTitle = QStringLiteral("Discard what you entered?");
const QString discardText = QStringLiteral("Closing this sheet throws away what you typed and chose in it.");
const QString discardButton = QStringLiteral("Discard");
const QString keepEditingButton = QStringLiteral("Keep Editing");
} // namespace

LVSheetFrame::Bounds LVSheetFrame::boundsWithin(QSize window)
{
    const QSize maximum = (window - QSize(2 * windowMargin, 2 * windowMargin)).expandedTo(QSize(1, 1));
    const QSize minimum = minimumSheetSize.boundedTo(maximum);
    return {minimum, idealSheetSize.boundedTo(maximum).expandedTo(minimum), maximum};
}

LVSheetFrame::LVSheetFrame(QWidget *content, const QString &title, CloseControl close, QWidget *parent)
    : QDialog(parent)
    , m_content(content)
    , m_body(new QScrollArea)
    , m_close(new RoundCloseButton(this))
    , m_window(sizingWindow(parent))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    m_close->setVisible(close == CloseControl::frame);
    BrandColor::paintPaper(this);

    // The content draws on the sheet as before; the scroll area adds nothing
    // of its own until the content is taller or wider than the sheet.
    m_body->setObjectName(QStringLiteral("sheetBody"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the content, as before
    m_body->setWidgetResizable(true);
    m_body->viewport()->setAutoFillBackground(false);
    const bool contentFills = content->autoFillBackground();
    m_body->setWidget(content);
    content->setAutoFillBackground(contentFills);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_body);

    if (parent) {
        for (QAction *action : parent->window()->actions())
            if (action->shortcutContext() == Qt::ApplicationShortcut)
                addAction(action);
    }
    if (m_window)
        m_window->installEventFilter(this);
    fitToWindow();

    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    m_close->raise();
    placeCloseButton();
}

LVSheetFrame *LVSheetFrame::present(QWidget *parent, QWidget *content, const QString &title, CloseControl close)
{
    auto *sheet = new LVSheetFrame(content, title, close, parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void LVSheetFrame::setUnsavedInputCheck(std::function<bool()> hasUnsavedInput)
{
    m_hasUnsavedInput = std::move(hasUnsavedInput);
}

void LVSheetFrame::reject()
{
    if (m_hasUnsavedInput && m_hasUnsavedInput()) {
        askBeforeDiscarding();
        return;
    }
    QDialog::reject();
}

// "Keep Editing" is the question's default, so a second Return or Escape
// never throws the input away by accident.
void LVSheetFrame::askBeforeDiscarding()
{
    if (m_discardQuestion)
        return;
    auto *question = new QMessageBox(QMessageBox::Question, discardTitle, discardTitle, QMessageBox::NoButton, this);
    m_discardQuestion = question;
    question->setObjectName(QStringLiteral("discardQuestion"));
    question->setInformativeText(discardText);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    QPushButton *discard = question->addButton(discardButton, QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardInput"));
    QPushButton *keep = question->addButton(keepEditingButton, QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditing"));
    question->setDefaultButton(keep);
    question->setEscapeButton(keep);
    connect(question, &QMessageBox::finished, this, [this, question, discard] {
        m_discardQuestion = nullptr;
        if (question->clickedButton() == discard)
            QDialog::reject();
    });
    question->open();
}

void LVSheetFrame::fitToWindow()
{
    if (!m_window || !m_window->isVisible()) {
        // Nothing on screen to fit: the ideal size, as far as the screen allows.
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QDialog::screen();
        setMinimumSize(minimumSheetSize);
        QSize size = idealSheetSize;
        if (screen)
            size = size.boundedTo(screen->availableGeometry().size());
        resize(size.expandedTo(minimumSheetSize));
        return;
    }
    const Bounds bounds = boundsWithin(m_window->size());
    // A sheet the user hasn't resized keeps to the opening size of the window it is over.
    const bool keepsOpening = !m_opening.isValid() || size() == m_opening;
    setMinimumSize(bounds.minimum);
    setMaximumSize(bounds.maximum);
    if (keepsOpening)
        resize(bounds.opening);
    m_opening = bounds.opening;
    if (isVisible()) {
        const QRect window = m_window->geometry();
        move(window.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

bool LVSheetFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitToWindow();
    return QDialog::eventFilter(watched, event);
}

void LVSheetFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeCloseButton();
}

void LVSheetFrame::placeCloseButton()
{
    const int margin = RoundCloseButton::shadowMargin;
    m_close->move(width() - closeInset - RoundCloseButton::discDiameter - margin, closeInset - margin);
    m_close->raise();
}
