#include "kit/lv_sheet_frame.h"

#include "kit/brand_color.h"
#include "kit/round_close_button.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int closeInset = 12;
const QString discardTitle = QStringLiteral("Discard what you entered?");
const QString discardText = QStringLiteral("Closing this sheet throws away what you typed and chose in it.");
const QString discardButton = QStringLiteral("Discard");
const QString keepEditingButton = QStringLiteral("Keep Editing");
} // namespace

LVSheetFrame::LVSheetFrame(QWidget *content, const QString &title, CloseControl close, QWidget *parent)
    : QDialog(parent)
    , m_content(content)
    , m_close(new RoundCloseButton(this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(title);
    m_close->setVisible(close == CloseControl::frame);
    setMinimumSize(minimumSheetSize);
    BrandColor::paintPaper(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(content);

    QSize size = idealSheetSize;
    if (const QScreen *screen = parent ? parent->screen() : QDialog::screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size.expandedTo(minimumSheetSize));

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
