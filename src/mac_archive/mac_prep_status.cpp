/*
 * Keeps one label in step with the preparation of a single folder. A change to the jobs or to the
 * folder list in the shared sources runs the same refresh, which looks the folder up by its id,
 * lets PrepView choose what to show and sets the text to match. An empty text hides the label.
 */
#include "mac_archive/mac_prep_status.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/prep_view.h"
#include "sources/mac_sources.h"

MacPrepStatus::MacPrepStatus(MacSources &sources, QString folderId, QWidget *parent)
    : QLabel(parent)
    , m_sources(sources)
    , m_folderId(std::move(folderId))
{
    setObjectName(QStringLiteral("prepStatus"));
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_sources, &MacSources::prepChanged, this, &MacPrepStatus::refresh);
    connect(&m_sources, &MacSources::foldersChanged, this, &MacPrepStatus::refresh);
    // Draws the state as it stands now, without waiting for a first signal.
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
    // A folder that is no longer listed shows nothing, even if a job entry for its id remains.
    const PrepView::Show show = folder == folders.end() ? PrepView::Show::Nothing : PrepView::status(entry, *folder);
    QPalette colours = palette();
    switch (show) {
    case PrepView::Show::Progress:
        setFont(BrandFonts::spaceMono(11));
        colours.setColor(QPalette::WindowText, BrandColor::ink());
        // Reading the entry relies on Progress being chosen only when there is one.
        setText(PrepView::progressText(*entry));
        break;
    case PrepView::Show::Ready:
        setFont(BrandFonts::spaceMono(11, QFont::Bold));
        colours.setColor(QPalette::WindowText, BrandColor::brandGreen());
        setText(QStringLiteral("⚡ Ready"));
        break;
    case PrepView::Show::GetReady:
    case PrepView::Show::Nothing:
        setText(QString());
        break;
    }
    setPalette(colours);
    setVisible(!text().isEmpty());
}
