/*
 * Keeps a field's code page as a dynamic property of the widget and converts its text by that page
 * in both directions. setEditText stores the page and shows the text; editText looks the page up
 * again to read the text back. For a drop-down list the page sits on the combo box, and lookups
 * from its edit part climb to it. A line edit that counts as a search field has the letters its
 * page lacks replaced before the conversion.
 */
#include "platform/gui/edit_text.h"

#include "platform/gui/text.h"
#include "platform/gui/unstorable_text.h"
#include "platform/runtime/plain_letters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace velm::gui {

namespace {

constexpr const char* kPageProperty = "velmEditPage";
constexpr const char* kSearchProperty = "velmSearchField";

// The page as one number: the page read by in the low byte, the marked page above it.
qulonglong packed(rt::TextPage page)
{
    // The read page must fit in eight bits, or it would run into the marked one: read 1 and marked
    // 2 give 513.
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
    // An edit part hands the page to its combo box, so both find the same one.
    if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()))
        field = combo;
    // An invalid QVariant removes the property, so a field set back to Windows-1252 is again like
    // one never given a page.
    field->setProperty(kPageProperty, page == rt::CodePage::Windows1252 ? QVariant() : QVariant(packed(page)));
}

void setSearchPage(QWidget* field, rt::TextPage page)
{
    if (!field)
        return;
    setEditPage(field, page);
    field->setProperty(kSearchProperty, true);
}

bool isSearchField(const QWidget* field)
{
    // Climbs only while the parent is a combo box, so a mark on the box covers its edit part; a
    // null field gives false.
    for (const QWidget* widget = field; widget; widget = qobject_cast<const QComboBox*>(widget->parentWidget()))
        if (widget->property(kSearchProperty).toBool())
            return true;
    return false;
}

namespace {

// A search box's text with each letter its page lacks as its plain letters, or "?".
QString searchable(const QString& text, rt::TextPage page)
{
    QString kept;
    // Goes by code points, so a letter that takes two UTF-16 units becomes one "?", not two.
    for (const char32_t character : text.toUcs4()) {
        if (storableIn(character, page)) {
            kept += QString::fromUcs4(&character, 1);
            continue;
        }
        const std::string_view plain = rt::plainLetterOf(character);
        const QString letters = toQt(plain);
        // A replacement may have several letters; if the page lacks one of them, the whole becomes
        // "?".
        const bool fits = !plain.empty() && std::all_of(letters.begin(), letters.end(), [&](QChar unit) {
            return storableIn(unit.unicode(), page);
        });
        kept += fits ? letters : QStringLiteral("?");
    }
    return kept;
}

}  // namespace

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
    // The page is set before the text, since changing the text emits signals, and a slot that
    // reads the field then must already get the new page.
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
        return fromQt(isSearchField(line) ? searchable(line->text(), page) : line->text(), page);
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return fromQt(plain->toPlainText(), page);
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return fromQt(rich->toPlainText(), page);
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return fromQt(combo->currentText(), page);
    // A null field or another kind of widget reads as empty.
    return {};
}

}  // namespace velm::gui
