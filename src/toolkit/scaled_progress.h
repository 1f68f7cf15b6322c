#pragma once
// The progress-bar arithmetic of the wait dialogs. A bar is set up for a number of steps;
// above 60000 steps its range is capped at 60000 units and each step counts as the
// fraction 60000 / steps (NFAKTOR). Steps are summed (NSU) and the bar moves on by 10 units
// each time the sum, cut to a whole number, reaches 10, so that stepping through a large
// table repaints the bar at most once per ten steps. The sum survives a new set-up.

#include <QColor>
#include <QPointer>
#include <QProgressBar>

namespace velm::toolkit {

inline constexpr long long kLargestBarRange = 60000;

// Paints the filled part of a bar in the colour given.
void setBarColour(QProgressBar* bar, QColor colour);

class ScaledProgress {
public:
    explicit ScaledProgress(QProgressBar* bar = nullptr) : bar_(bar) {}

    // Shows the bar with the range 1 .. steps (1 .. 60000 above that) at position 1.
    void setUp(long long steps);
    // One scaled step.
    void step();
    // Moves the bar on by a number of units at once; the running sum stays.
    void advance(int units);

    double NFAKTOR() const { return factor_; }
    double NSU() const { return sum_; }
    QProgressBar* bar() const { return bar_; }

private:
    QPointer<QProgressBar> bar_;
    double factor_ = 1;
    double sum_ = 0;
};

}  // namespace velm::toolkit
