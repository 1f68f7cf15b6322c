#include "platform/gui/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "platform/gui/date_field.h"
#include "platform/gui/unstorable_text.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/drop_down_keys.h"
#include "platform/gui/list_box_choice.h"
#include "platform/gui/list_box_keys.h"
#include "platform/gui/radio_group_keys.h"
#include "platform/gui/images.h"
#include "platform/gui/list_items.h"
#include "platform/gui/default_button_look.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/method_target.h"
#include "platform/gui/text.h"

namespace velm::gui {

namespace {

// Only the table makes a button the default one, which Enter in a field presses: Qt would
// otherwise make the first button of a dialog without one its default (Enter in a field of
// the participant dialog would save it). A button that has the focus takes Enter all the
// same (see button_keys.h).
void keepFromImplicitDefault(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setAutoDefault(false);
}

QColor toColor(const Rgb& rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The form designer's text of a new label: the window fills such a label in, and until it
// does the label shows nothing rather than the placeholder.
constexpr std::string_view kDesignerPlaceholder = "Fixed Text";

// The form designer's captions of a new dialog and a new data window: names for the
// designer that each form replaces by its own title.
constexpr std::string_view kDesignerCaptions[] = {"Dialog Caption", "DataWindow Caption"};

QWidget* createWidget(const ControlSpec& spec, QWidget* surface, const QFont& font)
{
    const QString caption = toQt(spec.caption);
    const bool centred = spec.style & style::Centred;
    switch (spec.kind) {
    case ControlKind::FixedText: {
        auto* label = new QLabel(surface);
        if (spec.caption != kDesignerPlaceholder)
            label->setText((spec.style & style::NoPrefix) ? caption : withoutMnemonic(caption));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        Qt::Alignment align = Qt::AlignTop;
        align |= centred ? Qt::AlignHCenter
                         : ((spec.style & style::RightAligned) ? Qt::AlignRight : Qt::AlignLeft);
        label->setAlignment(align);
        if (spec.style & style::Sunken)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        else if (spec.style & style::Border)
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        return label;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(surface);
        edit->setText(caption);
        if (spec.style & style::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (spec.style & style::ReadOnly)
            edit->setReadOnly(true);
        if (spec.style & style::RightAligned)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (centred)
            edit->setAlignment(Qt::AlignCenter);
        return edit;
    }
    case ControlKind::MultiLineEdit: {
        auto* edit = new QPlainTextEdit(surface);
        edit->setPlainText(caption);
        edit->setReadOnly(spec.style & style::ReadOnly);
        edit->setTabChangesFocus(true);
        return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultButton: {
        // A button with a picture shows the picture in place of its caption, as a bitmap
        // button does: the caption of such a form is a name for the designer, not a text.
        auto* button = new QPushButton(spec.image.empty() ? caption : QString(), surface);
        keepFromImplicitDefault(button);
        button->setDefault(spec.kind == ControlKind::DefaultButton);
        button->setProperty(kFormDefaultProperty, spec.kind == ControlKind::DefaultButton);
        button->setFlat(spec.style & style::Flat);
        if (!spec.image.empty())
            button->setIcon(QIcon(findBitmap(spec.image)));
        return button;
    }
    case ControlKind::CheckBox: return new QCheckBox(caption, surface);
    case ControlKind::RadioButton: {
        auto* button = new QRadioButton(caption, surface);
        useWindowsRadioKeys(button);
        return button;
    }
    case ControlKind::GroupBox: return new QGroupBox(caption, surface);
    case ControlKind::ListBox: {
        auto* list = new QListWidget(surface);
        list->setProperty(kSortedProperty, bool(spec.style & style::Sorted));
        useWindowsListKeys(list);
        keepCurrentAsChoice(list);
        return list;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(surface);
        combo->setEditable(!(spec.style & style::DropDownList));
        if (combo->isEditable())
            keepEntriesAsFilled(combo);
        useWindowsDropDownKeys(combo);
        combo->setProperty(kSortedProperty, bool(spec.style & style::Sorted));
        return combo;
    }
    case ControlKind::ListView: {
        auto* view = new QTreeWidget(surface);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setSortingEnabled(spec.style & style::Sorted);
        return view;
    }
    case ControlKind::TreeView: {
        auto* view = new QTreeWidget(surface);
        view->setHeaderHidden(true);
        return view;
    }
    case ControlKind::TabControl: return new QTabWidget(surface);
    case ControlKind::DatePicker: return new DateField(surface);
    case ControlKind::FixedBitmap: {
        auto* label = new QLabel(surface);
        label->setPixmap(findBitmap(spec.image));
        label->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
        if (spec.style & style::Sunken)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(surface);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Custom: return new QWidget(surface);
    }
    return new QWidget(surface);
}

void applyColours(QWidget* widget, const ControlSpec& spec)
{
    if (!spec.textColour && !spec.background)
        return;
    QPalette palette = widget->palette();
    if (spec.textColour) {
        const QColor colour = toColor(*spec.textColour);
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        palette.setColor(QPalette::ButtonText, colour);
    }
    if (spec.background) {
        const QColor colour = toColor(*spec.background);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Button, colour);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

}  // namespace

QString windowTitleOf(std::string_view caption)
{
    for (std::string_view placeholder : kDesignerCaptions)
        if (caption == placeholder)
            return {};
    return toQt(caption);
}

QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                plain += u'&', ++i;
            continue;
        }
        plain += text[i];
    }
    return plain;
}

std::string tooltipOf(const ControlSpec& spec)
{
    if (!spec.tooltip.empty())
        return std::string(spec.tooltip);
    if (spec.style & style::HyperLabelTip)
        return std::string(spec.description);
    return {};
}

ControlKind controlKindOf(const QWidget* widget)
{
    const QVariant kind = widget ? widget->property(kControlKindProperty) : QVariant();
    return kind.isValid() ? static_cast<ControlKind>(kind.toInt()) : ControlKind::Custom;
}

void ControlSet::build(QWidget* surface, const DialogSpec& spec,
                       std::function<void(std::string_view)> onButton)
{
    font_ = makeFont(spec.font);
    base_ = baseUnitsOf(font_);
    surface->setFont(font_);
    if (spec.style & dialog_style::TabByNumbers)
        surface->setProperty(kTabByNumbersProperty, true);
    if (spec.style & dialog_style::EntryForm)
        surface->setProperty(kEntryFormProperty, true);
    controls_.reserve(spec.controls.size());
    for (const ControlSpec& control : spec.controls) {
        QWidget* widget = createWidget(control, surface, font_);
        widget->setObjectName(toQt(control.name));
        widget->setProperty(kControlKindProperty, static_cast<int>(control.kind));
        widget->setProperty(kControlIdProperty, control.id);
        widget->setGeometry(
            dialogUnitsToPixels(QRect(control.x, control.y, control.width, control.height), base_));
        if (!control.font.isDefault())
            widget->setFont(makeFont(control.font));
        // A Windows combo box's height in the table includes its dropped-down list; the
        // Qt box shows the list apart, so it keeps the height of its edit part.
        if (control.kind == ControlKind::ComboBox)
            widget->resize(widget->width(), std::min(widget->height(), widget->sizeHint().height()));
        const std::string tip = tooltipOf(control);
        if (!tip.empty())
            widget->setToolTip(toQt(tip));
        if (!control.description.empty())
            widget->setStatusTip(toQt(control.description));
        applyColours(widget, control);
        if (control.style & style::Disabled)
            widget->setEnabled(false);
        if (control.style & style::NoTabStop)
            widget->setFocusPolicy(Qt::ClickFocus);
        if (control.kind == ControlKind::GroupBox)
            widget->lower();  // a frame drawn behind the controls it surrounds
        if (control.style & style::Hidden)
            widget->hide();
        const bool dismisses = control.style & style::Dismisses;
        if (dismisses)
            markDismissing(widget);
        if (auto* button = qobject_cast<QPushButton*>(widget); button && onButton) {
            const std::string name(control.name);
            // A button acts on what the form shows: a date still being typed is taken first,
            // and one that is no date keeps the button from acting, as does a text with a
            // character the program cannot keep. A button that ends the dialog and stores
            // nothing uses neither and acts at once.
            QObject::connect(button, &QPushButton::clicked, surface, [onButton, name, button, dismisses] {
                if (dismisses || (takePendingDates(button->window()) && takeStorableTexts(button)))
                    onButton(name);
            });
        }
        controls_.push_back(
            BuiltControl{&control, widget,
                         HyperLabel{std::string(control.name), std::string(control.caption),
                                    std::string(control.description), std::string(control.helpContext)}});
    }
}

QWidget* ControlSet::byId(int id) const
{
    for (const BuiltControl& control : controls_)
        if (control.spec->id == id)
            return control.widget;
    return nullptr;
}

const BuiltControl* ControlSet::entry(std::string_view name) const
{
    for (const BuiltControl& control : controls_)
        if (sameSymbol(control.spec->name, name))
            return &control;
    return nullptr;
}

QWidget* ControlSet::byName(std::string_view name) const
{
    const BuiltControl* control = entry(name);
    return control ? control->widget.data() : nullptr;
}

void ControlSet::replace(std::string_view name, QWidget* widget)
{
    for (BuiltControl& control : controls_) {
        if (!sameSymbol(control.spec->name, name))
            continue;
        QWidget* old = control.widget;
        if (old) {
            widget->setParent(old->parentWidget());
            widget->setGeometry(old->geometry());
            widget->setToolTip(old->toolTip());
            widget->setStatusTip(old->statusTip());
            if (!control.spec->font.isDefault())
                widget->setFont(old->font());
            widget->setVisible(!old->isHidden());
            widget->stackUnder(old);
            // The new control takes the old one's place in the Tab order (a new widget would
            // otherwise come last, after every control of the form).
            QWidget::setTabOrder(old, widget);
            delete old;
        }
        widget->setObjectName(toQt(control.spec->name));
        widget->setProperty(kControlKindProperty, static_cast<int>(control.spec->kind));
        widget->setProperty(kControlIdProperty, control.spec->id);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            useWindowsDropDownKeys(combo);
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            useWindowsListKeys(list);
            keepCurrentAsChoice(list);
        }
        keepFromImplicitDefault(widget);
        control.widget = widget;
        return;
    }
}

}  // namespace velm::gui
