#pragma once
// Ready-made kinds of the right-aligned edit:
// - FILESLE picks a file name with the open (or save-as) dialog on a double-click;
//   PBFILESLE adds a folder button (FILEPB) beside it.
// - DATESLE is a date edit with a calendar button (DATEPB) and a context menu with "&Today"
//   and "&Calendar..." (PEDATESLECONTEXTMENU).
// - SEARCHSLE hands its text to its owner's search method (SYMMETHOD, "sleSearch") on a
//   double-click or through its magnifier button (SEARCHPB).
// - TIMERSLE shows the time of day or a stopwatch (START, STOP, RESET), ticking on a timer;
//   its clock can be replaced.
// A companion button sits at the edit's right end (the edit gives up 30 pixels); it opens
// nothing while the edit is read-only. Each takes the focus by Tab and acts on Space and
// Enter as on a click; the edits open the same by Alt+Down and F4, and the search edit also
// searches on Enter when its owner has the search method.

#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/bitmap_button.h"
#include "controls/right_sle.h"
#include "platform/gui/menu.h"
#include "platform/gui/standard_dialogs.h"

namespace velm::controls {

// Creates the companion button of an edit at its right end and narrows the edit: the button
// starts 28 pixels left of the edit's right edge, is 30 wide and one pixel higher than the
// edit; the edit loses 30 pixels of width.
template <class Button, class Edit>
Button* attachCompanion(Edit& edit, int id)
{
    const QRect r = edit.geometry();
    auto* button = new Button(edit.parentWidget(), id, QPoint(r.x() + r.width() - 28, r.y()),
                              QSize(30, r.height() + 1), edit);
    edit.OBUTTON = button;
    edit.resize(r.width() - 30, r.height());
    button->show();
    return button;
}

class FILESLE : public RIGHTSLE {
    Q_OBJECT
public:
    FILESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);

    bool LOPENDIALOG = true;
    std::optional<std::vector<gui::FileFilter>> XFILTER;  // patterns with their descriptions

    void MOUSEBUTTONDOUBLECLICK() override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class PBFILESLE : public FILESLE {
    Q_OBJECT
public:
    PBFILESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);
};

// The companion buttons: what a release of the left button does.
class FILEPB : public WMBITMAPBUTTON {
    Q_OBJECT
public:
    static constexpr int kId = 10102;
    FILEPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit);
    RIGHTSLE& OLINKEDEDIT;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void KEYACTION() override;
};

class DATEPB : public WMBITMAPBUTTON {
    Q_OBJECT
public:
    static constexpr int kId = 10101;
    DATEPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit);
    RIGHTSLE& OLINKEDEDIT;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void KEYACTION() override;
};

class SEARCHPB : public WMBITMAPBUTTON {
    Q_OBJECT
public:
    static constexpr int kId = 10103;
    SEARCHPB(QWidget* owner, int id, QPoint origin, QSize size, RIGHTSLE& edit);
    RIGHTSLE& OLINKEDEDIT;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void KEYACTION() override;
};

// The context menu of the date edits ("&Today", "&Calendar...").
class PEDATESLECONTEXTMENU : public gui::Menu {
    Q_OBJECT
public:
    explicit PEDATESLECONTEXTMENU(QObject* parent = nullptr);
};

class DATESLE : public RIGHTSLE {
    Q_OBJECT
public:
    DATESLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);
    PEDATESLECONTEXTMENU& CONTEXTMENU() { return *contextMenu_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PEDATESLECONTEXTMENU* contextMenu_;
};

class SEARCHSLE;

// The optional hook of the window that holds search edits: its search methods by name.
class SearchOwner {
public:
    virtual ~SearchOwner() = default;
    virtual bool hasSearchMethod(std::string_view name) const = 0;
    virtual void callSearchMethod(std::string_view name, SEARCHSLE& edit, const std::string& text) = 0;
};

class SEARCHSLE : public RIGHTSLE {
    Q_OBJECT
public:
    SEARCHSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);

    std::string SYMMETHOD = "sleSearch";
    void MOUSEBUTTONDOUBLECLICK() override;
    // Whether the owner has the search method the edit names.
    bool canSearch() const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TIMERSLE : public RIGHTSLE {
    Q_OBJECT
public:
    // Seconds since midnight, with fractions.
    using SecondsClock = std::function<double()>;

    TIMERSLE(QWidget* owner, int id, QPoint origin, QSize size);

    // 0 the time of day, 1 elapsed seconds, 2 elapsed whole minutes, 3 elapsed minutes with
    // two decimals; any other value leaves the display.
    void setSTYLE(int style) { style_ = style; }
    void setINTERVAL(int milliseconds) { interval_ = milliseconds; }
    void setClock(SecondsClock clock) { clock_ = std::move(clock); }

    TIMERSLE& START();
    TIMERSLE& STOP();
    TIMERSLE& RESET();
    TIMERSLE& TIMER();
    // What the stopwatch counts: the elapsed seconds or minutes as a number (styles 1 to 3),
    // the time of day as its text (style 0).
    dbs::FieldValue VALUE() const override;
    bool running() const { return timer_.isActive(); }
    int secondsDone() const { return secondsDone_; }

private:
    double now() const;

    QTimer timer_;
    SecondsClock clock_;
    int secondsDone_ = 0;
    dbs::FieldValue value_ = 0.0;  // the value of the last tick (0 after RESET)
    double startSeconds_ = 0;
    int style_ = 1;
    int interval_ = 500;
};

}  // namespace velm::controls
