/*
 * Wraps an archive's search screen in a widget and shows it as a sheet. The constructor builds the
 * view around the search it is given and routes the view's requests: web pages go to the
 * application, settings go out as the sheet's own signal. present() adds what needs the frame
 * around it, namely the corner kept free and the close button that follows the viewer.
 */
#include "screens/archive_search/mac_scan_sheet.h"

#include "kit/lv_sheet_frame.h"
#include "kit/round_close_button.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "model/archive.h"
#include "platform/ui_application.h"
#include "search/mac_photo_search.h"

#include <QVBoxLayout>

MacScanSheet::MacScanSheet(const Archive &archive, std::unique_ptr<MacPhotoSearch> search,
                           MacArchiveServices services, QWidget *parent)
    : QWidget(parent)
    , m_view(new MacArchiveView(MacArchive::from(archive), std::move(search), services))
{
    setObjectName(QStringLiteral("macScanSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The view was made without a parent; the layout gives it to this widget, which then owns it.
    layout->addWidget(m_view);
    // The lambda below refers to this application object, which must outlive the sheet.
    UIApplication &application = services.application;
    connect(m_view, &MacArchiveView::leavingRequested, this,
            [&application](const QString &, const QUrl &url) { application.open(url); });
    connect(m_view, &MacArchiveView::settingsRequested, this, &MacScanSheet::settingsRequested);
}

QString MacScanSheet::title(const Archive &archive)
{
    return QStringLiteral("Search this computer: ") + archive.name;
}

LVSheetFrame *MacScanSheet::present(QWidget *parent, const Archive &archive, std::unique_ptr<MacPhotoSearch> search,
                                    MacArchiveServices services)
{
    auto *content = new MacScanSheet(archive, std::move(search), services);
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, title(archive));
    // The sheet's close button lies over the page's top-right corner; the full-size
    // viewer brings its own there, so the sheet's gives way while it shows.
    content->view()->keepCornerFree(LVSheetFrame::closeCorner);
    MacArchiveController &controller = content->view()->controller();
    // With the sheet as context the connection ends when the sheet is deleted, so the lambda never
    // runs on a sheet that is gone.
    connect(&controller, &MacArchiveController::viewerChanged, sheet,
            [sheet, &controller] { sheet->closeButton()->setVisible(!controller.viewer()); });
    return sheet;
}
