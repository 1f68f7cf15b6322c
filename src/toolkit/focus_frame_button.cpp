#include "toolkit/focus_frame_button.h"

#include <QPainter>

namespace velm::toolkit {

namespace {

// A see-through child of the window that paints only the outline.
class FrameMark : public QWidget {
public:
    FrameMark(QWidget* window, const QColor& colour, QSize lineSize)
        : QWidget(window), colour_(colour), lines_(lineSize)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(colour_, 1, Qt::SolidLine));
        const int w = lines_.width(), h = lines_.height();
        const QLine lines[] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}};
        painter.drawLines(lines, 4);
    }

private:
    QColor colour_;
    QSize lines_;
};

}  // namespace

QWidget* ZEICHNERAHMEN(QWidget* window, const QColor& colour, QPoint origin, QSize size)
{
    if (!window)
        return nullptr;
    auto* mark = new FrameMark(window, colour, size);
    mark->setGeometry(QRect(origin, size + QSize(1, 1)));  // the lines end at x + w and y + h
    mark->show();
    mark->raise();
    return mark;
}

RPUSHBUTTON::~RPUSHBUTTON()
{
    delete frame_.data();
}

QRect RPUSHBUTTON::frameArea() const
{
    return QRect(geometry().topLeft() - QPoint(1, 1), size() + QSize(2, 2));
}

void RPUSHBUTTON::focusInEvent(QFocusEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        delete frame_.data();
        frame_ = ZEICHNERAHMEN(owner, QColor(255, 0, 0), geometry().topLeft() - QPoint(1, 1),
                               size() + QSize(1, 1));
    }
    QPushButton::focusInEvent(event);
}

void RPUSHBUTTON::focusOutEvent(QFocusEvent* event)
{
    delete frame_.data();
    if (QWidget* owner = parentWidget())
        owner->update(frameArea());
    QPushButton::focusOutEvent(event);
}

}  // namespace velm::toolkit
