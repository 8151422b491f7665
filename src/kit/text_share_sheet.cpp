/*
 * Builds a small dialog around one text and wires its three buttons. The text is kept in a member
 * because the button handlers run long after the constructor; the label shows it, and the mail and
 * clipboard actions send that same member on unchanged.
 */
#include "kit/text_share_sheet.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "platform/ui_application.h"
#include "platform/ui_toolkit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

TextShareSheet::TextShareSheet(const QString &text, UIApplication &application, QWidget *parent)
    : QDialog(parent)
    , m_text(text)
    , m_application(application)
{
    // Blocks the windows this sheet belongs to, not the rest of the program.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Share"));
    BrandColor::paintPaper(this);

    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("shareText"));
    // The text is shown as typed; anything in it that looks like markup stays visible.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFont(BrandFonts::body());
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, BrandColor::ink());
    label->setPalette(ink);
    // Wrapped text takes the full 420 points; a short text only what it needs.
    label->setFixedWidth(std::min(420, QFontMetrics(label->font()).horizontalAdvance(text) + 1));

    auto *email = new BrandButton(BrandButton::Style::Primary, tr("Email"), this);
    auto *copy = new BrandButton(BrandButton::Style::Secondary, tr("Copy"), this);
    auto *done = new BrandButton(BrandButton::Style::Secondary, tr("Done"), this);
    email->setObjectName(QStringLiteral("shareEmail"));
    copy->setObjectName(QStringLiteral("shareCopy"));
    done->setObjectName(QStringLiteral("shareDone"));
    email->setDefault(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(18);
    // The dialog keeps to the layout's size hint, so it fits the text's height and the user can't
    // resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(label, 0, Qt::AlignHCenter);
    // One width for the three, so they stack as a tidy column.
    for (QWidget *button : {email, copy, done}) {
        button->setMinimumWidth(180);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }

    // The application is held by reference, so it must outlive the sheet. Opening the mail client
    // doesn't close the sheet; only Done is connected to accept.
    connect(email, &QPushButton::clicked, this, [this] { m_application.open(mailUrl(m_text)); });
    connect(copy, &QPushButton::clicked, this, [this] { UIPasteboard::general().setString(m_text); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

QUrl TextShareSheet::mailUrl(const QString &text)
{
    // Unreserved characters stay; everything else, "+" included (some mail
    // clients read it as a space), is percent-encoded.
    const QByteArray body = QUrl::toPercentEncoding(text);
    // The body is already encoded, so fromEncoded must be used: "a+b & c" arrives as
    // "a%2Bb%20%26%20c" and stays that way.
    return QUrl::fromEncoded("mailto:?body=" + body, QUrl::StrictMode);
}
