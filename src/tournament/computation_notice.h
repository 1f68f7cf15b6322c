#pragma once
// The notice "Berechnung in Arbeit ..." that the payment split shows while it computes an
// account (SHOWWARTEBERECHNUNG): a modeless borderless dialog with one line on a filled
// background. It is shown while a ComputationNotice lives and ends with it
// (WARTEBERECHNUNGENDE), so no reference to it outlives the computation.

#include "platform/gui/resource_dialog.h"

#include <QPointer>

namespace velm::tournament {

inline constexpr std::string_view kComputationText = "Berechnung in Arbeit ...";

// The form of the notice (resource "__WarteBerechnung").
class WARTEBERECHNUNG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit WARTEBERECHNUNG(QWidget* owner);
};

class ComputationNotice {
public:
    // Shows the notice over `owner` and lets pending window events run once.
    explicit ComputationNotice(QWidget* owner);
    ~ComputationNotice();
    ComputationNotice(const ComputationNotice&) = delete;
    ComputationNotice& operator=(const ComputationNotice&) = delete;

    WARTEBERECHNUNG* dialog() const { return dialog_.data(); }

private:
    QPointer<WARTEBERECHNUNG> dialog_;
};

}  // namespace velm::tournament
