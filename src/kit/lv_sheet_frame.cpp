#include "kit/lv_sheet_frame.h"

#include "kit/brand_color.h"
#include "kit/round_close_button.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int closeInset = 12;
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

void LVSheetFrame::askBeforeDiscarding()
{
    if (findChild<QMessageBox *>(QStringLiteral("discardQuestion")))
        return;
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Discard what you typed?"),
                                QStringLiteral("Discard what you typed?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardQuestion"));
    box->setInformativeText(QStringLiteral("Closing this sheet throws it away."));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardInput"));
    QPushButton *keep = box->addButton(QStringLiteral("Keep Editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditing"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(box, &QMessageBox::finished, this, [this, box, discard] {
        if (box->clickedButton() == discard)
            QDialog::reject();
    });
    box->open();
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
