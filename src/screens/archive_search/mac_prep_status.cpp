/*
 * Draws one folder's preparation state as a spinner and a short label. The constructor builds the
 * row once and ties two signals of MacSources to refresh(), which looks up the folder and its job
 * by id, lets PrepView choose the state and dresses the label for it. No state is kept between
 * calls, so the two signals may come in either order.
 */
#include "screens/archive_search/mac_prep_status.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/prep_view.h"
#include "kit/symbols.h"
#include "sources/mac_sources.h"

#include <QHBoxLayout>

MacPrepStatus::MacPrepStatus(MacSources &sources, QString folderId, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_folderId(std::move(folderId))
{
    setObjectName(QStringLiteral("prepStatus"));
    // Mouse events pass through this widget and its children to whatever lies behind.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_spinner = new ActivitySpinner(12, BrandColor::muted());
    row->addWidget(m_spinner);
    m_label = new SymbolLabel;
    row->addWidget(m_label);
    connect(&m_sources, &MacSources::prepChanged, this, &MacPrepStatus::refresh);
    connect(&m_sources, &MacSources::foldersChanged, this, &MacPrepStatus::refresh);
    refresh();
}

void MacPrepStatus::refresh()
{
    const QList<MacFolderSource> folders = m_sources.folders();
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const MacFolderSource &f) { return f.id == m_folderId; });
    const QHash<QString, MacSources::Prep> prep = m_sources.prep();
    const auto found = prep.constFind(m_folderId);
    const std::optional<MacSources::Prep> entry =
        found == prep.constEnd() ? std::nullopt : std::optional<MacSources::Prep>(*found);
    // A folder that is no longer in the list shows nothing, even if a job is still recorded under
    // its id. The test also keeps the end iterator from being dereferenced.
    const PrepView::Show show = folder == folders.end() ? PrepView::Show::Nothing : PrepView::status(entry, *folder);
    QPalette colours = m_label->palette();
    switch (show) {
    case PrepView::Show::Progress:
        m_label->setFont(BrandFonts::spaceMono(11));
        colours.setColor(QPalette::WindowText, BrandColor::ink());
        m_label->setSymbol(QString());
        // Reading the entry relies on PrepView::status() answering Progress only when there is
        // one.
        m_label->setText(PrepView::progressText(*entry));
        break;
    case PrepView::Show::Ready:
        m_label->setFont(BrandFonts::spaceMono(11, QFont::Bold));
        colours.setColor(QPalette::WindowText, BrandColor::brandGreen());
        m_label->setSymbol(QStringLiteral("bolt.fill"));
        m_label->setText(QStringLiteral("Ready"));
        break;
    case PrepView::Show::GetReady:
    case PrepView::Show::Nothing:
        m_label->setSymbol(QString());
        m_label->setText(QString());
        break;
    }
    m_label->setPalette(colours);
    m_spinner->setVisible(show == PrepView::Show::Progress);
    // The label's text decides for the whole widget: GetReady and Nothing leave it empty, which
    // hides the row.
    setVisible(!m_label->text().isEmpty());
}
