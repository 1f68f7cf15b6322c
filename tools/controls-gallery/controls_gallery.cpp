/*
 * Builds a modeless window that shows the hover buttons, split buttons, edits and pictures of the
 * controls library side by side, and reports what they do in a status line. The constructor makes
 * a fixed-size surface inside a scroll area, fills it band by band through the add methods, and
 * only then makes the status label. Afterwards control runs the other way: a control's signal or
 * one of the overridden notification methods ends in setStatus, whose text statusText reads back.
 * Controls are found again through the object names given while they are built. runGallery shows
 * the window and runs the event loop until the dialog ends.
 */
#include "controls-gallery/controls_gallery.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

#include "controls/bitmap_button.h"
#include "controls/calc_edits.h"
#include "controls/hover_button_kinds.h"
#include "controls/image_classes.h"
#include "controls/multi_hover_button.h"
#include "controls/split_button_kinds.h"
#include "platform/gui/images.h"
#include "platform/gui/method_target.h"
#include "platform/gui/text.h"

namespace velm::gallery {

using namespace velm::controls;

namespace {

// The width and height here do not last: the constructor ends by resizing the window to the
// surface and the status line.
const gui::DialogSpec kGallery{.name = "VELMCONTROLS",
                               .caption = "VelmControls",
                               .width = 600,
                               .height = 400,
                               .style = gui::dialog_style::Sizable};

constexpr int kMargin = 10;
// Used by cellAt for both kinds of buttons: seven cells of 154 with gaps of 6 end at 10 + 6 * 160
// + 154 = 1124, inside the surface's width of 1160.
constexpr int kColumns = 7;
// The width follows from the pictures, the widest band: nine columns end at 10 + 8 * 128 + 124 =
// 1158.
constexpr QSize kSurfaceSize(1160, 866);  // the last row of pictures ends at 856

// A control kind of the gallery: its class name and how to make one.
template <class Widget>
struct Kind {
    // Serves as caption, object name and tooltip at once. The click handler of a split button
    // keeps this pointer, so it must be a string that outlives the window, as the literals passed
    // here do.
    const char* name;
    // Returns the concrete control as its base class, so that one table and one loop can handle
    // all the kinds.
    std::function<Widget*(QWidget* owner, int id, QPoint origin, QSize size, std::string_view caption)> make;
};

// The lambda needs no capture because the class to make is the template argument. Button must
// derive from HOVERBUTTON and have a constructor with these five parameters.
template <class Button>
Kind<HOVERBUTTON> hover(const char* name)
{
    return {name, [](QWidget* o, int id, QPoint p, QSize s, std::string_view c) {
                return new Button(o, id, p, s, c);
            }};
}

// The same factory for split buttons. It is separate because the loop in addSplitButtons needs a
// SPLITBUTTON pointer to attach the menu.
template <class Button>
Kind<SPLITBUTTON> split(const char* name)
{
    return {name, [](QWidget* o, int id, QPoint p, QSize s, std::string_view c) {
                return new Button(o, id, p, s, c);
            }};
}

// A named picture that is made only when addPictures calls make, which brings icons and bitmaps to
// the common form of a pixmap.
struct Picture {
    const char* name;
    std::function<QPixmap()> make;
};

// An icon may hold several sizes; the first one it lists is shown, not necessarily the largest. An
// icon that lists none is asked for 16 by 16.
template <class Icon>
Picture icon(const char* name)
{
    return {name, [] {
                const Icon picture;
                const QList<QSize> sizes = picture.availableSizes();
                return picture.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.front());
            }};
}

// A bitmap has just one size, so it is converted as it stands.
template <class Bitmap>
Picture bitmap(const char* name)
{
    return {name, [] { return QPixmap(Bitmap()); }};
}

// Places cells row by row from the left with a gap of 6 both ways. Index 9 with top 10 and cells
// of 154 by 30 is column 2 of row 1: x = 10 + 2 * 160 = 330, y = 10 + 1 * 36 = 46.
QPoint cellAt(int index, int top, int width, int height)
{
    return QPoint(kMargin + (index % kColumns) * (width + 6), top + (index / kColumns) * (height + 6));
}

}  // namespace

ControlsGallery::ControlsGallery(QWidget* owner)
    : HOVERBDIALOGWINDOW(kGallery, owner, gui::DialogMode::Modeless)
{
    // The window may become smaller than the surface; the scroll area then gives access to the
    // rest.
    setMinimumSize(0, 0);
    // The controls lie on a surface that scrolls where the window is smaller than it (a small
    // screen, a large scale); the status line stays below it in sight.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("surface"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The area takes no focus: a click on a control that takes none from a click (a split
    // button) leaves the focus where it was instead of handing it to the area.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the window's own background show where the surface does not cover the viewport.
    scroll->viewport()->setAutoFillBackground(false);
    surface_ = new QWidget(scroll);
    surface_->setFixedSize(kSurfaceSize);
    // The scroll area now owns the surface. The controls can still be added afterwards because
    // nothing is visible yet; they appear together with their parent.
    scroll->setWidget(surface_);
    // All split buttons share this one menu, so its entries carry only a command number, counted
    // up from kFirstMenuCommand. Which button was used comes from the button argument of
    // SPLITBUTTONCOMMAND.
    for (int i = 0; i < 3; ++i)
        splitMenu_.addAction(QStringLiteral("Command %1").arg(i + 1))->setData(kFirstMenuCommand + i);
    // The tops of the bands are fixed numbers and nothing moves down by itself. The hover buttons
    // end at 164, the split buttons at 284 and the edits at 414; a band that gains a row must be
    // checked against the top of the next one.
    addHoverButtons(kMargin);
    addSplitButtons(170);
    addEdits(310);
    addPictures(500);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* column = new QVBoxLayout(this);
    column->addWidget(scroll, 1);
    column->addWidget(status_);
    // There is no margin at the top because the first row on the surface already starts kMargin
    // down.
    column->setContentsMargins(kMargin, 0, kMargin, kMargin);
    // As large as the surface and the status line need, as far as the screen has room.
    resize(kSurfaceSize + QSize(2 * kMargin, status_->sizeHint().height() + 2 * kMargin));
    ENABLETOOLTIPS(true);
    setStatus(QStringLiteral("Ready"));
}

void ControlsGallery::addHoverButtons(int top)
{
    const Kind<HOVERBUTTON> kinds[] = {
        hover<HPBTOOL>("HPBTOOL"),
        hover<HPBOK>("HPBOK"),
        hover<HPBCANCEL>("HPBCANCEL"),
        hover<HPBADD>("HPBADD"),
        hover<HPBDELETE>("HPBDELETE"),
        hover<HPBPRINT>("HPBPRINT"),
        hover<HPBFIND>("HPBFIND"),
        hover<HPBFONT>("HPBFONT"),
        hover<HPBNOTIZ>("HPBNOTIZ"),
        hover<HPBAKTUALISIEREN>("HPBAKTUALISIEREN"),
        hover<HPBQUESTION>("HPBQUESTION"),
        hover<HPBAUSGANG>("HPBAUSGANG"),
        hover<HPBRECHNER>("HPBRECHNER"),
        hover<HPBARCHIV>("HPBARCHIV"),
        hover<HPBOPEN>("HPBOPEN"),
        hover<HPBCLOSE>("HPBCLOSE"),
        hover<HPBEXPORT>("HPBEXPORT"),
        hover<HPBIMPORT>("HPBIMPORT"),
        hover<HPBCLOCK>("HPBCLOCK"),
        hover<HPBHOLEDATEN>("HPBHOLEDATEN"),
        hover<HPBDISKNETZ>("HPBDISKNETZ"),
        hover<HPBDISKFIXED>("HPBDISKFIXED"),
        hover<HPBPDF>("HPBPDF"),
        hover<HPBGETRENNT>("HPBGETRENNT"),
        hover<HPBHANDSHAKE>("HPBHANDSHAKE"),
        hover<HPBNETZ>("HPBNETZ"),
        hover<HBSLEFOLDER>("HBSLEFOLDER"),
    };
    int index = 0;
    for (const auto& kind : kinds) {
        // The control numbers run from 100 in table order, so inserting a kind renumbers those
        // after it. With 27 kinds they reach 126, well below the 199 of the button that follows
        // the loop.
        HOVERBUTTON* button =
            kind.make(surface_, 100 + index, cellAt(index, top, 154, 30), QSize(154, 30), kind.name);
        button->setObjectName(QString::fromLatin1(kind.name));
        button->setToolTip(QString::fromLatin1(kind.name));
        ++index;
    }
    // Takes the cell after the last kind, index 27, which is the last column of row 3. It starts
    // at 10 + 3 * 36 = 118 and, being 46 high instead of 30, ends at 164, just above the split
    // buttons. It would overlap a further row of hover buttons.
    auto* multi = new MULTIHOVERBUTTON(surface_, 199, cellAt(index, top, 154, 30), QSize(154, 46),
                                       "MULTIHOVERBUTTON with a caption over two lines");
    multi->setObjectName(QStringLiteral("MULTIHOVERBUTTON"));
    multi->setToolTip(QStringLiteral("MULTIHOVERBUTTON"));
}

void ControlsGallery::addSplitButtons(int top)
{
    const Kind<SPLITBUTTON> kinds[] = {
        split<SPBCANCEL>("SPBCANCEL"),
        split<SPBADD>("SPBADD"),
        split<SPBRECHNER>("SPBRECHNER"),
        split<SPBPRINT>("SPBPRINT"),
        split<SPBTOOL>("SPBTOOL"),
        split<SPBFIND>("SPBFIND"),
        split<SPBAKTUALISIEREN>("SPBAKTUALISIEREN"),
        split<SPBARCHIV>("SPBARCHIV"),
        split<SPBAUSGANG>("SPBAUSGANG"),
        split<SPBCLOCK>("SPBCLOCK"),
        split<SPBCLOSE>("SPBCLOSE"),
        split<SPBDELETE>("SPBDELETE"),
        split<SPBDISKFIXED>("SPBDISKFIXED"),
        split<SPBDISKNETZ>("SPBDISKNETZ"),
        split<SPBEXPORT>("SPBEXPORT"),
        split<SPBGETRENNT>("SPBGETRENNT"),
        split<SPBHANDSHAKE>("SPBHANDSHAKE"),
        split<SPBHOLEDATEN>("SPBHOLEDATEN"),
        split<SPBIMPORT>("SPBIMPORT"),
        split<SPBNETZ>("SPBNETZ"),
        split<SPBNOTIZ>("SPBNOTIZ"),
        split<SPBOK>("SPBOK"),
        split<SPBOPEN>("SPBOPEN"),
        split<SPBPDF>("SPBPDF"),
        split<SPBQUESTION>("SPBQUESTION"),
        split<SPBFONT>("SPBFONT"),
    };
    int index = 0;
    for (const auto& kind : kinds) {
        SPLITBUTTON* button =
            kind.make(surface_, 200 + index, cellAt(index, top, 154, 24), QSize(154, 24), kind.name);
        button->setObjectName(QString::fromLatin1(kind.name));
        button->setToolTip(QString::fromLatin1(kind.name));
        button->setPOPUPMENU(&splitMenu_);
        // The name pointer is captured by value: kind refers to an element of a local array that
        // is gone when the click comes, while the literal it points to remains.
        connect(button, &QAbstractButton::clicked, this, [this, name = kind.name] {
            setStatus(QStringLiteral("%1 clicked").arg(QLatin1String(name)));
        });
        ++index;
    }
}

void ControlsGallery::addEdits(int top)
{
    // Puts a label on the surface; the callers place it 20 above its edit, which leaves a gap of 2
    // below its height of 18.
    auto caption = [this](const char* text, QPoint at) {
        auto* label = new QLabel(QString::fromLatin1(text), surface_);
        label->setGeometry(QRect(at, QSize(150, 18)));
    };
    // One specification, ten wide with two decimals, serves the plain numeric edit and both
    // calculator edits.
    auto numericSpec = dbs::FieldSpec(dbs::HyperLabel{}, 'N', 10, 2);
    auto dateSpec = dbs::FieldSpec(dbs::HyperLabel{}, 'D', 8, 0);

    caption("RIGHTSLE (N 10.2)", {kMargin, top});
    auto* number = new RIGHTSLE(surface_, 300, {kMargin, top + 20}, {150, 22});
    number->setObjectName(QStringLiteral("numeric"));
    number->setFIELDSPEC(numericSpec);
    number->setVALUE(12.5);
    caption("RIGHTSLE (D)", {kMargin + 170, top});
    auto* date = new RIGHTSLE(surface_, 301, {kMargin + 170, top + 20}, {150, 22});
    date->setObjectName(QStringLiteral("date"));
    date->setFIELDSPEC(dateSpec);
    date->setVALUE(rt::today());
    caption("FILESLE", {kMargin + 340, top});
    new FILESLE(surface_, 302, {kMargin + 340, top + 20}, {150, 22});
    caption("PBFILESLE", {kMargin + 510, top});
    new PBFILESLE(surface_, 303, {kMargin + 510, top + 20}, {180, 22});
    caption("DATESLE", {kMargin + 710, top});
    auto* dateEdit = new DATESLE(surface_, 304, {kMargin + 710, top + 20}, {160, 22});
    dateEdit->setObjectName(QStringLiteral("DATESLE"));
    caption("SEARCHSLE", {kMargin + 890, top});
    new SEARCHSLE(surface_, 305, {kMargin + 890, top + 20}, {180, 22});

    const int second = top + 60;
    caption("CALCSLE", {kMargin, second});
    auto* calc = new CALCSLE(surface_, 306, {kMargin, second + 20}, {150, 22});
    calc->setObjectName(QStringLiteral("CALCSLE"));
    calc->setFIELDSPEC(numericSpec);
    calc->setVALUE(200.0);
    caption("PBCALCSLE", {kMargin + 170, second});
    auto* pbcalc = new PBCALCSLE(surface_, 307, {kMargin + 170, second + 20}, {180, 22});
    pbcalc->setFIELDSPEC(numericSpec);
    pbcalc->setVALUE(0.0);

    caption("TIMERSLE (stopwatch)", {kMargin + 370, second});
    auto* watch = new TIMERSLE(surface_, 308, {kMargin + 370, second + 20}, {100, 22});
    watch->setObjectName(QStringLiteral("TIMERSLE"));
    // The order matters: the click handler below tells the buttons apart by their index in this
    // array, not by their caption.
    const char* actions[] = {"Start", "Stop", "Reset"};
    for (int i = 0; i < 3; ++i) {
        auto* button =
            new HOVERBUTTON(surface_, 310 + i, {kMargin + 480 + i * 70, second + 18}, {64, 26}, actions[i]);
        button->setObjectName(QString::fromLatin1(actions[i]));
        // The stopwatch is the context object, so the connection ends with it and the handler
        // cannot run on a deleted edit. The index is copied because the loop variable is gone by
        // then.
        connect(button, &QAbstractButton::clicked, watch, [watch, i] {
            if (i == 0)
                watch->START();
            else if (i == 1)
                watch->STOP();
            else
                watch->RESET();
        });
    }
    caption("WMBITMAPBUTTON (toggle)", {kMargin + 720, second});
    auto* toggle = new WMBITMAPBUTTON(surface_, 320, {kMargin + 720, second + 20}, {30, 20});
    toggle->setObjectName(QStringLiteral("WMBITMAPBUTTON"));
    toggle->HBITMAPUP = gui::findBitmap("CALCUP");
    toggle->HBITMAPDOWN = gui::findBitmap("CALCDN");
    toggle->LTWOSTATE = true;
    // The text is chosen from LDOWN as it stands when the release is signalled, not from a state
    // kept here.
    connect(toggle, &QAbstractButton::released, this, [this, toggle] {
        setStatus(toggle->LDOWN ? QStringLiteral("WMBITMAPBUTTON down")
                                : QStringLiteral("WMBITMAPBUTTON up"));
    });
}

void ControlsGallery::addPictures(int top)
{
    const Picture pictures[] = {
        icon<ICO_AKTUALISIEREN>("ICO_AKTUALISIEREN"),
        icon<ICO_ARCHIV>("ICO_ARCHIV"),
        icon<ICO_AUSGANG>("ICO_AUSGANG"),
        icon<ICO_CANCEL>("ICO_CANCEL"),
        icon<ICO_CLOCK>("ICO_CLOCK"),
        icon<ICO_CLOSE>("ICO_CLOSE"),
        icon<ICO_DELETE>("ICO_DELETE"),
        icon<ICO_EXPORT>("ICO_EXPORT"),
        icon<ICO_GETRENNT>("ICO_GETRENNT"),
        icon<ICO_HANDSHAKE>("ICO_HANDSHAKE"),
        icon<ICO_HB>("ICO_HB"),
        icon<ICO_HBHOVER>("ICO_HBHOVER"),
        icon<ICO_IMPORT>("ICO_IMPORT"),
        icon<ICO_LAUFWERK1>("ICO_LAUFWERK1"),
        icon<ICO_LAUFWERK2>("ICO_LAUFWERK2"),
        icon<ICO_NETZ>("ICO_NETZ"),
        icon<ICO_NOTIZ>("ICO_NOTIZ"),
        icon<ICO_OK>("ICO_OK"),
        icon<ICO_OPEN>("ICO_OPEN"),
        icon<ICO_PDF>("ICO_PDF"),
        icon<ICO_PPGETFROM>("ICO_PPGETFROM"),
        icon<ICO_PRINT>("ICO_PRINT"),
        icon<ICO_QUESTION>("ICO_QUESTION"),
        icon<ICO_RECHNER>("ICO_RECHNER"),
        icon<ICO_TOOL>("ICO_TOOL"),
        bitmap<BMP_CANCEL>("BMP_CANCEL"),
        bitmap<BMP_ADD>("BMP_ADD"),
        bitmap<BMP_RECHNER>("BMP_RECHNER"),
        bitmap<BMP_PRINT>("BMP_PRINT"),
        bitmap<BMP_QUESTION>("BMP_QUESTION"),
        bitmap<BMP_TOOL>("BMP_TOOL"),
        bitmap<BMP_FIND>("BMP_FIND"),
        bitmap<BMP_AKTUALISIEREN>("BMP_AKTUALISIEREN"),
        bitmap<BMP_ARCHIVHOVER>("BMP_ARCHIVHOVER"),
        bitmap<BMP_AUSGANG>("BMP_AUSGANG"),
        bitmap<BMP_CLOCK>("BMP_CLOCK"),
        bitmap<BMP_CLOSEHOVER>("BMP_CLOSEHOVER"),
        bitmap<BMP_DELETE>("BMP_DELETE"),
        bitmap<BMP_EXPORT>("BMP_EXPORT"),
        bitmap<BMP_GETRENNT>("BMP_GETRENNT"),
        bitmap<BMP_HANDSHAKE>("BMP_HANDSHAKE"),
        bitmap<BMP_IMPORT>("BMP_IMPORT"),
        bitmap<BMP_LAUFWERK1>("BMP_LAUFWERK1"),
        bitmap<BMP_LAUFWERK2>("BMP_LAUFWERK2"),
        bitmap<BMP_NETZ>("BMP_NETZ"),
        bitmap<BMP_NOTIZ>("BMP_NOTIZ"),
        bitmap<BMP_OK>("BMP_OK"),
        bitmap<BMP_OPEN>("BMP_OPEN"),
        bitmap<BMP_PDF>("BMP_PDF"),
        bitmap<BMP_PPGETFROM>("BMP_PPGETFROM"),
        bitmap<BMP_FONT>("BMP_FONT"),
        bitmap<BMP_AUP>("BMP_AUP"),
        bitmap<BMP_ADOWN>("BMP_ADOWN"),
    };
    constexpr int kPerRow = 9, kWidth = 124, kHeight = 58;
    int index = 0;
    for (const Picture& picture : pictures) {
        // The last of the 53 pictures has index 52, column 7 of row 5: x = 10 + 7 * 128 = 906, y =
        // 500 + 5 * 60 = 800, and its name ends at 856. One more fits in that row; a 55th would
        // start at 860 and end at 916, below the surface's height of 866, which must then grow.
        const QPoint at(kMargin + (index % kPerRow) * (kWidth + 4), top + (index / kPerRow) * (kHeight + 2));
        const QPixmap image = picture.make();
        auto* shown = new QLabel(surface_);
        shown->setPixmap(image);
        // The label has a fixed size, so a larger picture is cut off here; the text below still
        // gives its full size.
        shown->setGeometry(QRect(at, QSize(64, 40)));
        shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* name = new QLabel(QStringLiteral("%1 %2x%3")
                                    .arg(QLatin1String(picture.name))
                                    .arg(image.width())
                                    .arg(image.height()),
                                surface_);
        name->setObjectName(QString::fromLatin1(picture.name));
        name->setGeometry(QRect(at + QPoint(0, 40), QSize(kWidth, 16)));
        QFont small = name->font();
        small.setPointSize(7);
        name->setFont(small);
        ++index;
    }
}

void ControlsGallery::setStatus(const QString& text)
{
    // The label is made after the controls, so the check is there for a report that arrives while
    // the surface is still being filled.
    if (status_)
        status_->setText(text);
}

std::string ControlsGallery::statusText() const
{
    return status_ ? gui::fromQt(status_->text()) : std::string();
}

// The search goes through all levels, which it must, since the controls lie on the surface inside
// the scroll area and not directly in the window. Returns null when no widget has the name.
QWidget* ControlsGallery::named(std::string_view objectName) const
{
    return findChild<QWidget*>(gui::toQt(objectName));
}

void ControlsGallery::BUTTONSTATECHANGED(HOVERBUTTON& button, ButtonStateChange change)
{
    // Indexed by the numeric value of ButtonStateChange without a range check, so the texts must
    // keep the order of that enumeration and a new value needs a text here.
    static constexpr const char* kChanges[] = {"hover started", "pressed", "capture lost"};
    setStatus(QStringLiteral("BUTTONSTATECHANGED: %1 %2")
                  .arg(button.objectName(), QLatin1String(kChanges[static_cast<int>(change)])));
}

void ControlsGallery::SPLITBUTTONCOMMAND(SPLITBUTTON& button, int commandId)
{
    setStatus(QStringLiteral("%1: command %2").arg(button.objectName()).arg(commandId));
}

void ControlsGallery::DISPATCHDATE(RIGHTSLE& edit)
{
    setStatus(QStringLiteral("DISPATCHDATE: %1").arg(gui::toQt(edit.TEXTVALUE())));
}

// Only this one name is accepted as a search method; callSearchMethod does not test the name
// again.
bool ControlsGallery::hasSearchMethod(std::string_view name) const
{
    return gui::sameSymbol(name, "sleSearch");
}

void ControlsGallery::callSearchMethod(std::string_view name, SEARCHSLE&, const std::string& text)
{
    // Both values go into one arg call, which replaces the places in a single pass: a "%1" typed
    // into the search edit is shown as typed.
    setStatus(QStringLiteral("%1: %2").arg(gui::toQt(name), gui::toQt(text)));
}

// Escape pressed in a RIGHTSLE, or an edit derived from it, is consumed here so that it does not
// end the window. With the focus elsewhere, or on no widget at all, the cast gives null and the
// base class handles the key.
void ControlsGallery::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && qobject_cast<RIGHTSLE*>(QApplication::focusWidget())) {
        event->accept();
        return;
    }
    HOVERBDIALOGWINDOW::keyPressEvent(event);
}

// The caller must have created the QApplication already, since widgets and qApp need it. The
// gallery lives on this stack frame, so it is destroyed only after the event loop has returned its
// exit code.
int runGallery()
{
    ControlsGallery gallery;
    // A modeless dialog ended by Escape is only hidden: without this the program would run on
    // with no window.
    QObject::connect(&gallery, &gui::ResourceDialog::ended, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    gallery.showModeless();
    return QApplication::exec();
}

}  // namespace velm::gallery
