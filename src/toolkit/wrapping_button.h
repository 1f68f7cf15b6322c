#pragma once
// A push button whose caption wraps onto several lines inside the button, centred (the
// multi-line style of the large answer buttons). The caption keeps its "&" mnemonic.

#include <QPushButton>

namespace velm::toolkit {

class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    // The text flags the caption is drawn with.
    static constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velm::toolkit
