/*
 * Builds the report form and the thanks page once, stacks them in a scroll area and doesn't
 * rebuild them. Input goes one way, from the reason rows, the note and the send button into the
 * ReportSheetController. The outcome comes back through phaseChanged and reasonChanged, and both
 * run showState(), which sets the view from the controller's current state. Both pages must
 * therefore exist before the first showState(), and their order in the stack is what it selects
 * by.
 */
#include "screens/safety/lv_report_sheet.h"

#include "kit/activity_spinner.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "kit/lv_sheet_frame.h"
#include "kit/symbols.h"
#include "screens/safety/reason_row.h"
#include "screens/safety/report_sheet_controller.h"
#include "screens/safety/safety_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kPageMargin = 28;
constexpr int kItemSpacing = 14;
// Serves as the viewport margin and is counted twice in fitLines(), for top and bottom; the two
// uses have to agree or the last line is cut.
constexpr int kNoteInset = 12;
constexpr int kNoteMinLines = 3;
constexpr int kNoteMaxLines = 6;

// The note's white rounded field: 3 lines at first, growing to 6, then scrolling.
class NoteField : public QPlainTextEdit {
public:
    NoteField()
    {
        setPlaceholderText(SafetyText::notePlaceholder);
        setFont(BrandFonts::body());
        setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control instead of typing a tab, so the form can be walked by
        // keyboard.
        setTabChangesFocus(true);
        setViewportMargins(kNoteInset, kNoteInset, kNoteInset, kNoteInset);
        // The viewport stays unfilled so the rounded corners NoteBackdrop paints behind it aren't
        // covered by a square.
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A new paragraph changes the block count, but a long paragraph that wraps onto another
        // line doesn't; the document size signal covers that case.
        connect(this, &QPlainTextEdit::blockCountChanged, this, &NoteField::fitLines);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &NoteField::fitLines);
        fitLines();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class lays the text out for the new width first; a narrower field may wrap into
        // more lines, so the height is worked out again after it.
        QPlainTextEdit::resizeEvent(event);
        fitLines();
    }

private:
    void fitLines()
    {
        // A plain text document's layout gives its height in lines, not pixels, which is why it
        // can be clamped as a line count: an empty note counts as 3, a note of 9 lines as 6.
        const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()), kNoteMinLines,
                                     kNoteMaxLines);
        // With a line spacing of 20 and a document margin of 4, three lines give 60 + 24 + 8 = 92
        // and six give 152.
        const int height = lines * fontMetrics().lineSpacing() + 2 * kNoteInset + 2 * int(document()->documentMargin());
        // Setting the height causes another resizeEvent(), which calls this method again; the
        // comparison ends that loop once the height fits.
        if (height != this->height())
            setFixedHeight(height);
    }
};

// The note field's white rounded backdrop, around the field's inset.
class NoteBackdrop : public QWidget {
public:
    explicit NoteBackdrop(QWidget *field)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        // The layout makes the field a child of the backdrop, so the field, created without a
        // parent, is owned from here on.
        layout->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColor::card());
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

class CheckmarkBadge : public QWidget {
public:
    CheckmarkBadge() { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, u"checkmark.circle.fill", rect(), BrandColor::brandGreen());
    }
};
} // namespace

LVReportSheet::LVReportSheet(SafetyCalls &safety, LVReportTarget target, QWidget *parent)
    : QWidget(parent)
    , m_controller(new ReportSheetController(safety, std::move(target), this))
{
    setObjectName(QStringLiteral("reportSheet"));

    m_cancel = new BrandButton(BrandButton::Style::Link, SafetyText::cancel, this);
    m_cancel->setObjectName(QStringLiteral("reportCancel"));
    auto *title = wrappedPageText(SafetyText::reportTitle(m_controller->target()), BrandFonts::archivo(17, QFont::Bold),
                                  BrandColor::ink(), Qt::AlignCenter);
    title->setObjectName(QStringLiteral("reportTitle"));
    title->setToolTip(SafetyText::reportTitleToolTip(m_controller->target()));
    auto *bar = new QHBoxLayout;
    // The title stays centred when "Cancel" goes.
    QSizePolicy keepsPlace = m_cancel->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_cancel->setSizePolicy(keepsPlace);
    bar->setContentsMargins(kPageMargin, 18, kPageMargin, 0);
    bar->addWidget(m_cancel);
    bar->addWidget(title, 1);
    // Balances "Cancel" on the left with the same width on the right, so the stretching title sits
    // in the middle of the bar and not of the space left over.
    bar->addSpacing(m_cancel->sizeHint().width());

    m_pages = new QStackedWidget(this);
    // The form is page 0 and the thanks page 1; showState() picks them by these numbers.
    m_pages->addWidget(buildForm());
    m_pages->addWidget(buildThanks());

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_pages);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the fill on for the widget it is given; set earlier,
    // this would be undone.
    m_pages->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addLayout(bar);
    column->addWidget(scroll, 1);

    connect(m_cancel, &QPushButton::clicked, this, &LVReportSheet::closeRequested);
    connect(m_controller, &ReportSheetController::phaseChanged, this, &LVReportSheet::showState);
    connect(m_controller, &ReportSheetController::reasonChanged, this, &LVReportSheet::showState);
    // Neither signal has fired yet, so the starting view is set by hand: no failure line, no
    // spinner and a disabled send button.
    showState();
}

QWidget *LVReportSheet::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("reportForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(kPageMargin, 20, kPageMargin, kPageMargin);
    column->setSpacing(kItemSpacing);
    column->addWidget(
        wrappedPageText(SafetyText::reportQuestion, BrandFonts::headline(), BrandColor::ink(), Qt::AlignLeft));

    auto *group = new QButtonGroup(form);
    // Exclusive checking makes the rows act as radio buttons: a click on another row clears the
    // first, and a click on the checked row leaves it checked.
    group->setExclusive(true);
    int index = 0;
    for (const QString &reason : SafetyText::reportReasons()) {
        auto *row = new ReasonRow(reason, form);
        row->setObjectName(QStringLiteral("reason%1").arg(index++));
        group->addButton(row);
        column->addWidget(row);
        // The reason is captured by value because the loop's reference ends with each pass. A
        // repeated click on the same row still arrives here and is dropped by chooseReason().
        connect(row, &QAbstractButton::clicked, this, [this, reason] { m_controller->chooseReason(reason); });
    }

    m_note = new NoteField;
    m_note->setObjectName(QStringLiteral("reportNote"));
    column->addWidget(new NoteBackdrop(m_note));
    // The controller holds the latest text at all times, so send() needs nothing from the view.
    // setNote() emits no signal, and typing doesn't run showState().
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_controller->setNote(m_note->toPlainText()); });

    m_failed = wrappedPageText(SafetyText::reportFailed, BrandFonts::caption(), BrandColor::brandRed(), Qt::AlignLeft);
    m_failed->setObjectName(QStringLiteral("reportFailed"));
    column->addWidget(m_failed);

    m_send = new FillButton(SafetyText::sendReport, form);
    m_send->setObjectName(QStringLiteral("sendReport"));
    m_send->setCornerRadius(10);
    m_send->setDefault(true);
    m_spinner = new ActivitySpinner(16, BrandColor::card(), m_send);
    // The spinner lies in a layout on the button itself, with the stretch holding it at the left
    // edge.
    auto *sendRow = new QHBoxLayout(m_send);
    sendRow->setContentsMargins(14, 0, 14, 0);
    sendRow->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    sendRow->addStretch();
    column->addWidget(m_send);
    column->addStretch();
    // The empty continuation is enough because the outcome arrives through phaseChanged;
    // QCoro::connect() only takes the task, tied to this widget.
    connect(m_send, &QPushButton::clicked, this, [this] { QCoro::connect(m_controller->send(), this, [] {}); });
    return form;
}

QWidget *LVReportSheet::buildThanks()
{
    auto *thanks = new QWidget;
    thanks->setObjectName(QStringLiteral("reportThanks"));
    auto *column = new QVBoxLayout(thanks);
    column->setContentsMargins(kPageMargin, 30, kPageMargin, kPageMargin);
    column->setSpacing(12);
    column->addWidget(new CheckmarkBadge, 0, Qt::AlignHCenter);
    column->addWidget(wrappedPageText(SafetyText::reportSent, BrandFonts::headline(), BrandColor::ink(), Qt::AlignCenter));
    auto *done = new FillButton(SafetyText::done, thanks);
    done->setObjectName(QStringLiteral("reportDone"));
    done->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold));
    done->setColors(BrandColor::brandBlue(), BrandColor::card());
    done->setCornerRadius(10);
    done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The size hint depends on the font, so this follows setFont(). The fixed policy would keep
    // the button at its hint; the minimum widens it by 14 a side, from 60 to 88 for example.
    done->setMinimumWidth(done->sizeHint().width() + 2 * 14);
    done->setDefault(true);
    column->addWidget(done, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(done, &QPushButton::clicked, this, &LVReportSheet::closeRequested);
    return thanks;
}

// Safe to repeat in any phase, as it derives each visible property afresh and keeps nothing of its
// own. A retry after a failure hides the failure line simply because the phase is sending again.
void LVReportSheet::showState()
{
    using Phase = ReportSheetController::Phase;
    const Phase phase = m_controller->phase();
    const bool sent = phase == Phase::sent;
    // Comes before the focus step below, which looks for "Done" in the current page; with the form
    // still current, findChild() would return null.
    m_pages->setCurrentIndex(sent ? 1 : 0);
    m_cancel->setVisible(!sent);
    m_failed->setVisible(phase == Phase::failed);
    m_spinner->setVisible(phase == Phase::sending);
    m_send->setEnabled(m_controller->canSend());
    // The colour follows the reason and not canSend(): while a report is on its way the button is
    // disabled but stays blue, and it is grey only until a reason is chosen.
    m_send->setColors(m_controller->reason() ? BrandColor::brandBlue()
                                             : BrandColor::withOpacity(BrandColor::muted(), 0.4),
                      BrandColor::card());
    // "Cancel" is hidden and the send button is on the other page by now, so the keyboard is put
    // on the one action left.
    if (sent)
        m_pages->currentWidget()->findChild<QPushButton *>(QStringLiteral("reportDone"))->setFocus();
}

LVSheetFrame *LVReportSheet::present(QWidget *parent, SafetyCalls &safety, LVReportTarget target)
{
    auto *content = new LVReportSheet(safety, std::move(target));
    // The title is read from the controller because the target was moved into the content one line
    // earlier.
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, SafetyText::reportTitle(content->controller().target()),
                                                LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("reportSheetFrame"));
    // "Cancel" and "Done" both end in reject(), so the dialog's result doesn't tell whether a
    // report was sent; the controller's phase does.
    connect(content, &LVReportSheet::closeRequested, sheet, &QDialog::reject);
    return sheet;
}
