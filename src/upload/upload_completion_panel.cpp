/*
 * Builds the completion panel once and then refills it from a model. Labels with a fixed place are
 * reworded or hidden, while destination lines, link buttons and note cards, whose number varies,
 * are deleted and made again inside layouts reserved for them. display() and setNotes() remember
 * what they showed last and return early when nothing changed, so a caller may run them on each
 * refresh. A click on a link leaves the panel as the linkTapped signal, and the owner opens the
 * Drive.
 */
#include "upload/upload_completion_panel.h"

#include "kit/brand_color.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "upload/drive_link_button.h"
#include "upload/thank_you_note_cards.h"
#include "upload/upload_type.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

class CheckMark : public QWidget {
public:
    CheckMark() { setFixedSize(60, 60); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, Symbol::CheckmarkCircleFill, QRectF(rect()), BrandColor::brandGreen());
    }
};

// Hands back the same label so that the call can wrap pageText() in one expression. The name
// becomes the object name.
QLabel *centred(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// takeAt() takes the item out of the layout but deletes neither the item nor its widget, so both
// are deleted here. It returns null once the layout is empty, which ends the loop. The widgets go
// at once and not through deleteLater(), so this must not run inside a signal of one of them.
void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

UploadCompletionPanel::UploadCompletionPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadCompletion"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new CheckMark, 0, Qt::AlignHCenter);
    m_heading = centred(pageText(QString(), UploadType::title2(), BrandColor::ink()), "completionHeading");
    column->addWidget(m_heading);

    auto *counts = new QVBoxLayout;
    counts->setSpacing(4);
    m_uploaded = centred(pageText(QString(), UploadType::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.8)),
                         "uploadedLine");
    counts->addWidget(m_uploaded);
    m_unreadable = centred(pageText(QString(), UploadType::caption(), BrandColor::muted()), "unreadableLine");
    counts->addWidget(m_unreadable);
    m_skipped = centred(pageText(QString(), UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6)),
                        "skippedLine");
    counts->addWidget(m_skipped);
    m_waiting = centred(pageText(QString(), UploadType::caption(), BrandColor::muted()), "stillWaiting");
    m_waiting->setContentsMargins(0, 4, 0, 0);
    counts->addWidget(m_waiting);
    m_labels = new QVBoxLayout;
    m_labels->setSpacing(4);
    counts->addLayout(m_labels);
    column->addLayout(counts);

    // Stays empty until setNotes() has cards to add, and keeps their place between the counts and
    // the links.
    m_notesSlot = new QVBoxLayout;
    m_notesSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_notesSlot);

    m_links = new QVBoxLayout;
    m_links->setSpacing(8);
    column->addLayout(m_links);

    column->addWidget(centred(pageText(QStringLiteral("📌 Recap videos coming in a future update"), UploadType::caption2(),
                                       BrandColor::withOpacity(BrandColor::brandBlue(), 0.6)),
                              "recapNote"));
}

void UploadCompletionPanel::display(const Model &model)
{
    // Without this, a refresh that changes nothing would delete and rebuild the link buttons, even
    // under the pointer.
    if (m_shown == model)
        return;
    m_heading->setText(model.heading);
    m_uploaded->setText(model.uploadedLine);
    // A hidden label takes no room in the layout, so a line without a value leaves no gap.
    m_unreadable->setVisible(model.unreadableLine.has_value());
    m_unreadable->setText(model.unreadableLine.value_or(QString()));
    m_skipped->setVisible(model.skippedLine.has_value());
    m_skipped->setText(model.skippedLine.value_or(QString()));
    m_waiting->setVisible(model.stillWaiting.has_value());
    m_waiting->setText(model.stillWaiting.value_or(QString()));

    clear(m_labels);
    for (const QString &label : model.destinationLabels) {
        QLabel *line = centred(pageText(QStringLiteral("→ ") + shownName(label), UploadType::caption(), BrandColor::brandBlue()),
                               "destinationLabel");
        line->setToolTip(shownNameToolTip(label));
        m_labels->addWidget(line);
    }
    clear(m_links);
    for (const CompletionText::DriveLink &link : model.links) {
        auto *button = new DriveLinkButton(link.text);
        button->setObjectName(QStringLiteral("driveLink"));
        button->setToolTip(link.toolTip);
        // The link is captured by value because the model is only a reference for the length of
        // this call, while the click comes later.
        connect(button, &QPushButton::clicked, this, [this, link] { Q_EMIT linkTapped(link); });
        m_links->addWidget(button);
    }
    m_shown = model;
}

void UploadCompletionPanel::setNotes(const QList<UploadManager::ThankYouNote> &notes)
{
    // Equal notes are enough only while their cards exist; a list with notes but no cards is built
    // again.
    if (notes == m_shownNotes && (m_notes || notes.isEmpty()))
        return;
    // Deleting the old cards also takes them out of the slot's layout, and deleting null does
    // nothing.
    delete m_notes;
    m_notes = notes.isEmpty() ? nullptr : new ThankYouNoteCards(notes);
    if (m_notes) {
        m_notes->setObjectName(QStringLiteral("thankYouNotes"));
        m_notesSlot->addWidget(m_notes);
    }
    m_shownNotes = notes;
}
