/*
 * Edits rich text but exchanges it as plain text, so formatting is lost in value() and setValue().
 * The field spec, when set, converts in both directions and checks the typed value in
 * PERFORMVALIDATIONS().
 */
#include "platform/gui/rich_edit.h"

#include "platform/gui/text.h"

namespace velm::gui {

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // Tab leaves the edit, so a tab character cannot be typed.
    setTabChangesFocus(true);
}

void RichEdit::setFieldSpec(std::optional<dbs::FieldSpec> spec)
{
    spec_ = std::move(spec);
}

std::string RichEdit::textValue() const
{
    return fromQt(toPlainText());
}

dbs::FieldValue RichEdit::value() const
{
    const std::string text = textValue();
    return spec_ ? spec_->valueOfText(text) : dbs::FieldValue(text);
}

void RichEdit::setValue(const dbs::FieldValue& value)
{
    const dbs::FieldSpec plain;
    setPlainText(toQt((spec_ ? *spec_ : plain).textOfValue(value)));
}

bool RichEdit::PERFORMVALIDATIONS()
{
    if (spec_ && !spec_->PerformValidations(value())) {
        status_ = spec_->Status();
        return false;
    }
    status_.reset();
    return true;
}

}  // namespace velm::gui
