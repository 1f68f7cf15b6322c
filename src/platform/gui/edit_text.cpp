#include "platform/gui/edit_text.h"

#include "platform/gui/text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace velm::gui {

namespace {

constexpr const char* kPageProperty = "velmEditPage";

// The page as one number: the page read by in the low byte, the marked page above it.
qulonglong packed(rt::TextPage page)
{
    return static_cast<qulonglong>(page.read) | (static_cast<qulonglong>(page.marked) << 8);
}

rt::TextPage unpacked(qulonglong value)
{
    return rt::TextPage{static_cast<rt::CodePage>(value & 0xFF), static_cast<std::uint16_t>(value >> 8)};
}

}  // namespace

void setEditPage(QWidget* field, rt::TextPage page)
{
    if (!field)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()))
        field = combo;
    field->setProperty(kPageProperty, page == rt::CodePage::Windows1252 ? QVariant() : QVariant(packed(page)));
}

rt::TextPage editPage(const QWidget* field)
{
    for (const QWidget* widget = field; widget; widget = qobject_cast<const QComboBox*>(widget->parentWidget())) {
        const QVariant page = widget->property(kPageProperty);
        if (page.isValid())
            return unpacked(page.toULongLong());
    }
    return rt::CodePage::Windows1252;
}

void setEditText(QWidget* field, std::string_view programText, rt::TextPage page)
{
    setEditPage(field, page);
    const QString shown = toQt(programText, page);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(shown);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->setPlainText(shown);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        rich->setPlainText(shown);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->setEditText(shown);
}

std::string editText(const QWidget* field)
{
    const rt::TextPage page = editPage(field);
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return fromQt(line->text(), page);
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return fromQt(plain->toPlainText(), page);
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return fromQt(rich->toPlainText(), page);
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return fromQt(combo->currentText(), page);
    return {};
}

}  // namespace velm::gui
