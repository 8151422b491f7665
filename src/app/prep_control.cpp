#include "app/prep_control.h"

#include "kit/page_text.h"
#include "kit/prep_view.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "sources/mac_sources.h"

#include <QHBoxLayout>
#include <QProgressBar>

MacPrepControl::MacPrepControl(MacSources &sources, QString folderId, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_folderId(std::move(folderId))
{
    setObjectName(QStringLiteral("prepControl"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    connect(&m_sources, &MacSources::prepChanged, this, &MacPrepControl::refresh);
    connect(&m_sources, &MacSources::foldersChanged, this, &MacPrepControl::refresh);
    refresh();
}

void MacPrepControl::refresh()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<MacFolderSource> folders = m_sources.folders();
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const MacFolderSource &f) { return f.id == m_folderId; });
    if (folder == folders.end())
        return;
    const QHash<QString, MacSources::Prep> prep = m_sources.prep();
    const std::optional<MacSources::Prep> entry =
        prep.contains(m_folderId) ? std::optional(prep.value(m_folderId)) : std::nullopt;

    switch (PrepView::control(entry, *folder)) {
    case PrepView::Show::Progress: {
        auto *spinner = new QProgressBar;
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(40, 6);
        m_row->addWidget(spinner);
        QLabel *text = pageText(PrepView::progressText(*entry), BrandFonts::spaceMono(11), BrandColor::ink());
        text->setObjectName(QStringLiteral("prepProgress"));
        m_row->addWidget(text);
        auto *stop = new BrandButton(BrandButton::Style::Link, QStringLiteral("Stop"));
        stop->setObjectName(QStringLiteral("prepStop"));
        // Clears only this folder's job: the sources drop its entry and stop
        // its scan, and the stopped scan later removes nothing of another job.
        connect(stop, &QPushButton::clicked, this, [this] { m_sources.cancelPrep({m_folderId}); });
        m_row->addWidget(stop);
        break;
    }
    case PrepView::Show::GetReady: {
        auto *start = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Get ready"));
        start->setObjectName(QStringLiteral("prepStart"));
        connect(start, &QPushButton::clicked, this, [this] { m_sources.startPrep(m_folderId); });
        m_row->addWidget(start);
        break;
    }
    case PrepView::Show::Ready: {
        QLabel *ready = pageText(QStringLiteral("⚡ Ready"), BrandFonts::spaceMono(11, QFont::Bold), BrandColor::brandGreen());
        ready->setObjectName(QStringLiteral("prepReady"));
        m_row->addWidget(ready);
        break;
    }
    case PrepView::Show::Nothing:
        break;
    }
}
