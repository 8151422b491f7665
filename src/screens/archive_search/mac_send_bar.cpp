/*
 * Keeps the bar in step with the search and the preparation, and runs a send as a coroutine.
 * refresh() works out everything but the notice afresh from those two objects on each of their
 * signals. sendSelection() gathers the chosen matches, waits for them to be prepared, sorts them
 * into full and partial, and puts them in a new PhotoScanner. m_sendScanner carries that scanner
 * to the upload screen, so it must be set before openUploadSheet() runs.
 */
#include "screens/archive_search/mac_send_bar.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/activity_spinner.h"
#include "screens/archive_search/faded_control.h"
#include "screens/archive_search/send_bar_rules.h"
#include "model/archive_manager.h"
#include "screens/upload/upload_view.h"
#include "search/mac_photo_search.h"
#include "send/mac_send_prep.h"
#include "sources/mac_sources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUuid>

namespace {
// The archive's name in the button is cut to this many pixels, so a long name
// leaves room for the count and the rest of the bar; the whole name is in
// the tool tip.
constexpr int shownNameWidth = 280;

// The scanner only carries the prepared items to the upload screen; it never scans.
PhotoScanner::Dependencies neverScans()
{
    // If a scan were asked for all the same, it would be refused access and read an empty library.
    return {.access = [] { return PictureLibrary::Authorization::denied; },
            .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); }};
}
} // namespace

MacSendBar::MacSendBar(MacPhotoSearch &search, MacSendPrep &prep, const MacArchive &archive, MacSendServices services,
                       QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_archiveId(archive.id)
    , m_archiveName(archive.name)
    , m_services(services)
    , m_prep(prep)
    , m_count(pageText(QString(), BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink(), this))
    , m_spinner(new ActivitySpinner(14, BrandColor::brandBlue(), this))
    , m_progress(pageText(QString(), BrandFonts::archivo(13), BrandColor::ink(), this))
    , m_notice(pageText(QString(), BrandFonts::archivo(13, QFont::DemiBold), BrandColor::brandRed(), this))
    , m_send(new BrandButton(BrandButton::Style::Primary, QString(), this))
{
    setObjectName(QStringLiteral("macSendBar"));
    m_count->setObjectName(QStringLiteral("sendBarCount"));
    m_progress->setObjectName(QStringLiteral("sendBarProgress"));
    m_notice->setObjectName(QStringLiteral("sendBarNotice"));
    m_send->setObjectName(QStringLiteral("sendBarSend"));
    m_notice->hide();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 12, 28, 12);
    row->addWidget(m_count);
    row->addSpacing(8);
    row->addWidget(m_spinner);
    row->addWidget(m_progress);
    row->addWidget(m_notice);
    row->addStretch();
    row->addWidget(m_send);

    // The finishing callback is empty because sendSelection() shows its own outcome, either as a
    // notice or as the sheet.
    connect(m_send, &QPushButton::clicked, this, [this] { QCoro::connect(sendSelection(), this, [] {}); });
    for (auto signal : {&MacPhotoSearch::phaseChanged, &MacPhotoSearch::matchesChanged,
                        &MacPhotoSearch::partialsChanged})
        connect(&m_search, signal, this, &MacSendBar::refresh);
    // A notice is about the choice it was made for.
    connect(&m_search, &MacPhotoSearch::selectedChanged, this, [this] {
        setNotice(QString());
        refresh();
    });
    for (auto signal : {&MacSendPrep::workingChanged, &MacSendPrep::doneChanged, &MacSendPrep::totalChanged})
        connect(&m_prep, signal, this, &MacSendBar::refresh);
    refresh();
}

MacSendBar::~MacSendBar() = default;

void MacSendBar::refresh()
{
    setVisible(SendBarRules::isShown(m_search.phase(), !m_search.matches().isEmpty(),
                                     !m_search.partials().isEmpty()));
    const int chosen = int(m_search.selected().size());
    const bool preparing = m_prep.working();
    m_count->setText(SendBarRules::selectedText(chosen));
    m_spinner->setVisible(preparing);
    m_progress->setVisible(preparing);
    m_progress->setText(SendBarRules::preparingText(m_prep.done(), m_prep.total()));
    const QString wholeName = isolatedText(m_archiveName);
    // Measured in the button's own font. A name of exactly 280 pixels is shown whole; one of 300
    // is shortened and gets the tool tip.
    const bool cut = m_send->fontMetrics().horizontalAdvance(wholeName) > shownNameWidth;
    m_send->setText(SendBarRules::sendTitle(
        chosen, cut ? elidedIsolatedText(m_archiveName, m_send->fontMetrics(), shownNameWidth) : wholeName));
    // The empty text clears a tool tip that an earlier, longer title may have left.
    m_send->setToolTip(cut ? plainToolTip(wholeName) : QString());
    setEnabledFaded(*m_send, SendBarRules::canSend(chosen, preparing), fadedButtonOpacity);
}

// An empty text clears the notice and also hides its label, so the row keeps no gap for it.
void MacSendBar::setNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

// Finds the stored record for this bar's archive. QUuid writes lower-case digits, so the text is
// raised to upper case to match m_archiveId, which has no braces either. Without a match the send
// still goes on, with an empty record.
std::optional<Archive> MacSendBar::archiveRecord() const
{
    for (const Archive &archive : m_services.upload.archives.allArchives()) {
        if (archive.id.toString(QUuid::WithoutBraces).toUpper() == m_archiveId)
            return archive;
    }
    return std::nullopt;
}

QCoro::Task<> MacSendBar::sendSelection()
{
    const QList<MacMatch> chosen = SendBarRules::chosenMatches(m_search.matches(), m_search.partials(),
                                                               m_search.selected());
    // Checked here as well as through the button, because this method is public and can be called
    // directly. A second send during a preparation ends here.
    if (chosen.isEmpty() || m_prep.working())
        co_return;
    setNotice(QString());
    const std::optional<Archive> record = archiveRecord();
    const QList<MacFolderSource> folders = m_services.sources.folders();
    // The bar can be deleted while the preparation is awaited. This pointer lives in the coroutine
    // and turns null in that case, so it must be tested before any member is touched again.
    const QPointer<MacSendBar> alive(this);
    const QList<MatchedPhoto> prepared = co_await m_prep.prepareMatches(chosen, record, folders);
    if (!alive)
        co_return;
    if (prepared.isEmpty()) {
        setNotice(SendBarRules::nothingReadableText());
        co_return;
    }

    QList<MatchedPhoto> full;
    QList<MatchedPhoto> partial;
    for (const MatchedPhoto &photo : prepared)
        (photo.partial ? partial : full).append(photo);
    auto *scanner = new PhotoScanner(neverScans());
    scanner->setMatchedPhotos(full);
    scanner->setPartialPhotos(partial);
    // A later send points this at its own scanner; the earlier one stays with the screen that was
    // made its parent.
    m_sendScanner = scanner;
    openUploadSheet();
}

// The content is made first, because the upload view takes the scanner by reference and the
// scanner then needs that view as its parent. Until that moment the scanner has no owner.
void MacSendBar::openUploadSheet()
{
    QWidget *content = makeUploadView();
    // The scanner lives exactly as long as the screen that reads it.
    m_sendScanner->setParent(content);
    LVSheetFrame::present(this, content, UploadView::windowTitle, LVSheetFrame::CloseControl::content);
}

QWidget *MacSendBar::makeUploadView()
{
    const QUuid archiveId = QUuid::fromString(m_archiveId);
    // fromString() gives a null id for text that is not a UUID. The label returned then takes the
    // upload screen's place in the sheet and becomes the scanner's parent in the same way.
    if (archiveId.isNull()) {
        auto *unavailable = pageText(QStringLiteral("This archive can't take uploads from here."),
                                     BrandFonts::archivo(15, QFont::DemiBold), BrandColor::ink());
        unavailable->setAlignment(Qt::AlignCenter);
        return unavailable;
    }
    return new UploadView(m_services.upload, *m_sendScanner, archiveId, false, std::nullopt);
}

void MacSendBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is slightly see-through. The one-pixel line along the top edge is drawn after
    // it, or it would be covered.
    painter.fillRect(rect(), BrandColor::withOpacity(BrandColor::card(), 0.97));
    painter.fillRect(QRect(0, 0, width(), 1), BrandColor::hairline());
}
