#pragma once
// The drawn percentage progress window: a modeless dialog with a message line and a box in
// which a filled rectangle grows from the left with the percentage written in its middle.
//
// PROGRESWIN is the plain form (a message line and a read-only edit that frames the bar),
// CALLPROGRESWIN computes the bar's box, keeps message and percentage and draws, and PROGRES
// turns a count of a maximum into the percentage and the message "<n>% fertig".
//
// Wrong values are reported in a warning box captioned "Error" and replaced: a message that
// is not a text by "No good", a percentage that is not a number or lies outside 0..100 by 0.
// Whole numbers (the filled width, the text position, PROGRES's percentage) are cut, not
// rounded. Calls after the end do nothing.

#include <QColor>
#include <QPen>
#include <QPointer>
#include <QRect>
#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"
#include "toolkit/status_dialog.h"

namespace velm::toolkit {

class PercentBarView;

class PROGRESWIN : public StatusDialog {
    Q_OBJECT
public:
    explicit PROGRESWIN(QWidget* owner = nullptr);
};

class CALLPROGRESWIN : public PROGRESWIN {
    Q_OBJECT
public:
    explicit CALLPROGRESWIN(QWidget* owner = nullptr, std::string_view caption = "Default Caption",
                            std::string_view message = "Default Message");

    struct RectObject {
        QRect rect;  // in the dialog's coordinates
        QPen pen;
        QColor fill;
    };
    struct TextObject {
        QPoint at;  // top left of the text, in the dialog's coordinates
        std::string text;
        QColor colour;
    };

    // Assignments with the type check of the original late-bound members.
    void MESSAGE(const rt::Value& value);
    const std::string& MESSAGE() const { return message_; }
    void PERCENT(const rt::Value& value);
    double PERCENT() const { return percent_; }
    // Ends the dialog (the name is spelled so).
    void ENDIALOG(int result = 0);

    QColor GETFILLCOLOR() const;
    QColor GETBACKCOLOR() const;
    QColor GETTEXTCOLOR() const;
    QPen GETFILLPEN() const;
    QPen GETBACKPEN() const;
    QBrush GETBRUSH() const;

    // Redraw the bar and its text (a repaint brings both back after the dialog was covered).
    void DRAWFILLRECTANGLE();
    void DRAWTEXTOBJECT();
    // The filled and the unfilled part of the box, in this order.
    std::array<RectObject, 2> GETRECTOBJECTS() const;
    TextObject GETTEXTOBJECT() const;
    // The inner rectangle of the frame edit: one pixel off on every side.
    QRect GETPROGBARBOUNDINGBOX() const;

private:
    void warn(std::string_view text);

    QRect box_;
    std::string message_;
    double percent_ = 0;
    bool firstPaint_ = true;
    QPointer<PercentBarView> view_;
};

class PROGRES : public CALLPROGRESWIN {
    Q_OBJECT
public:
    // The maximum is a positive count; with none the window shows nothing.
    PROGRES(QWidget* owner, std::string_view caption, long long maximum);

    // Shows count / maximum as a percentage and "<n>% fertig" when it lies in 1..99.
    void SETCOUNT(long long count);

    long long maximum() const { return maximum_; }

private:
    long long maximum_;
};

}  // namespace velm::toolkit
