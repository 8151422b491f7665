#pragma once

#include "screens/safety/block_confirmation.h"
#include "support/media_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <optional>

// Steps the sessions through the window take: finding and clicking what
// shows, and the photos they search.
namespace WindowSteps {

// The visible widget of that name; null when none shows.
template<typename T = QAbstractButton>
T *find(QWidget &window, const QString &name)
{
    const QList<T *> all = window.findChildren<T *>(name);
    for (T *widget : all)
        if (widget->isVisible())
            return widget;
    return nullptr;
}

// The shown view of that type in any window (a sheet is a window of its
// own); null when none shows.
template<typename T>
T *shownView()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<T *>(); view && view->isVisible())
            return view;
    return nullptr;
}

// Clicks the visible button of that name; false when there is none to click.
inline bool click(QWidget &in, const QString &name)
{
    QAbstractButton *button = find(in, name);
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// With a person's menu open over `screen`: picks its "Block" entry and
// confirms the block on the question that follows. The entry's words, or
// nothing when the menu, the entry or the question didn't come.
inline std::optional<QString> blockFromOpenMenu(QWidget &screen)
{
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }))
        return std::nullopt;
    QAction *block = menu->findChild<QAction *>(QStringLiteral("blockPerson"));
    if (!block)
        return std::nullopt;
    const QString words = block->text();
    block->trigger();
    menu->close();
    BlockConfirmation *confirmation = nullptr;
    if (!QTest::qWaitFor([&] { return (confirmation = screen.findChild<BlockConfirmation *>()) != nullptr; })
        || !click(*confirmation, QStringLiteral("blockButton")))
        return std::nullopt;
    return words;
}

// A camera JPEG taken at `when` ("2024:06:07 20:15:00") at that place.
inline QByteArray photoTaken(const char *when, double lat, double lon)
{
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", when}};
    tags.append(MediaFixtures::gpsTags(lat, lon));
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}

inline QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace WindowSteps
