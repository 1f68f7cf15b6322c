#pragma once
// GELDERFASSUNG: the fee-capture window, an MDI child of its host. It lists the payers of
// the active event and reaches every dialog, list and settlement of the fee capture.

#include "platform/gui/data_window.h"

namespace velm::tournament {

class FeeCaptureHost;

inline constexpr std::string_view kFeeCaptureCaption = "Gelderfassung";

class GELDERFASSUNG : public gui::DataWindow {
    Q_OBJECT
public:
    explicit GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent = nullptr);
    ~GELDERFASSUNG() override;

    FeeCaptureHost& OSHELL() const { return host_; }
    // The pre-capture mode as the host held it when the window opened.
    bool LVORERFASSUNG = false;

private:
    FeeCaptureHost& host_;
};

}  // namespace velm::tournament
