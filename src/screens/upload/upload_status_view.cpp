/*
 * Draws the upload sheet as a fixed bar over one exchangeable picture for the current phase. New
 * data comes in through showState(): a repeat of the uploading phase only updates the labels and
 * bar already there, and anything else throws the picture away and builds a new one. m_status,
 * m_bar and m_percent point into the uploading picture and are null in the other phases, and
 * m_shownKind remembers which phase is on screen. Button clicks leave as signals, so the view
 * itself stays unchanged until the next showState().
 */
#include "screens/upload/upload_status_view.h"

#include "kit/others_text.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/activity_spinner.h"
#include "screens/upload/drive_link_button.h"
#include "screens/upload/thank_you_note_cards.h"
#include "screens/upload/upload_status_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

using Kind = UploadManager::Phase::Kind;

namespace {
constexpr int kInset = 30;
// The column stays readable on a wide sheet.
constexpr int kSheetColumnWidth = 520;

// A thin rounded progress line: the filled part in brand blue on a faint ink track.
class ProgressLine : public QProgressBar {
public:
    ProgressLine()
    {
        // A thousand steps let the line move in tenths of a percent. updateUploading() scales its
        // fraction by the same 1000, so the two numbers have to change together.
        setRange(0, 1000);
        setTextVisible(false);
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        // Half the height gives fully round ends: 3 for the fixed height of 6.
        const qreal radius = track.height() / 2;
        painter.setBrush(BrandColor::withOpacity(BrandColor::ink(), 0.1));
        painter.drawRoundedRect(track, radius, radius);
        // An empty range counts as nothing done instead of dividing by zero. A QProgressBar that
        // has not been given a value yet stands at -1, which makes the fraction slightly negative,
        // so the test below also covers that case and leaves the bare track.
        const qreal done = maximum() > minimum() ? qreal(value() - minimum()) / (maximum() - minimum()) : 0;
        if (done <= 0)
            return;
        QRectF filled = track;
        // Never narrower than the line is high, so a small value still shows as a round dot: value
        // 5 on a track 200 wide comes to 1, and 6 is drawn.
        filled.setWidth(std::max(track.height(), track.width() * done));
        painter.setBrush(BrandColor::brandBlue());
        painter.drawRoundedRect(filled, radius, radius);
    }
};

// Word wrap lets a long archive name or failure text grow downwards instead of pushing the column
// wider. An empty name leaves the label without an object name.
QLabel *centredText(const QString &text, const QFont &font, const QColor &color, const QString &name = {})
{
    QLabel *label = pageText(text, font, color);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// Holds a widget 30 points in from both sides of the column.
QWidget *inset(QWidget *content)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kInset, 0, kInset, 0);
    row->addWidget(content);
    return box;
}

// Constructing the layout on the picture installs it there, so this is called once per picture. It
// has no margins of its own; rows that must stand in from the sides go through inset().
QVBoxLayout *pictureColumn(QWidget *picture)
{
    auto *column = new QVBoxLayout(picture);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    return column;
}

QFont title(qreal size)
{
    return BrandFonts::archivo(size, QFont::Bold);
}
} // namespace

// Builds the parts that outlast every phase, the bar and the column, and leaves the phase's own
// widgets to rebuildPicture().
UploadStatusView::UploadStatusView(QWidget *parent)
    : QWidget(parent)
{
    BrandColor::paintPaper(this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFont(BrandFonts::body());
    // Changes one colour role in a copy of the button's own palette, so the rest of its look stays
    // as it was.
    QPalette closePalette = close->palette();
    closePalette.setColor(QPalette::ButtonText, BrandColor::ink());
    close->setPalette(closePalette);
    connect(close, &QPushButton::clicked, this, &UploadStatusView::closeClicked);
    barRow->addWidget(close, 0, Qt::AlignLeft);
    barRow->addStretch();
    QLabel *heading = pageText(UploadStatusSheet::title, BrandFonts::headline(), BrandColor::ink());
    barRow->addWidget(heading);
    barRow->addStretch();
    // Balances the Close button so the title sits in the middle.
    barRow->addSpacing(close->sizeHint().width());
    page->addWidget(bar);

    auto *middle = new QHBoxLayout;
    middle->addStretch();
    auto *columnBox = new QWidget;
    columnBox->setMaximumWidth(kSheetColumnWidth);
    // The column takes the sheet's width up to 520; beyond that the stretches on both sides share
    // what is left and keep it centred.
    columnBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column = new QVBoxLayout(columnBox);
    m_column->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(columnBox, 1);
    middle->addStretch();

    page->addStretch(1);
    page->addLayout(middle);
    page->addStretch(1);
    // As much space below as the bar takes above, so the picture is centred on the whole sheet and
    // not just on the part under the bar.
    page->addSpacing(bar->sizeHint().height());

    // A default state gives the column a picture from the start, so the sheet is not empty until
    // its owner passes the first real state.
    showState({});
}

// Both the new and the shown phase must be uploading for the update in place, because only then do
// the three pointers refer to live widgets. That path also leaves the spinner alone, where a
// rebuild would make a new one at every progress step. Before the first picture m_shownKind is
// empty, equals no phase, and so leads to a rebuild.
void UploadStatusView::showState(const UploadSheetState &state)
{
    if (state.phase.kind == Kind::uploading && m_shownKind == Kind::uploading) {
        updateUploading(state);
        return;
    }
    rebuildPicture(state);
}

void UploadStatusView::rebuildPicture(const UploadSheetState &state)
{
    if (m_picture) {
        // Later, since the picture's own button may be what led here.
        m_column->removeWidget(m_picture);
        // deleteLater() takes effect only back in the event loop; without hiding it now, the old
        // picture could still be seen together with the new one.
        m_picture->hide();
        m_picture->deleteLater();
    }
    // These point into the picture that is about to be deleted. Clearing them before the switch
    // leaves them null in every phase except uploading, whose builder sets them again.
    m_status = nullptr;
    m_bar = nullptr;
    m_percent = nullptr;
    switch (state.phase.kind) {
    case Kind::idle:
        m_picture = idlePicture();
        break;
    case Kind::uploading:
        m_picture = uploadingPicture();
        // Must follow uploadingPicture(), which sets the pointers used here but leaves the status
        // and percent labels empty.
        updateUploading(state);
        break;
    case Kind::complete:
        m_picture = completePicture(state);
        break;
    case Kind::failed:
        m_picture = failedPicture(state);
        break;
    }
    m_shownKind = state.phase.kind;
    m_column->addWidget(m_picture);
    // Shown now rather than on the layout's later turn, so the new picture is
    // in place as soon as the state it shows.
    m_picture->show();
}

QWidget *UploadStatusView::idlePicture()
{
    auto *picture = new QWidget;
    pictureColumn(picture)->addWidget(
        centredText(QStringLiteral("No active upload"), BrandFonts::subheadline(), BrandColor::muted(),
                    QStringLiteral("idleText")));
    return picture;
}

// Takes no state: it builds the widgets without values and keeps the three changing ones in
// members, so that updateUploading() serves both the first filling and the later steps.
QWidget *UploadStatusView::uploadingPicture()
{
    auto *picture = new QWidget;
    QVBoxLayout *column = pictureColumn(picture);
    column->addWidget(new ActivitySpinner(30, BrandColor::brandBlue()), 0, Qt::AlignHCenter);

    m_status = centredText({}, BrandFonts::headline(), BrandColor::ink(), QStringLiteral("statusLine"));
    column->addWidget(m_status);

    m_bar = new ProgressLine;
    m_bar->setObjectName(QStringLiteral("progressBar"));
    column->addWidget(inset(m_bar));

    m_percent = centredText({}, BrandFonts::caption(), BrandColor::muted(), QStringLiteral("percentLabel"));
    column->addWidget(m_percent);
    column->addWidget(inset(centredText(
        QStringLiteral("You can close this screen and keep using the app \u2014 the upload keeps going. Just don't "
                       "quit the app entirely."),
        BrandFonts::caption(), BrandColor::muted())));
    return picture;
}

// Uses the three pointers unchecked, so the uploading picture must exist. showState() tests for
// that, and rebuildPicture() has just built it.
void UploadStatusView::updateUploading(const UploadSheetState &state)
{
    m_status->setText(state.status);
    // QProgressBar ignores a value outside its range, so without the clamp a progress of 1.2 would
    // leave the line where it was instead of filling it. The cast drops the remainder: 0.4567
    // becomes 456.
    m_bar->setValue(int(std::clamp(state.progress, 0.0, 1.0) * 1000));
    m_percent->setText(UploadSheetText::percent(state.progress));
}

// There is no update in place for this phase, so each complete state builds the whole picture
// again. The duplicates line and the note cards are added only when the state has something for
// them.
QWidget *UploadStatusView::completePicture(const UploadSheetState &state)
{
    auto *picture = new QWidget;
    QVBoxLayout *column = pictureColumn(picture);
    column->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 56, BrandColor::brandGreen()), 0, Qt::AlignHCenter);
    QLabel *heading = centredText(UploadSheetText::completeTitle(state.contributedArchiveName, state.ownArchiveName),
                                  title(17), BrandColor::ink(), QStringLiteral("title"));
    // The tooltip takes the contributed archive's name before the own one; with neither set, an
    // empty name is passed on.
    const std::optional<QString> named = state.contributedArchiveName ? state.contributedArchiveName : state.ownArchiveName;
    heading->setToolTip(shownNameToolTip(named.value_or(QString())));
    column->addWidget(heading);
    column->addWidget(centredText(UploadSheetText::uploadedLine(state.uploadedSummary), BrandFonts::subheadline(),
                                  BrandColor::muted(), QStringLiteral("uploadedLine")));
    if (const std::optional<QString> duplicates = UploadSheetText::duplicatesLine(state.skippedCount))
        column->addWidget(
            centredText(*duplicates, BrandFonts::caption(), BrandColor::muted(), QStringLiteral("duplicatesLine")));
    if (!state.notes.isEmpty())
        column->addWidget(inset(new ThankYouNoteCards(state.notes)));

    auto *rows = new QWidget;
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(8);
    // One row per destination, in the order of the state. Own Drive and owned archives become
    // links, while a joined archive is a plain label that sends no signal.
    for (const UploadManager::Destination &destination : state.destinations) {
        const UploadSheetText::DestinationRow row = UploadSheetText::destinationRow(destination);
        switch (row.kind) {
        case UploadSheetText::DestinationRow::Kind::myDrive: {
            auto *link = new DriveLinkButton(row.text);
            link->setObjectName(QStringLiteral("myDriveLink"));
            connect(link, &QPushButton::clicked, this, &UploadStatusView::openMyDriveClicked);
            rowColumn->addWidget(link);
            break;
        }
        case UploadSheetText::DestinationRow::Kind::ownedArchive: {
            auto *link = new DriveLinkButton(row.text);
            link->setObjectName(QStringLiteral("archiveLink"));
            link->setToolTip(row.toolTip);
            // The folder id is copied into the lambda because the row is gone after this pass of
            // the loop, long before a click.
            connect(link, &QPushButton::clicked, this, [this, folder = row.folderId] { Q_EMIT openFolderClicked(folder); });
            rowColumn->addWidget(link);
            break;
        }
        case UploadSheetText::DestinationRow::Kind::joinedArchive: {
            QLabel *name = pageText(row.text, BrandFonts::caption(), BrandColor::brandBlue());
            name->setObjectName(QStringLiteral("joinedArchive"));
            name->setToolTip(row.toolTip);
            name->setAlignment(Qt::AlignHCenter);
            rowColumn->addWidget(name);
            break;
        }
        }
    }
    column->addWidget(inset(rows));

    auto *done = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Done"));
    // The failed picture's button has the same object name and sends the same signal, so a
    // listener handles both endings in one place.
    done->setObjectName(QStringLiteral("finishButton"));
    done->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(done, &QPushButton::clicked, this, &UploadStatusView::finishClicked);
    column->addWidget(inset(done));
    return picture;
}

// Only the failure text comes from the state; the heading and the button are the same for every
// failure.
QWidget *UploadStatusView::failedPicture(const UploadSheetState &state)
{
    auto *picture = new QWidget;
    QVBoxLayout *column = pictureColumn(picture);
    column->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 48, BrandColor::brandRed()), 0, Qt::AlignHCenter);
    column->addWidget(centredText(QStringLiteral("Upload Failed"), title(15), BrandColor::ink(), QStringLiteral("title")));
    column->addWidget(inset(centredText(state.phase.failureText, BrandFonts::caption(), BrandColor::muted(),
                                        QStringLiteral("failureText"))));
    auto *dismiss = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Dismiss"));
    dismiss->setObjectName(QStringLiteral("finishButton"));
    dismiss->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(dismiss, &QPushButton::clicked, this, &UploadStatusView::finishClicked);
    column->addWidget(inset(dismiss));
    return picture;
}
