/*
 * Builds the bar's three message lines and two buttons once, then brings them up to date from a
 * Model each time display() is called. The buttons decide nothing: they emit closeTapped() and
 * startTapped(), and whoever owns the footer acts on them and passes in the next Model.
 */
#include "screens/upload/upload_footer.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/page_text.h"
#include "screens/upload/upload_type.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A start button with nothing to send is drawn at this opacity, so it reads
// as not ready; one held only while the credit saves stays drawn in full.
constexpr qreal startFadedOpacity = 0.45;
} // namespace

UploadFooter::UploadFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadFooter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    const auto line = [&](const QString &name, const QColor &color) {
        QLabel *label = pageText(QString(), UploadType::caption(), color);
        label->setObjectName(name);
        label->setWordWrap(true);
        lines->addWidget(label);
        return label;
    };
    m_status = line(QStringLiteral("statusLine"), BrandColor::brandBlue());
    m_error = line(QStringLiteral("errorLine"), BrandColor::brandRed());
    m_failure = line(QStringLiteral("failureLine"), BrandColor::brandRed());
    // The stretch gives the lines all the spare width, which keeps the buttons at the right edge
    // and lets long messages wrap.
    row->addLayout(lines, 1);

    m_close = new BrandButton(BrandButton::Style::Secondary, QString());
    m_close->setObjectName(QStringLiteral("uploadClose"));
    // Otherwise this button would take over Return in a dialog whenever it has the focus.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &UploadFooter::closeTapped);
    row->addWidget(m_close);

    m_start = new BrandButton(BrandButton::Style::Primary, QString());
    m_start->setObjectName(QStringLiteral("startUpload"));
    m_start->setSymbol(QStringLiteral("icloud.and.arrow.up.fill"));
    // Return in the sheet starts the upload while it can start.
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &UploadFooter::startTapped);
    row->addWidget(m_start);
}

void UploadFooter::display(const Model &model)
{
    m_close->setText(model.closeLabel);
    m_start->setVisible(model.start.has_value());
    // Without a start value the hidden button keeps its old text and state.
    if (model.start) {
        m_start->setText(model.start->text);
        m_start->setEnabled(model.start->enabled);
        m_start->setDisabledOpacity(model.start->inviting ? 1.0 : startFadedOpacity);
    }
    m_status->setVisible(model.status.has_value());
    if (model.status) {
        m_status->setText(model.status->text);
        // Starts from the label's own palette so that only the text colour changes. It is set on
        // every display, as one label serves both tones.
        QPalette palette = m_status->palette();
        palette.setColor(QPalette::WindowText, model.status->tone == UploadFormText::StatusTone::done
                                                   ? BrandColor::brandGreen()
                                                   : BrandColor::brandBlue());
        m_status->setPalette(palette);
    }
    m_error->setVisible(model.error.has_value());
    m_error->setText(model.error.value_or(QString()));
    m_failure->setVisible(model.failure.has_value());
    m_failure->setText(model.failure.value_or(QString()));
}

void UploadFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill goes first; painted second, it would cover the one-pixel line at the top.
    painter.fillRect(rect(), BrandColor::card());
    painter.fillRect(QRect(0, 0, width(), 1), BrandColor::hairline());
}
