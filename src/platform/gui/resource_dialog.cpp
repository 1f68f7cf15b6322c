/*
 * Turns a DialogSpec into a dialog or a child form and carries a dialog from opening to its
 * result. The constructor sets the window flags, builds the controls, sizes the dialog, widens it
 * for its caption and places it, in that order, because later steps depend on earlier ones. Button
 * clicks travel by name to callMethod(), of the dialog itself or of the form's target. Ending by
 * endDialog(), Escape or the close box leads to done(), which settles result_, gives
 * dialogClosing() its turn and emits ended().
 */
#include "platform/gui/resource_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include "platform/gui/edit_text.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"

namespace velm::gui {

namespace {

// Shows a text in a control that only shows it: a label, a button, a frame.
void showText(QWidget* widget, const QString& shown)
{
    // A null widget or one of another class fails all three casts, and nothing happens. Check
    // boxes and radio buttons count as QAbstractButton.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(shown);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(shown);
}

}  // namespace

ResourceDialog::ResourceDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode)
    : QDialog(owner), spec_(spec), mode_(mode)
{
    label_ = HyperLabel{std::string(spec.name), std::string(spec.caption), {}, {}};
    setObjectName(toQt(spec.name));
    setWindowTitle(windowTitleOf(spec.caption));
    setModal(mode == DialogMode::Modal);
    // CustomizeWindowHint switches off the default title bar parts, so the title and the close box
    // have to be asked for one by one below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    // Child is tested first and so wins over NoTitle. With Qt::Widget and an owner, isWindow() is
    // false, which fitTitle(), place() and the focus handling go by.
    if (spec.style & dialog_style::Child)
        flags = Qt::Widget;
    else if (spec.style & dialog_style::NoTitle)
        flags = Qt::Tool | Qt::FramelessWindowHint;
    else {
        flags |= Qt::WindowTitleHint;
        if (!(spec.style & dialog_style::NoCloseBox))
            flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    }
    if (spec.style & dialog_style::TopMost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    if (spec.background) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window,
                         QColor(spec.background->red, spec.background->green, spec.background->blue));
        setPalette(palette);
        // Without this a dialog embedded in its owner would not paint its own background colour.
        setAutoFillBackground(true);
    }
    // Clicks go through the virtual buttonClicked(), so a derived class can take them over.
    controls_.build(this, spec, [this](std::string_view name) { buttonClicked(name); });
    const QSize size = dialogUnitsToPixels(QSize(spec.width, spec.height), controls_.baseUnits());
    if (spec.style & dialog_style::Sizable)
        resize(size);
    else
        setFixedSize(size);
    // The width has to be final before place(), which centres the dialog by its size.
    fitTitle();
    place(owner);
}

void ResourceDialog::fitTitle()
{
    // The title bar holds the caption beside the window's icon and its close button; a
    // dialog of fixed size that is narrower than that grows to hold it.
    constexpr int kTitleBarChrome = 100;  // icon, close button and margins, in pixels
    if (!isWindow() || (spec_.style & (dialog_style::Sizable | dialog_style::NoTitle)) || windowTitle().isEmpty())
        return;
    // A caption 250 pixels wide needs 350: a dialog of 300 grows to 350, one of 400 stays as it
    // is. The width never shrinks again when a shorter caption follows.
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(windowTitle()) + kTitleBarChrome;
    if (needed > width())
        setFixedWidth(needed);
}

ResourceDialog::~ResourceDialog() = default;

void ResourceDialog::place(QWidget* owner)
{
    const QSize size = this->size();
    if (spec_.style & dialog_style::Centred) {
        // A child window counts in its owner's coordinates, a window in the screen's.
        QRect area = !owner     ? (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768))
                     : isWindow() ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size())
                                  : owner->rect();
        // A 300 x 200 dialog in the area 0, 0, 1024 x 768 has its centre at (511, 383) and is
        // moved to (361, 283).
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        return;
    }
    // Only the position is converted, hence the zero size. It counts from the owner's client area,
    // so a window with an owner needs it mapped to the screen.
    const QRect at = dialogUnitsToPixels(QRect(spec_.x, spec_.y, 0, 0), controls_.baseUnits());
    move(owner && isWindow() ? owner->mapToGlobal(at.topLeft()) : at.topLeft());
}

int ResourceDialog::showModal()
{
    // Clearing the flag lets dialogClosing() run again when the same dialog is shown another time.
    ending_ = false;
    setModal(true);
    exec();
    return result_;
}

void ResourceDialog::showModeless()
{
    ending_ = false;
    show();
    raise();
}

void ResourceDialog::endDialog(int result)
{
    result_ = result;
    // Tells done() that result_ is already set. The flag is reset after done() returns, so the
    // dialog must still exist then: a slot connected to ended() must not delete it directly.
    explicitEnd_ = true;
    done(result);
    explicitEnd_ = false;
}

void ResourceDialog::done(int result)
{
    // The close box and Escape end the dialog with 0 (QDialog::Rejected).
    if (!explicitEnd_)
        result_ = result;
    if (!ending_) {
        // Set before the call, so that ending the dialog again from within dialogClosing() does
        // not run it a second time.
        ending_ = true;
        dialogClosing();
    }
    // Passes on result_ and not the argument, since dialogClosing() may have changed it: if the
    // close box gives 0 and dialogClosing() calls setDialogResult(3), the owner gets 3.
    QDialog::done(result_);
    emit ended(result_);
}

const HyperLabel* ResourceDialog::controlLabel(std::string_view name) const
{
    const BuiltControl* control = controls_.entry(name);
    return control ? &control->label : nullptr;
}

void ResourceDialog::setControlText(std::string_view name, std::string_view text)
{
    setControlText(name, text, rt::HeldTexts{});
}

void ResourceDialog::setControlText(std::string_view name, std::string_view text, const rt::HeldTexts& held)
{
    QWidget* widget = control(name);
    // An edit takes the program text without `held`; only controls that merely show text use the
    // quotes.
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        setEditText(widget, text, rt::CodePage::Windows1252);
    else
        showText(widget, toQt(text, held));
}

void ResourceDialog::setControlText(std::string_view name, std::string_view text, rt::TextPage page)
{
    QWidget* widget = control(name);
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        setEditText(widget, text, page);
    else
        showText(widget, toQt(text, page));
}

std::string ResourceDialog::controlText(std::string_view name) const
{
    QWidget* widget = control(name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return fromQt(label->text());
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
        return editText(widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return fromQt(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return fromQt(group->title());
    // A control of any other kind gives an empty string, which a caller cannot tell from an empty
    // text.
    return {};
}

void ResourceDialog::setCaption(std::string_view caption)
{
    setWindowTitle(windowTitleOf(caption));
    // The label keeps the caption as it was given, while the title bar gets it through
    // windowTitleOf().
    label_.caption = std::string(caption);
    fitTitle();
}

bool ResourceDialog::focusNextPrevChild(bool next)
{
    // A dialog inside its owner's window leaves Tab to that window, which reads it as a block.
    if (!isWindow())
        return QDialog::focusNextPrevChild(next);
    if (moveTabFocus(this, next))
        return true;
    return QDialog::focusNextPrevChild(next);
}

void ResourceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // opened_ is never reset, so a dialog that is hidden and shown again does not have its focus
    // moved.
    if (!opened_ && isWindow()) {
        opened_ = true;
        focusFirstInputField(this);
    }
}

bool ResourceDialog::callMethod(std::string_view)
{
    return false;
}

bool ResourceDialog::hasMethod(std::string_view) const
{
    return false;
}

void ResourceDialog::buttonClicked(std::string_view name)
{
    // The answer is ignored, so a button without a method of its name does nothing.
    callMethod(name);
}

ResourceForm::ResourceForm(const DialogSpec& spec, MethodTarget* target, QWidget* parent) : QWidget(parent)
{
    setObjectName(toQt(spec.name));
    // The target is held as a plain pointer and must live as long as the form's buttons can be
    // clicked; with a null target they do nothing.
    controls_.build(this, spec, [target](std::string_view name) {
        if (target)
            target->callMethod(name);
    });
    const QSize size = dialogUnitsToPixels(QSize(spec.width, spec.height), controls_.baseUnits());
    resize(size);
    // Unlike a dialog of fixed size, a form may grow, but not below the size in its table.
    setMinimumSize(size);
}

}  // namespace velm::gui
