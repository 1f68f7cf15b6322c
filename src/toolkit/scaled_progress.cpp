#include "toolkit/scaled_progress.h"

#include <algorithm>

namespace velm::toolkit {

void setBarColour(QProgressBar* bar, QColor colour)
{
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, colour);
    bar->setPalette(palette);
}

namespace {

constexpr int kStepUnits = 10;

}  // namespace

void ScaledProgress::setUp(long long steps)
{
    factor_ = 1;
    long long top = steps;
    if (steps > kLargestBarRange) {
        factor_ = double(kLargestBarRange) / double(steps);
        top = kLargestBarRange;
    }
    if (!bar_)
        return;
    bar_->show();
    // A top below 1 leaves the range 1 .. 1 (the bar cannot run backwards).
    bar_->setRange(1, int(top < 1 ? 1 : top));
    bar_->setValue(1);
}

void ScaledProgress::step()
{
    sum_ += factor_;
    if (static_cast<long long>(sum_) >= kStepUnits) {
        advance(kStepUnits);
        sum_ = 0;
    }
}

void ScaledProgress::advance(int units)
{
    if (!bar_)
        return;
    // The position stays inside the range, as the Windows control keeps it.
    const long long moved = static_cast<long long>(bar_->value()) + units;
    bar_->setValue(int(std::clamp<long long>(moved, bar_->minimum(), bar_->maximum())));
}

}  // namespace velm::toolkit
