#pragma once

#include "search/mac_match.h"

#include <QList>
#include <QSet>
#include <QString>

// The results of a search as the window receives them, made from every match
// found, in found order, off the window's thread: the full matches and the
// partial ones that pass the camera-original test, each list oldest capture
// first (equal dates keep their found order), and every full match chosen.
// Matches are one when their ids are: a match found again is left out.
struct FinishedSearch {
    QList<MacMatch> matches;
    QList<MacMatch> partials;
    QSet<QString> selected;

    static FinishedSearch of(QList<MacMatch> found);
};
