#pragma once
// A multi-line rich-text edit. Like the platform's other edits it can carry a field spec,
// which gives its value a type and checks it (PERFORMVALIDATIONS), and a status: the label
// of the last failed check, none while the value is valid.

#include <QTextEdit>
#include <optional>
#include <string>

#include "platform/dbserver/field_definition.h"
#include "platform/gui/hyper_label.h"

namespace velm::gui {

class RichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    void setFieldSpec(std::optional<dbs::FieldSpec> spec);
    const dbs::FieldSpec* fieldSpec() const { return spec_ ? &*spec_ : nullptr; }

    // The plain text (Windows-1252); with a field spec, converted to that field spec's type
    // (dbs::FieldSpec::valueOfText).
    dbs::FieldValue value() const;
    void setValue(const dbs::FieldValue& value);
    std::string textValue() const;

    const std::optional<HyperLabel>& status() const { return status_; }
    void setStatus(std::optional<HyperLabel> status) { status_ = std::move(status); }

    // Checks the value through the field spec: false sets the status to that field spec's status;
    // a valid value, or no field spec, clears the status and gives true.
    bool PERFORMVALIDATIONS();

private:
    std::optional<dbs::FieldSpec> spec_;
    std::optional<HyperLabel> status_;
};

}  // namespace velm::gui
