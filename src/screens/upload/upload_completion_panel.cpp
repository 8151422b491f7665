/*
 * Shows how an upload ended, from a model it is handed: a heading, count lines, destination
 * labels, Drive links and thank-you notes. The constructor builds the fixed widgets once, and
 * display then fills in their texts and hides the lines that have no value. Label and link rows
 * are made by callbacks that look their content up by id in m_labelsById and m_linksById, so
 * display fills each map before it sets the ids. Notes come separately through setNotes, and a
 * tapped link goes out as linkTapped.
 */
#include "screens/upload/upload_completion_panel.h"

#include "kit/brand_color.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/upload/drive_link_button.h"
#include "screens/upload/thank_you_note_cards.h"
#include "screens/upload/upload_type.h"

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
        paintSymbol(painter, u"checkmark.circle.fill", QRectF(rect()), BrandColor::brandGreen());
    }
};

// Returns the label it was given, so a call can wrap pageText and be stored or added in one
// expression.
QLabel *centred(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

UploadCompletionPanel::UploadCompletionPanel(QWidget *parent)
    : QWidget(parent)
    // A label is known by its text, so a row never changes what it shows.
    , m_labels({.create = [this](const QString &id) -> QWidget * {
                    const QString label = m_labelsById.value(id);
                    QLabel *line = centred(pageText(QStringLiteral("→ ") + shownName(label), UploadType::caption(),
                                                    BrandColor::brandBlue()),
                                           "destinationLabel");
                    line->setToolTip(shownNameToolTip(label));
                    return line;
                },
                .update = [](QWidget *, const QString &) {}})
    , m_links({.create = [this](const QString &id) -> QWidget * {
                   auto *button = new DriveLinkButton(m_linksById.value(id).text);
                   button->setObjectName(QStringLiteral("driveLink"));
                   // Only the id is captured, and the link is looked up at the click. A row that
                   // stays while display brings new data for its id therefore emits the new link,
                   // not the one it was made with.
                   connect(button, &QPushButton::clicked, this, [this, id] { Q_EMIT linkTapped(m_linksById.value(id)); });
                   return button;
               },
               .update = [this](QWidget *button, const QString &id) {
                   // value() returns a copy, and binding it to a const reference keeps that copy
                   // alive until the callback ends.
                   const CompletionText::DriveLink &link = m_linksById.value(id);
                   static_cast<DriveLinkButton *>(button)->setText(link.text);
                   button->setToolTip(link.toolTip);
               }})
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
    m_identical = centred(pageText(QString(), UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6)),
                          "identicalLine");
    counts->addWidget(m_identical);
    m_waiting = centred(pageText(QString(), UploadType::caption(), BrandColor::muted()), "stillWaiting");
    m_waiting->setContentsMargins(0, 4, 0, 0);
    counts->addWidget(m_waiting);
    m_labelColumn = new QVBoxLayout;
    m_labelColumn->setSpacing(4);
    counts->addLayout(m_labelColumn);
    column->addLayout(counts);

    // Holds the notes' place between the counts and the links, so the cards appear there however
    // late setNotes is called.
    m_notesSlot = new QVBoxLayout;
    m_notesSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_notesSlot);

    m_linkColumn = new QVBoxLayout;
    m_linkColumn->setSpacing(8);
    column->addLayout(m_linkColumn);

    column->addWidget(centred(pageText(QStringLiteral("📌 Recap videos coming in a future update"), UploadType::caption2(),
                                       BrandColor::withOpacity(BrandColor::brandBlue(), 0.6)),
                              "recapNote"));
}

void UploadCompletionPanel::display(const UploadCompletionModel &model)
{
    // The same model again leaves the widgets alone. m_shown is set at the very end, when they all
    // match the model.
    if (m_shown == model)
        return;
    m_heading->setText(model.heading);
    m_uploaded->setText(model.uploadedLine);
    // A hidden line takes no room in its layout, so a missing count leaves no gap. The text is
    // emptied too, so no count from an earlier model stays behind.
    m_unreadable->setVisible(model.unreadableLine.has_value());
    m_unreadable->setText(model.unreadableLine.value_or(QString()));
    m_skipped->setVisible(model.skippedLine.has_value());
    m_skipped->setText(model.skippedLine.value_or(QString()));
    m_identical->setVisible(model.identicalLine.has_value());
    m_identical->setText(model.identicalLine.value_or(QString()));
    m_waiting->setVisible(model.stillWaiting.has_value());
    m_waiting->setText(model.stillWaiting.value_or(QString()));

    const QStringList labelIds = KeyedRows::uniqueIds(model.destinationLabels);
    m_labelsById.clear();
    // Position i joins an id to its label, which relies on uniqueIds keeping the order and giving
    // one id per label.
    for (qsizetype i = 0; i < labelIds.size(); ++i)
        m_labelsById.insert(labelIds[i], model.destinationLabels[i]);
    // The map has to be filled by now: a row created for a new id looks its label up there and
    // would find nothing. The rows are placed again only when setIds returns true.
    if (m_labels.setIds(labelIds))
        m_labels.placeIn(*m_labelColumn);
    // A link is its folder, or the search for the program's own folder.
    QStringList linkIds;
    // A link without a folder gets its text as its id: "Open Drive" becomes "search:Open Drive".
    // The prefix keeps it apart from a folder id that reads the same as the text.
    for (const CompletionText::DriveLink &link : model.links)
        linkIds << link.folderId.value_or(QStringLiteral("search:") + link.text);
    linkIds = KeyedRows::uniqueIds(linkIds);
    m_linksById.clear();
    // The ids were built from model.links in this order, so the same index fits both lists.
    for (qsizetype i = 0; i < model.links.size(); ++i)
        m_linksById.insert(linkIds[i], model.links[i]);
    if (m_links.setIds(linkIds))
        m_links.placeIn(*m_linkColumn);
    m_shown = model;
}

void UploadCompletionPanel::setNotes(const QList<UploadManager::ThankYouNote> &notes)
{
    // Equal notes are skipped only if their cards exist or none are needed. If m_notes is null
    // while the list has entries, the cards are built again.
    if (notes == m_shownNotes && (m_notes || notes.isEmpty()))
        return;
    // Deleting a widget also takes it out of its layout, so the old cards are gone before new ones
    // are added; with no cards yet, the pointer is null and delete does nothing.
    delete m_notes;
    m_notes = notes.isEmpty() ? nullptr : new ThankYouNoteCards(notes);
    if (m_notes) {
        m_notes->setObjectName(QStringLiteral("thankYouNotes"));
        // The cards were made without a parent; adding them to the slot makes them children of
        // this panel.
        m_notesSlot->addWidget(m_notes);
    }
    m_shownNotes = notes;
}
