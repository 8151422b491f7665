#pragma once

// Where a search stands. Two phases are equal when they are the same case
// with equal counts.
struct SearchPhase {
    enum class Kind { idle, listing, searching, done };

    Kind kind = Kind::idle;
    int found = 0;   // listing: files listed so far
    int checked = 0; // searching: items examined…
    int total = 0;   // …of this many

    static SearchPhase idle() { return {}; }
    static SearchPhase listing(int found) { return {Kind::listing, found, 0, 0}; }
    static SearchPhase searching(int checked, int total) { return {Kind::searching, 0, checked, total}; }
    static SearchPhase done() { return {Kind::done, 0, 0, 0}; }

    friend bool operator==(const SearchPhase &, const SearchPhase &) = default;
};
