/*
 * Ties the value controls of a dialog to the fields of a data server, in both directions. use()
 * pairs them by name; show() puts a field into its control and notes what reads back, and write()
 * stores a value that differs from that note, after a check and under a record lock. Losing the
 * focus, commit() or the server's beforeMove lead to a write, while the server's notices lead to a
 * show. writing_ keeps one write from starting another, and closed_ holds back the writes nobody
 * asked for while a DataDialog ends.
 */
#include "platform/gui/data_dialog.h"

#include "platform/gui/date_field.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/edit_text.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/save_locks.h"
#include "platform/gui/message_box.h"
#include "platform/gui/method_target.h"
#include "platform/gui/rich_edit.h"
#include "platform/gui/text.h"

namespace velm::gui {

namespace {

const char* const kNoRecord = "Es gibt keinen Datensatz, in den geschrieben werden kann.";

// The controls that show a field's value; buttons, frames and lists bind to nothing.
bool isValueControl(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QDateEdit*>(widget);
}

// A QDateEdit has no empty state, so its minimum date stands for one. That holds only with a
// special text set; without it the minimum date is a day like others.
bool isEmptyDate(const QDateEdit* edit)
{
    return !edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate();
}

}  // namespace

ServerBinding::ServerBinding(ControlSet& controls, QWidget* owner) : controls_(controls), owner_(owner) {}

// The server keeps a pointer to the binding from attach() on, so it has to be detached before the
// binding goes.
ServerBinding::~ServerBinding()
{
    unbind();
}

// Leaves the former server in every case, even when false is returned because the new table is not
// open. A null server just unbinds and counts as success.
bool ServerBinding::use(dbs::DataServer* server, FieldSpecLookup specs)
{
    unbind();
    if (!server)
        return true;
    if (auto* table = dynamic_cast<dbs::DbServer*>(server); table && !table->isOpen())
        return false;
    // The order counts: bindControls asks server_ for its fields, and refresh then reads values
    // through the bindings made there.
    server_ = server;
    server_->attach(this);
    bindControls(specs);
    refresh();
    return true;
}

// A control stays unbound if it shows no value, has no name, or has a name for which the server
// knows no field (position 0).
void ServerBinding::bindControls(const FieldSpecLookup& specs)
{
    for (const BuiltControl& control : controls_.all()) {
        QWidget* widget = control.widget;
        if (!widget || !isValueControl(widget) || control.spec->name.empty())
            continue;
        const int position = server_->FIELDPOS(control.spec->name);
        if (position == 0)
            continue;
        const dbs::FieldInfo info = server_->fieldInfo(position);

        Binding binding;
        binding.control = widget;
        binding.name = std::string(control.spec->name);
        binding.position = position;
        // The spec is taken from the first source that has one: setFieldSpec, looked up by the
        // control's name, then the caller's lookup, asked by the server's field name, then the
        // server's own declaration. ownSpecs_ is not cleared by unbind, so specs set there also
        // hold for the next server.
        const auto own = std::find_if(ownSpecs_.begin(), ownSpecs_.end(), [&](const auto& entry) {
            return sameSymbol(entry.first, binding.name);
        });
        std::optional<dbs::FieldSpec> described = specs ? specs(info.name) : std::nullopt;
        if (own != ownSpecs_.end())
            binding.spec = own->second;
        else if (described)
            binding.spec = *described;
        else
            binding.spec = dbs::fieldSpecOf(*server_, position);  // as the server declares it

        // The control's own label, completed from the field's.
        binding.label = control.label;
        const HyperLabel& fieldLabel = binding.spec.label;
        // Each part is filled in by itself, so a control can keep its own caption and still take
        // the help context or description from the field.
        if (binding.label.caption.empty())
            binding.label.caption = fieldLabel.caption;
        if (binding.label.helpContext.empty())
            binding.label.helpContext = fieldLabel.helpContext;
        if (binding.label.description.empty() && !fieldLabel.description.empty()) {
            binding.label.description = fieldLabel.description;
            widget->setStatusTip(toQt(fieldLabel.description));
            if ((control.spec->style & style::HyperLabelTip) && widget->toolTip().isEmpty())
                widget->setToolTip(toQt(fieldLabel.description));
        }

        // Decided once, while binding: labels and read-only edits are shown but not written.
        // Switching an edit's read-only state later changes nothing here until use() runs again.
        binding.readOnly = qobject_cast<QLabel*>(widget) != nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            binding.readOnly = line->isReadOnly();
        // This text also makes isEmptyDate work, which needs one to tell an empty date from the
        // minimum day.
        if (auto* date = qobject_cast<QDateEdit*>(widget); date && date->specialValueText().isEmpty())
            date->setSpecialValueText(QStringLiteral(" "));  // the empty date shows blank
        if (auto* rich = qobject_cast<RichEdit*>(widget))
            rich->setFieldSpec(binding.spec);
        // Through this filter the binding sees the control lose the focus, which is when its value
        // is written.
        widget->installEventFilter(this);
        bindings_.push_back(std::move(binding));
    }
}

// May run repeatedly: a second call finds no bindings and no server. It writes nothing, so typed
// values have to be committed before.
void ServerBinding::unbind()
{
    for (Binding& binding : bindings_)
        if (binding.control)
            binding.control->removeEventFilter(this);
    bindings_.clear();
    if (server_) {
        server_->detach(this);
        server_ = nullptr;
    }
}

// The result points into bindings_ and is good only until the next use() or unbind(); the same
// goes for what fieldSpec() and label() return.
ServerBinding::Binding* ServerBinding::find(std::string_view control)
{
    for (Binding& binding : bindings_)
        if (sameSymbol(binding.name, control))
            return &binding;
    return nullptr;
}

const ServerBinding::Binding* ServerBinding::find(std::string_view control) const
{
    // The cast is harmless to a const object, as the other overload changes nothing.
    return const_cast<ServerBinding*>(this)->find(control);
}

bool ServerBinding::isBound(std::string_view control) const
{
    return find(control) != nullptr;
}

std::vector<std::string> ServerBinding::boundControls() const
{
    std::vector<std::string> names;
    for (const Binding& binding : bindings_)
        names.push_back(binding.name);
    return names;
}

// Changes the live binding, if there is one, and remembers the spec for later ones, so it can be
// called before use(). It does not call show(): a value already on display takes the new form with
// the next refresh or notice.
void ServerBinding::setFieldSpec(std::string_view control, dbs::FieldSpec spec)
{
    if (Binding* binding = find(control)) {
        binding->spec = spec;
        if (auto* rich = qobject_cast<RichEdit*>(binding->control))
            rich->setFieldSpec(spec);
    }
    const auto own = std::find_if(ownSpecs_.begin(), ownSpecs_.end(),
                                  [&](const auto& entry) { return sameSymbol(entry.first, control); });
    if (own != ownSpecs_.end())
        own->second = std::move(spec);
    else
        ownSpecs_.emplace_back(std::string(control), std::move(spec));
}

const dbs::FieldSpec* ServerBinding::fieldSpec(std::string_view control) const
{
    const Binding* binding = find(control);
    return binding ? &binding->spec : nullptr;
}

const HyperLabel* ServerBinding::label(std::string_view control) const
{
    const Binding* binding = find(control);
    return binding ? &binding->label : nullptr;
}

std::optional<HyperLabel> ServerBinding::status(std::string_view control) const
{
    const Binding* binding = find(control);
    return binding ? binding->status : std::nullopt;
}

void ServerBinding::refresh()
{
    for (Binding& binding : bindings_)
        show(binding);
}

rt::TextPage ServerBinding::textPage() const
{
    // A server of another kind, or none, gives the default page, since dynamic_cast yields null
    // for both.
    const auto* table = dynamic_cast<const dbs::DbServer*>(server_);
    return table ? table->textPage() : rt::TextPage{};
}

void ServerBinding::show(Binding& binding)
{
    QWidget* widget = binding.control;
    if (!widget || !server_)
        return;
    const dbs::FieldValue value = server_->FIELDGET(binding.position);
    // The controls show the letters the table holds and read back by its page (edit_text.h).
    const rt::TextPage page = textPage();
    const QString text = toQt(binding.spec.textOfValue(value), page);
    setEditPage(widget, page);
    if (auto* rich = qobject_cast<RichEdit*>(widget))
        rich->setValue(value);
    else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
        // Setting the text leaves the cursor at its end; moved to the start, a long value shows
        // its beginning.
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(widget))
        edit->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        const bool* logical = std::get_if<bool>(&value);
        check->setChecked(logical ? *logical : !dbs::isEmptyValue(value));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // In a list without an edit part, a text that is not among the entries gives index -1,
        // which leaves nothing selected.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    } else if (auto* dateEdit = qobject_cast<QDateEdit*>(widget)) {
        // An empty date, or a value that is no date, goes to the minimum date, which the special
        // text shows as blank.
        const rt::Date* date = std::get_if<rt::Date>(&value);
        if (date && !date->empty())
            dateEdit->setDate(QDate(date->year(), date->month(), date->day()));
        else
            dateEdit->setDate(dateEdit->minimumDate());
    }
    // The base for later comparison is what the control gives back, not what the server holds. If
    // the control's form shortens or alters a value, a comparison with the field would take an
    // untouched control for an edited one and write it.
    binding.shown = read(binding);
}

// The inverse of show(), with the casts in a like order. RichEdit comes first because it returns a
// value itself, while the text controls go through the spec's valueOfText and the table's page.
dbs::FieldValue ServerBinding::read(const Binding& binding) const
{
    const QWidget* widget = binding.control;
    const dbs::FieldSpec& spec = binding.spec;
    if (auto* rich = qobject_cast<const RichEdit*>(widget))
        return rich->value();
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return spec.valueOfText(fromQt(line->text(), textPage()));
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return spec.valueOfText(fromQt(plain->toPlainText(), textPage()));
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return spec.valueOfText(fromQt(edit->toPlainText(), textPage()));
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return spec.valueOfText(fromQt(label->text(), textPage()));
    if (auto* check = qobject_cast<const QCheckBox*>(widget))
        return spec.type == 'L' ? dbs::FieldValue(check->isChecked())
                                : spec.valueOfText(check->isChecked() ? "T" : "F");
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return spec.valueOfText(fromQt(combo->currentText(), textPage()));
    if (auto* dateEdit = qobject_cast<const QDateEdit*>(widget)) {
        // Tested first, or a blank field would be stored as the minimum day.
        if (isEmptyDate(dateEdit))
            return rt::Date();
        const QDate date = dateEdit->date();
        const std::optional<rt::Date> day = rt::Date::fromYmd(date.year(), date.month(), date.day());
        return day ? dbs::FieldValue(*day) : dbs::FieldValue(rt::Date());
    }
    return {};
}

bool ServerBinding::isModified(std::string_view control) const
{
    const Binding* binding = find(control);
    return binding && binding->control && !binding->readOnly && read(*binding) != binding->shown;
}

// RichEdit checks its own content, so value is not used for it. In both branches the status is
// fetched after the check and kept for status() and for the message in write().
bool ServerBinding::validate(Binding& binding, const dbs::FieldValue& value)
{
    if (auto* rich = qobject_cast<RichEdit*>(binding.control)) {
        const bool valid = rich->PERFORMVALIDATIONS();
        binding.status = rich->status();
        return valid;
    }
    const bool valid = binding.spec.PerformValidations(value);
    binding.status = binding.spec.Status();
    return valid;
}

// True also covers having nothing to do: no server, a read-only control or an unchanged value.
// Before each false a message has been shown.
bool ServerBinding::write(Binding& binding)
{
    if (!server_ || !binding.control || binding.readOnly)
        return true;
    const dbs::FieldValue value = read(binding);
    if (value == binding.shown)
        return true;
    // The check comes before the lock, so a bad value never holds up another station. What was
    // typed stays in the control for correction.
    if (!validate(binding, value)) {
        message(binding.status ? binding.status->description : std::string());
        return false;
    }
    const std::uint32_t record = server_->RECNO();
    // With no record to take the value, the control goes back to the field's state. That also
    // makes it count as unchanged, so the next loss of focus does not repeat the message.
    if (server_->eof() || record == 0) {
        message(kNoRecord);
        show(binding);
        return false;
    }

    auto* table = dynamic_cast<dbs::DbServer*>(server_);
    // A lock the program already holds stays the program's; the binding releases only the
    // lock it takes itself.
    bool tookLock = false;
    if (table && !table->isLocked(record)) {
        if (!dbs::lockRecordForSave(*table, record)) {
            // The typed value stays in the control, so the user can try again once the
            // other station lets go.
            message(table->recordDeleted() ? kRecordDeletedEditText : kRecordLockedText);
            return false;
        }
        tookLock = true;
    }
    // Read by a table's page, a text holds the letters of that page the user typed as their
    // stand-ins (the controls take no character the page lacks): the table writes them as those.
    const bool tableLetters = table && textPage() != rt::CodePage::Windows1252 && std::holds_alternative<std::string>(value);
    bool written = tableLetters ? table->putCopiedField(binding.position, value)
                                : server_->FIELDPUT(binding.position, value);
    // Only a table is committed; for another kind of server the result of FIELDPUT is final.
    if (written && table)
        written = table->COMMIT();
    // Fetched before the unlock, so that the text belongs to the write and not to the release of
    // the lock.
    const std::string failure = table ? table->STATUS() : std::string();
    if (tookLock)
        (void)table->UNLOCK(record);  // the write was committed (and checked) above
    if (!written) {
        message(failure.empty() ? std::string("Der Wert konnte nicht gespeichert werden.") : failure);
        show(binding);
        return false;
    }
    // Shows the value as stored and renews binding.shown; without this the same value would count
    // as changed and be written again at the next loss of focus.
    show(binding);
    return true;
}

// Stops at the first control that is refused. Those before it are already stored and stay so;
// nothing is rolled back.
bool ServerBinding::commit()
{
    for (Binding& binding : bindings_)
        if (!commitControl(binding.name))
            return false;
    return true;
}

bool ServerBinding::commitControl(std::string_view control)
{
    Binding* binding = find(control);
    // A call that arrives while a write is running, from beforeMove for instance, does nothing and
    // reports true for a bound control. An unknown name gives false.
    if (!binding || writing_)
        return binding != nullptr;
    writing_ = true;
    const bool ok = write(*binding);
    writing_ = false;
    return ok;
}

void ServerBinding::message(const std::string& text) const
{
    MessageBoxRequest request;
    request.owner = owner_;
    request.caption = owner_ ? fromQt(owner_->windowTitle()) : std::string();
    request.text = text;
    request.icon = MsgIcon::Warning;
    showMessageBox(request);
}

void ServerBinding::beforeMove(dbs::DataServer&)
{
    // Edits still belong to the record the server is leaving: write them now. A value that
    // fails its check or its lock has been reported; the move then shows the new record.
    if (!closed_)
        (void)commit();  // a refused write has shown its message
}

void ServerBinding::NOTIFY(dbs::DataServer&, dbs::Notice notice, int field)
{
    switch (notice) {
    case dbs::Notice::FieldChange:
        // Goes through all bindings, as several controls may show the same field.
        for (Binding& binding : bindings_)
            if (binding.position == field)
                show(binding);
        break;
    case dbs::Notice::RecordChange:
    case dbs::Notice::FileChange:
    case dbs::Notice::Append:
    // A refresh overwrites what is typed and not yet written; for a move, beforeMove has had its
    // chance to store it.
    case dbs::Notice::Delete: refresh(); break;
    // The controls keep their last text but belong to no field until use() is called again.
    case dbs::Notice::Close: unbind(); break;
    }
}

bool ServerBinding::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the control handles the event itself, and passes it on in every case,
    // so the control still loses the focus even when its value is refused.
    if (event->type() == QEvent::FocusOut && !closed_ && !writing_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a menu is no end of the edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A date typed into the field is taken first; one it refuses is not written. Left
            // for a button that ends the dialog without storing, the field writes nothing.
            if (auto* date = qobject_cast<DateField*>(watched)) {
                // QApplication already names the new focus widget when FocusOut is delivered, so
                // this tells where the user is going. Only a date still being typed is dropped
                // this way; one already taken into the field is written as usual.
                const bool dismissed = date->isTyping() && isDismissing(QApplication::focusWidget());
                if (dismissed || !date->commitTyping())
                    return QObject::eventFilter(watched, event);
            }
            for (Binding& binding : bindings_)
                if (binding.control == watched) {
                    (void)commitControl(binding.name);  // a refused write has shown its message
                    break;
                }
        }
    }
    return QObject::eventFilter(watched, event);
}

// The base class is constructed before binding_, so controls() can be passed on here.
DataDialog::DataDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode)
    : ResourceDialog(spec, owner, mode), binding_(controls(), this)
{}

// Closing first keeps beforeMove and the focus filter from writing during the teardown; then the
// server and the widgets are let go while the dialog is still whole.
DataDialog::~DataDialog()
{
    binding_.setClosed(true);
    binding_.use(nullptr);
}

bool DataDialog::Use(dbs::DataServer* server, FieldSpecLookup specs)
{
    return binding_.use(server, std::move(specs));
}

void DataDialog::done(int result)
{
    // Ending the dialog (Escape, close box, a button) moves the focus away; that is no
    // write. A dialog that keeps its edits commits before it ends.
    binding_.setClosed(true);
    ResourceDialog::done(result);
}

void DataDialog::showEvent(QShowEvent* event)
{
    // done() leaves the binding closed, so a dialog shown a second time would otherwise no longer
    // write on a change of focus or before a move.
    binding_.setClosed(false);
    ResourceDialog::showEvent(event);
}

}  // namespace velm::gui
