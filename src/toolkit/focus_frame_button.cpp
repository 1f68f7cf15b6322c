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
        // Each line is a filled strip one unit wide inside the mark, not a pen line on its
        // edge: at a scale such as 1.5 a pen centred on the first row or column falls
        // half outside the mark and its top and left lines are lost.
        QPainter painter(this);
        const int w = lines_.width(), h = lines_.height();
        const QRect strips[] = {{0, 0, w + 1, 1}, {w, 0, 1, h + 1}, {0, h, w + 1, 1}, {0, 0, 1, h + 1}};
        for (const QRect& strip : strips)
            painter.fillRect(strip, colour_);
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
