#pragma once
// Moving a window with its size kept: DUNAPMOVEWINDOW places it within the client area of a
// parent, centred and shifted by two factors; DUNAPMOVEWINDOW2 slides it up and to the right
// step by step. A top-level window is placed over the parent on the screen; a child window
// counts from the parent's client area, also when it lies in a widget inside the parent.
// Nothing clamps: a window larger than the area gets a negative edge.

#include <QPoint>
#include <QSize>

class QWidget;

namespace velm::shell {

// The left and top edges DUNAPMOVEWINDOW computes for a window of `window` size within a
// client area of `client` size (relative to the client area).
QPoint centredPlace(QSize client, QSize window, double horizontalFactor, double verticalFactor);

void DUNAPMOVEWINDOW(QWidget* parent, QWidget* window, double horizontalFactor = 1,
                     double verticalFactor = 1);
void DUNAPMOVEWINDOW2(QWidget* window, int steps, int top, int left);

}  // namespace velm::shell
