#pragma once
// RPUSHBUTTON: a push button that marks itself with a red frame one pixel outside its edges
// on its owner window while it has the keyboard focus. ZEICHNERAHMEN draws such a frame (a
// one-pixel outline of a colour along a rectangle) on a window.

#include <QColor>
#include <QPointer>
#include <QPushButton>

namespace velm::toolkit {

// The frame along the rectangle at origin with size: lines from (x, y) to (x + w, y) to
// (x + w, y + h) to (x, y + h) and back, drawn on the window. Returns the mark (owned by the
// window); hiding or deleting it removes the frame.
QWidget* ZEICHNERAHMEN(QWidget* window, const QColor& colour, QPoint origin, QSize size);

class RPUSHBUTTON : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    ~RPUSHBUTTON() override;

    // The rectangle the owner repaints when the focus leaves: the frame and the button.
    QRect frameArea() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QWidget> frame_;
};

}  // namespace velm::toolkit
