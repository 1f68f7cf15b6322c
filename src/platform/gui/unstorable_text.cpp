#include "platform/gui/unstorable_text.h"

#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text.h"
#include "platform/runtime/codepage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>

namespace velm::gui {

namespace {

// The text the user can change in the widget, when it is a text field.
std::optional<QString> editableText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly() ? std::nullopt : std::optional<QString>(line->text());
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? std::nullopt : std::optional<QString>(plain->toPlainText());
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->isReadOnly() ? std::nullopt : std::optional<QString>(rich->toPlainText());
    return std::nullopt;
}

std::optional<UnstorableCharacter> firstIn(const QString& text, rt::TextPage page)
{
    for (int at = 0; at < text.size();) {
        const QChar unit = text.at(at);
        const bool pair = unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(unit, text.at(at + 1)) : unit.unicode();
        const int length = pair ? 2 : 1;
        if (!storableIn(character, page))
            return UnstorableCharacter{nullptr, at, length, character, page};
        at += length;
    }
    return std::nullopt;
}

// The control a message names and puts the focus on: an editable drop-down list rather than
// its edit part.
QWidget* controlOf(QWidget* edit)
{
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
        return combo;
    return edit;
}

QString labelText(const QLabel& label)
{
    QString text = label.text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.simplified();
}

// The label of the field: the nearest control on its left in its row when that is a label,
// else the nearest control right above it when that is one.
const QLabel* labelOf(const QWidget* field)
{
    const QWidget* parent = field->parentWidget();
    if (!parent)
        return nullptr;
    const QRect place = field->geometry();
    const QWidget* left = nullptr;
    const QWidget* above = nullptr;
    const QLabel* rowLabel = nullptr;  // the nearest label on its left, past other fields
    const QWidget* beside = nullptr;   // the nearest field on its left in its line
    for (const QWidget* other : parent->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(other);
        if (other == field || other->isHidden() || (label && labelText(*label).isEmpty()) ||
            (!label && other->focusPolicy() == Qt::NoFocus))
            continue;
        const QRect at = other->geometry();
        const bool sameRow = at.top() < place.bottom() && at.bottom() > place.top();
        // On its left: ending before it begins (a page control the field lies over is not).
        const bool onItsLeft = sameRow && at.right() < place.left();
        if (onItsLeft && (!left || at.right() > left->geometry().right()))
            left = other;
        if (label && onItsLeft && (!rowLabel || at.right() > rowLabel->geometry().right()))
            rowLabel = label;
        const int middle = place.center().y();
        if (!label && at.right() <= place.left() && at.top() <= middle && at.bottom() >= middle &&
            (!beside || at.right() > beside->geometry().right()))
            beside = other;
        // Above it: over its left half, where its label stands (a field over the right end of a
        // wide one, as a date over a booking text, is another field's).
        const bool overlapsAcross = at.left() < place.center().x() && at.right() > place.left();
        if (!sameRow && overlapsAcross && at.bottom() <= place.top() &&
            (!above || at.bottom() > above->geometry().bottom()))
            above = other;
    }
    if (const auto* label = qobject_cast<const QLabel*>(left))
        return label;
    if (const auto* label = qobject_cast<const QLabel*>(above))
        return label;
    // A field right beside another one of its line that shares its label ("Plz/Ort:" before
    // both): the label of that field, when it is the one on the left in this row too.
    if (beside && rowLabel && labelOf(beside) == rowLabel)
        return rowLabel;
    return nullptr;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201E") + text + QStringLiteral("\u201C");
}

// A plain letter for one with an accent (ř gives r), when the page holds it.
QString plainLetterOf(char32_t character, rt::TextPage page)
{
    const QString decomposed = QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_KD);
    QString plain;
    for (const QChar unit : decomposed) {
        if (unit.isMark())
            continue;
        if (!storableIn(unit.unicode(), page))
            return {};
        plain += unit;
    }
    return plain == QString::fromUcs4(&character, 1) ? QString() : plain;
}

// What the message says of the page that lacks the character.
std::string pageText(rt::TextPage page)
{
    if (page == rt::CodePage::Windows1252)
        return "Velm speichert Text im westeurop\xE4ischen Zeichensatz (Windows-1252), der es nicht kennt";
    const unsigned number = page.marked != 0               ? page.marked
                            : page.read == rt::CodePage::Oem437 ? 437u
                                                                : 850u;
    return "Die Tabelle dieses Feldes speichert Text im Zeichensatz der Codepage " + std::to_string(number) +
           ", der es nicht kennt";
}

constexpr const char* kTableProperty = "velmEditTable";

// Pages whose letters the program knows, to quote a character Windows-1252 lacks by: the
// Windows pages quote it between Windows-1252's quotes, which they hold at the same bytes.
constexpr std::uint16_t kQuotingPages[] = {1250, 1251, 1253, 1254, 1255, 1256, 874,
                                           852,  866,  737,  857,  860,  861,  863, 865};

// The character in quotes as the message holds it: itself where Windows-1252 holds it, else
// the held text of characterHeld, else nothing.
std::string quotedCharacter(char32_t character)
{
    if (const auto byte = rt::byteOf(character, rt::CodePage::Windows1252); byte && character >= 0x20)
        return "\x84" + std::string(1, *byte) + "\x93 ";
    const rt::HeldTexts held = characterHeld(character);
    if (held.empty())
        return {};
    const std::string& text = held.front().text;
    return (text.size() == 1 ? "\x84" + text + "\x93" : text) + " ";
}

}  // namespace

bool storableIn(char32_t character, rt::TextPage page)
{
    return page == rt::CodePage::Windows1252 ? rt::pageHolds(character, rt::CodePage::Windows1252)
                                             : rt::programByteOf(character, page).has_value();
}

std::optional<UnstorableCharacter> firstUnstorableCharacter(const QWidget* form)
{
    if (!form)
        return std::nullopt;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const std::optional<QString> text = editableText(widget);
        if (!text || isSearchField(widget))
            continue;
        if (auto found = firstIn(*text, editPage(widget))) {
            found->field = widget;
            return found;
        }
    }
    return std::nullopt;
}

std::string fieldName(const QWidget* field)
{
    QString name;
    if (const QLabel* label = labelOf(field))
        name = labelText(*label);
    for (const QWidget* parent = field->parentWidget(); name.isEmpty() && parent; parent = parent->parentWidget())
        if (const auto* frame = qobject_cast<const QGroupBox*>(parent))
            name = frame->title().remove(QLatin1Char('&')).simplified();
    QString text = name.isEmpty() ? QStringLiteral("ohne Beschriftung") : quoted(name);
    // The page that holds it, from the innermost page control outwards.
    for (const QWidget* child = field; child && !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        const auto* tabs = parent ? qobject_cast<const QTabWidget*>(parent->parentWidget()) : nullptr;
        if (!tabs)
            continue;
        const int index = tabs->indexOf(const_cast<QWidget*>(child));
        if (index >= 0)
            text += QStringLiteral(" (Seite ") + quoted(tabs->tabText(index).remove(QLatin1Char('&'))) +
                    QStringLiteral(")");
    }
    return fromQt(text);
}

std::string unstorableCharacterText(const UnstorableCharacter& found)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(found.character));
    const std::optional<QString> text = editableText(found.field);
    const int place = text ? static_cast<int>(text->left(found.position).toUcs4().size()) + 1 : 1;
    const std::string table = editTable(found.field);
    std::string message = "Das Feld " + fieldName(controlOf(found.field)) +
                          (table.empty() ? std::string() : " der Tabelle " + table) +
                          " enth\xE4lt ein Zeichen, das Velm nicht speichern kann: das " + std::to_string(place) +
                          ". Zeichen " + quotedCharacter(found.character) + "(Unicode " + number +
                          "). " + pageText(found.page) +
                          "; gespeichert w\xFCrde an seiner Stelle ein Fragezeichen.\r\nBitte ersetzen Sie "
                          "das markierte Zeichen";
    if (const QString plain = plainLetterOf(found.character, found.page); !plain.isEmpty())
        message += " (etwa durch " + fromQt(quoted(plain)) + ")";
    message += ". Bis dahin speichert Velm nichts.";
    return message;
}


rt::HeldTexts characterHeld(char32_t character)
{
    if (rt::byteOf(character, rt::CodePage::Windows1252))
        return {};
    for (const std::uint16_t number : kQuotingPages) {
        const bool windows = number >= 874;
        const rt::TextPage page{windows ? rt::CodePage::Windows1252 : rt::CodePage::Oem850, number};
        if (const auto byte = rt::programByteOf(character, page))
            return {rt::HeldText{windows ? "\x84" + std::string(1, *byte) + "\x93" : std::string(1, *byte), page}};
    }
    return {};
}

void setEditTable(QWidget* field, std::string_view table)
{
    if (field)
        field->setProperty(kTableProperty, toQt(table));
}

std::string editTable(const QWidget* field)
{
    for (const QWidget* widget = field; widget; widget = qobject_cast<const QComboBox*>(widget->parentWidget()))
        if (const QVariant table = widget->property(kTableProperty); table.isValid())
            return fromQt(table.toString());
    return {};
}

std::string refusedCharacterText(const QWidget* field, char32_t character, rt::TextPage page)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(character));
    const std::string table = editTable(field);
    std::string message = "Das Feld " + fieldName(controlOf(const_cast<QWidget*>(field))) +
                          (table.empty() ? std::string() : " der Tabelle " + table) +
                          " kann das eingegebene Zeichen " + quotedCharacter(character) + "(Unicode " + number +
                          ") nicht aufnehmen. " + pageText(page) +
                          "; gespeichert w\xFCrde an seiner Stelle ein Fragezeichen.\r\nBitte geben Sie ein anderes "
                          "Zeichen ein";
    if (const QString plain = plainLetterOf(character, page); !plain.isEmpty())
        message += " (etwa " + fromQt(quoted(plain)) + ")";
    return message + ".";
}

bool takeStorableTexts(const QWidget* control)
{
    const QWidget* form = control;
    while (form && !form->isWindow() && !qobject_cast<const QMdiSubWindow*>(form))
        form = form->parentWidget();
    const std::optional<UnstorableCharacter> found = firstUnstorableCharacter(form);
    if (!found)
        return true;
    showMessageBox({.owner = form->window(),
                    .caption = "Problem",
                    .text = unstorableCharacterText(*found),
                    .icon = MsgIcon::Stop,
                    .buttons = MsgButtons::Ok,
                    .held = characterHeld(found->character)});
    focusControl(controlOf(found->field));
    if (auto* line = qobject_cast<QLineEdit*>(found->field)) {
        line->setSelection(found->position, found->length);
    } else {
        QTextCursor cursor;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(found->field))
            cursor = plain->textCursor();
        else if (auto* rich = qobject_cast<QTextEdit*>(found->field))
            cursor = rich->textCursor();
        cursor.setPosition(found->position);
        cursor.setPosition(found->position + found->length, QTextCursor::KeepAnchor);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(found->field))
            plain->setTextCursor(cursor);
        else if (auto* rich = qobject_cast<QTextEdit*>(found->field))
            rich->setTextCursor(cursor);
    }
    return false;
}

}  // namespace velm::gui
