#include "platform/gui/shown_choice.h"

#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

#include <QComboBox>

namespace velm::gui {

namespace {

// The stored value a box keeps as its choice; it goes once the box chooses an entry.
class KeptValue : public QObject {
public:
    KeptValue(QComboBox* box, std::string value, std::string_view text, rt::TextPage tablePage)
        : QObject(box), value_(std::move(value)), programText_(rt::AllTrim(text)),
          text_(toQt(programText_, tablePage))
    {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box](int row) {
            if (row < 0 || dropped_)
                return;
            dropped_ = true;
            if (!box->isEditable())
                box->setPlaceholderText({});
            deleteLater();
        });
    }

    bool holds() const { return !dropped_; }
    const std::string& value() const { return value_; }
    // The text as the record holds it, and as the box shows it.
    const std::string& programText() const { return programText_; }
    const QString& text() const { return text_; }

private:
    std::string value_;
    std::string programText_;
    QString text_;
    bool dropped_ = false;
};

const KeptValue* keptValue(const QComboBox* box)
{
    for (QObject* child : box->children())
        if (auto* kept = dynamic_cast<KeptValue*>(child); kept && kept->holds())
            return kept;
    return nullptr;
}

ShownChoice entryChoice(const QComboBox* box, int row)
{
    return {ShownChoice::Kind::Entry, row, fromQt(box->itemData(row).toString()), comboItemText(box, row)};
}

// The row of the entry that shows `shown`, letter case and outer blanks aside; -1 when none
// does. An editable box shows an entry's letters as the table holds them, which its program
// text may lack, so the shown texts are compared.
int entryShowing(const QComboBox* box, const QString& shown)
{
    const QString wanted = shown.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int row = 0; row < box->count(); ++row)
        if (box->itemText(row).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

}  // namespace

int entryNamed(const QComboBox* box, std::string_view text)
{
    const QString wanted = toQt(text).trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int row = 0; row < box->count(); ++row)
        if (toQt(comboItemText(box, row)).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

ShownChoice takeShownChoice(QComboBox* box)
{
    const KeptValue* kept = keptValue(box);
    if (!box->isEditable()) {
        if (box->currentIndex() >= 0)
            return entryChoice(box, box->currentIndex());
        if (kept)
            return {ShownChoice::Kind::Kept, -1, kept->value(), kept->programText()};
        return {};
    }
    const QString shown = box->currentText().trimmed();
    if (kept && shown == kept->text())
        return {ShownChoice::Kind::Kept, -1, kept->value(), kept->programText()};
    if (shown.isEmpty())
        return {};
    const int row = entryShowing(box, shown);
    if (row < 0)
        return {ShownChoice::Kind::Unlisted, -1, {}, fromQt(shown)};
    // The entry is chosen as leaving the box chooses it, and shown as the list writes it.
    if (box->currentIndex() != row)
        box->setCurrentIndex(row);
    if (box->currentText() != box->itemText(row))
        box->setEditText(box->itemText(row));
    return entryChoice(box, row);
}

void showKeptValue(QComboBox* box, std::string_view value)
{
    showKeptValue(box, value, value);
}

namespace {

void dropKeptValue(QComboBox* box)
{
    for (QObject* child : box->children())
        if (auto* old = dynamic_cast<KeptValue*>(child))
            delete old;
}

}  // namespace

void showKeptValue(QComboBox* box, std::string_view value, std::string_view text, rt::TextPage tablePage)
{
    dropKeptValue(box);
    box->setCurrentIndex(-1);
    auto* kept = new KeptValue(box, std::string(value), text, tablePage);  // a child of the box
    if (box->isEditable())
        box->setEditText(kept->text());
    else
        box->setPlaceholderText(kept->text());
}

void showStoredValue(QComboBox* box, int row, std::string_view value, rt::TextPage tablePage)
{
    if (row >= 0)
        box->setCurrentIndex(row);
    else
        showKeptValue(box, value, value, tablePage);
}

void clearShownChoice(QComboBox* box)
{
    dropKeptValue(box);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText({});
    else
        box->setPlaceholderText({});
}

void keepEntriesAsFilled(QComboBox* box)
{
    box->setInsertPolicy(QComboBox::NoInsert);
}

}  // namespace velm::gui
