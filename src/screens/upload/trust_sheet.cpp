/*
 * Builds the sheet that asks for consent before an upload into shared archives: a bar with Cancel,
 * a warning, and a tick box whose sentence names the archives. Ticking or unticking the box runs
 * refresh, which enables and colours the agree button to match. The sheet neither saves the
 * agreement nor closes itself; it only emits agreed or cancelled, and whoever listens does the
 * rest.
 */
#include "screens/upload/trust_sheet.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/card_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/fill_button.h"
#include "screens/upload/trust_statement.h"
#include "screens/upload/upload_type.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kBoxSide = 28;

// The statement's tick box and sentence as one button, so a click anywhere
// on it ticks or unticks.
class CheckRow : public QAbstractButton {
public:
    explicit CheckRow(const QString &html)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout(this);
        // The box is painted, not a widget, so the layout doesn't know of it. The left margin of
        // 10 + 28 + 8 = 46 keeps the sentence clear of it: 10 before the box, its side, and a gap
        // of 8.
        row->setContentsMargins(10 + kBoxSide + 8, 14, 14, 14);
        m_sentence = new QLabel;
        m_sentence->setObjectName(QStringLiteral("trustSentence"));
        // The only markup is the sentence's own bold: the names in it are escaped.
        m_sentence->setTextFormat(Qt::RichText);
        m_sentence->setText(html);
        m_sentence->setOpenExternalLinks(false);
        m_sentence->setTextInteractionFlags(Qt::NoTextInteraction);
        m_sentence->setWordWrap(true);
        m_sentence->setFont(UploadType::subheadline());
        // The label lies on top of the button, so it lets the mouse through: a click on the words
        // then toggles the row just as a click on the box does.
        m_sentence->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = m_sentence->palette();
        palette.setColor(QPalette::WindowText, BrandColor::ink());
        m_sentence->setPalette(palette);
        row->addWidget(m_sentence);
        setAccessibleName(m_sentence->text());
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // A narrower row wraps the sentence on to more lines and needs more height. The layout's
    // answer includes the margins, so the sheet can give the row room for the whole sentence.
    int heightForWidth(int width) const override { return layout()->heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(background, BrandColor::withOpacity(BrandColor::muted(), isChecked() ? 0.12 : 0.06));
        // Placed from the top, not centred, so the box stays beside the first line when the
        // sentence wraps.
        paintSymbol(painter, isChecked() ? u"checkmark.square.fill" : u"square", QRectF(10, 10, kBoxSide, kBoxSide),
                    isChecked() ? BrandColor::systemGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
    }

private:
    QLabel *m_sentence;
};

class Warning : public QWidget {
public:
    Warning() { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, u"exclamationmark.triangle.fill", QRectF(rect()), BrandColor::brandBlue());
    }
};

} // namespace

TrustSheet::TrustSheet(QList<Archive> archives, QWidget *parent)
    : QWidget(parent)
    , m_archives(std::move(archives))
{
    setObjectName(QStringLiteral("trustSheet"));
    BrandColor::paintPaper(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 20);
    auto *bar = new QHBoxLayout;
    auto *cancel = new BrandButton(BrandButton::Style::Link, QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("trustCancel"));
    connect(cancel, &QPushButton::clicked, this, &TrustSheet::cancelled);
    bar->addWidget(cancel);
    bar->addStretch();
    // This title is the class's static text. The local label of the same name, declared further
    // down, hides it from there on, so this line has to stay above that declaration.
    bar->addWidget(pageText(title, UploadType::headline(), BrandColor::ink()));
    bar->addStretch();
    // A blank as wide as Cancel balances the bar, so the title sits in the middle of the sheet and
    // not in the middle of what Cancel leaves.
    bar->addSpacing(cancel->sizeHint().width());
    outer->addLayout(bar);

    auto *column = new QVBoxLayout;
    column->setSpacing(24);
    column->addStretch();
    column->addWidget(new Warning, 0, Qt::AlignHCenter);
    QLabel *title = pageText(QStringLiteral("Before You Upload"), UploadType::title2(), BrandColor::ink());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    auto *card = new CardFrame(12);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    QLabel *explanation = pageText(
        QStringLiteral("Your photos and videos cannot be un-sent once uploaded to a shared archive. Only upload content "
                       "you're comfortable sharing with the archive owner and other contributors."),
        UploadType::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.85));
    explanation->setWordWrap(true);
    cardColumn->addWidget(explanation);
    column->addWidget(card);

    m_check = new CheckRow(TrustStatement::checkboxHtml(m_archives));
    m_check->setObjectName(QStringLiteral("trustCheck"));
    m_check->setToolTip(TrustStatement::checkboxToolTip(m_archives));
    // toggled also comes when code sets the tick, while clicked comes only from a click, so the
    // agree button follows either way.
    connect(m_check, &QAbstractButton::toggled, this, &TrustSheet::refresh);
    column->addWidget(m_check);

    m_agree = new FillButton(QStringLiteral("Agree and Upload"));
    m_agree->setObjectName(QStringLiteral("trustAgree"));
    // A disabled button emits no clicked, and refresh keeps this one disabled while the box is
    // unticked, so agreed comes only after a tick.
    connect(m_agree, &QPushButton::clicked, this, &TrustSheet::agreed);
    column->addWidget(m_agree);
    column->addStretch();

    auto *centre = new QHBoxLayout;
    centre->addStretch();
    auto *body = new QWidget;
    body->setMaximumWidth(560);
    // The widgets put in column so far have no parent; setLayout makes them children of body.
    body->setLayout(column);
    // The body takes all the width up to its 560, and only then do the stretches grow: with 720 to
    // share, each side gets 80.
    centre->addWidget(body, 1);
    centre->addStretch();
    outer->addLayout(centre, 1);
    // No toggled signal has come yet, so this first call sets the unticked look and disables the
    // button.
    refresh();
}

bool TrustSheet::isChecked() const
{
    return m_check->isChecked();
}

void TrustSheet::refresh()
{
    const bool checked = m_check->isChecked();
    m_agree->setEnabled(checked);
    if (checked)
        m_agree->setColors(BrandColor::card(), BrandColor::brandBlue());
    else
        m_agree->setColors(BrandColor::withOpacity(BrandColor::card(), 0.3), BrandColor::withOpacity(BrandColor::muted(), 0.5));
}
