#include "screens/home/home_archive_row.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/page_text.h"
#include "screens/home/home_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

HomeArchiveRow::HomeArchiveRow(const Archive &archive, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = elidedPageText(QString(), BrandFonts::archivo(13, QFont::Bold), BrandColor::ink());
    m_name->setObjectName(QStringLiteral("homeArchiveName"));
    texts->addWidget(m_name);
    m_detail = pageText(QString(), BrandFonts::caption(), BrandColor::muted());
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    m_drive = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Drive ↗"));
    m_drive->setObjectName(QStringLiteral("homeArchiveDrive"));
    connect(m_drive, &QPushButton::clicked, this, [this] { Q_EMIT driveChosen(m_archive.driveFolderId); });
    row->addWidget(m_drive);
    m_details = new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Details"));
    m_details->setObjectName(QStringLiteral("homeArchiveDetails"));
    m_details->hide();
    connect(m_details, &QPushButton::clicked, this, [this] { Q_EMIT detailChosen(m_archive); });
    row->addWidget(m_details);
    m_contribute = new BrandButton(BrandButton::Style::Primary, QString());
    m_contribute->setObjectName(QStringLiteral("homeArchiveContribute"));
    connect(m_contribute, &QPushButton::clicked, this, [this] { Q_EMIT contributeChosen(m_archive); });
    row->addWidget(m_contribute);
    setArchive(archive);
}

void HomeArchiveRow::setArchive(const Archive &archive)
{
    m_archive = archive;
    m_name->setFullText(archive.name);
    m_detail->setText(HomeText::roleChip(archive.isOwner) + QStringLiteral(" · ")
                      + HomeText::eventCount(archive.archiveEvents.size()));
    m_drive->setVisible(!archive.driveFolderId.isEmpty());
    m_contribute->setText(HomeText::contributeLabel(archive.isOwner));
    m_contribute->setAccessibleName(HomeText::contributeLabel(archive.isOwner) + u' ' + archive.name);
    m_details->setAccessibleName(QStringLiteral("Details of ") + archive.name);
}

void HomeArchiveRow::setDetailOffered(bool offered)
{
    m_details->setVisible(offered);
}

void HomeArchiveRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, BrandColor::card());
    p.setPen(QPen(BrandColor::hairline(), 1));
    p.drawPath(shape);
}
