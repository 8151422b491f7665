#pragma once

#include <QString>

// The phase of a Photos-library scan, with the payload of its phase.
struct ScanState {
    enum class Phase { idle, requestingPermission, scanning, matching, complete, error };

    Phase phase = Phase::idle;
    double progress = 0; // scanning
    int total = 0; // scanning
    int matchCount = 0; // complete
    QString message; // error

    static ScanState idle() { return {}; }
    static ScanState requestingPermission() { return inPhase(Phase::requestingPermission); }
    static ScanState scanning(double progress, int total)
    {
        ScanState state = inPhase(Phase::scanning);
        state.progress = progress;
        state.total = total;
        return state;
    }
    static ScanState matching() { return inPhase(Phase::matching); }
    static ScanState complete(int matchCount)
    {
        ScanState state = inPhase(Phase::complete);
        state.matchCount = matchCount;
        return state;
    }
    static ScanState error(const QString &message)
    {
        ScanState state = inPhase(Phase::error);
        state.message = message;
        return state;
    }

    // Compares the phase, then only that phase's payload.
    friend bool operator==(const ScanState &a, const ScanState &b)
    {
        if (a.phase != b.phase)
            return false;
        switch (a.phase) {
        case Phase::scanning:
            return a.progress == b.progress && a.total == b.total;
        case Phase::complete:
            return a.matchCount == b.matchCount;
        case Phase::error:
            return a.message == b.message;
        default:
            return true;
        }
    }

private:
    static ScanState inPhase(Phase phase)
    {
        ScanState state;
        state.phase = phase;
        return state;
    }
};
