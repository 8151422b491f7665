#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

// Every picture the gallery draws: a name (the file name, "folder/what-state")
// and a function that builds the widget in that state from fixed sample data.
// A screen joins the gallery by adding a GalleryPage in its folder's
// tests/gallery/<folder>_pages.cpp:
//
//   static const GalleryPage page("kit/primary_button", QSize(240, 80), [] {
//       return new BrandButton(BrandButton::Style::Primary, "Upload 3 Items");
//   });
//
// An empty size draws the widget at its size hint.
struct GalleryPage {
    using Build = std::function<QWidget *()>;

    GalleryPage(QString name, QSize size, Build build);

    QString name;
    QSize size;
    Build build;

    static const std::vector<const GalleryPage *> &all();
};

// Waits until every video page under `root` has checked its file (playable
// or not), so the drawing shows the outcome rather than the check's spinner,
// whichever pages ran before and kept the thread pool busy.
void settleVideoPages(QWidget *root);
