/*
 * Shows one folder's preparation state and passes clicks on to MacSources, which holds that state.
 * The buttons change nothing on screen themselves: refresh does, once on construction and then
 * whenever the sources report a change in jobs or folders. Each run reads the state anew, so
 * missed or repeated signals leave no stale step behind.
 */
#include "app/prep_control.h"

#include "kit/activity_spinner.h"
#include "kit/page_text.h"
#include "kit/prep_view.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"
#include "sources/mac_sources.h"

#include <QHBoxLayout>

// The sources are held by reference and must outlive the control. The folder is held by ID and
// looked up at each refresh, so it may disappear meanwhile.
MacPrepControl::MacPrepControl(MacSources &sources, QString folderId, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_folderId(std::move(folderId))
{
    setObjectName(QStringLiteral("prepControl"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_spinner = new ActivitySpinner(14, BrandColor::muted());
    row->addWidget(m_spinner);
    m_progress = pageText(QString(), BrandFonts::spaceMono(11), BrandColor::ink());
    m_progress->setObjectName(QStringLiteral("prepProgress"));
    row->addWidget(m_progress);
    m_stop = new BrandButton(BrandButton::Style::Link, QStringLiteral("Stop"));
    m_stop->setObjectName(QStringLiteral("prepStop"));
    // Clears only this folder's job: the sources drop its entry and stop
    // its scan, and the stopped scan later removes nothing of another job.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_sources.cancelPrep({m_folderId}); });
    row->addWidget(m_stop);
    m_start = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Get ready"));
    m_start->setObjectName(QStringLiteral("prepStart"));
    connect(m_start, &QPushButton::clicked, this, [this] { m_sources.startPrep(m_folderId); });
    row->addWidget(m_start);
    m_ready = symbolText(QStringLiteral("bolt.fill"), QStringLiteral("Ready"), BrandFonts::spaceMono(11, QFont::Bold),
                         BrandColor::brandGreen());
    m_ready->setObjectName(QStringLiteral("prepReady"));
    row->addWidget(m_ready);

    connect(&m_sources, &MacSources::prepChanged, this, &MacPrepControl::refresh);
    connect(&m_sources, &MacSources::foldersChanged, this, &MacPrepControl::refresh);
    // Comes last because refresh touches all five widgets, and until it runs none of them has been
    // hidden.
    refresh();
}

void MacPrepControl::refresh()
{
    const QList<MacFolderSource> folders = m_sources.folders();
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const MacFolderSource &f) { return f.id == m_folderId; });
    const QHash<QString, MacSources::Prep> prep = m_sources.prep();
    // An absent job stays distinct from a default-made Prep, which value() would return for an
    // unknown ID.
    const std::optional<MacSources::Prep> entry =
        prep.contains(m_folderId) ? std::optional(prep.value(m_folderId)) : std::nullopt;
    // A folder no longer in the list shows nothing; the test also keeps the end iterator from
    // being dereferenced.
    const PrepView::Show show = folder == folders.end() ? PrepView::Show::Nothing : PrepView::control(entry, *folder);

    const bool inProgress = show == PrepView::Show::Progress;
    // Reading the entry relies on PrepView::control answering Progress only when it was given one.
    if (inProgress)
        m_progress->setText(PrepView::progressText(*entry));
    m_spinner->setVisible(inProgress);
    m_progress->setVisible(inProgress);
    m_stop->setVisible(inProgress);
    m_start->setVisible(show == PrepView::Show::GetReady);
    m_ready->setVisible(show == PrepView::Show::Ready);
}
