#include "platform/gui/shown_choice.h"

#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

#include <QComboBox>

namespace velm::gui {

namespace {

// The stored value a box keeps as its choice; it goes once the box chooses an entry.
class KeptValue : public QObject {
public:
    KeptValue(QComboBox* box, std::string value, std::string_view text)
        : QObject(box), value_(std::move(value)), text_(toQt(rt::AllTrim(text)))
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
    const QString& text() const { return text_; }

private:
    std::string value_;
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
    return {ShownChoice::Kind::Entry, row, fromQt(box->itemData(row).toString()), fromQt(box->itemText(row))};
}

}  // namespace

int entryNamed(const QComboBox* box, std::string_view text)
{
    const QString wanted = toQt(text).trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int row = 0; row < box->count(); ++row)
        if (box->itemText(row).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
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
            return {ShownChoice::Kind::Kept, -1, kept->value(), fromQt(kept->text())};
        return {};
    }
    const QString shown = box->currentText().trimmed();
    if (kept && shown == kept->text())
        return {ShownChoice::Kind::Kept, -1, kept->value(), fromQt(shown)};
    if (shown.isEmpty())
        return {};
    const int row = entryNamed(box, fromQt(shown));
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

void showKeptValue(QComboBox* box, std::string_view value, std::string_view text)
{
    dropKeptValue(box);
    box->setCurrentIndex(-1);
    auto* kept = new KeptValue(box, std::string(value), text);  // a child of the box
    if (box->isEditable())
        box->setEditText(kept->text());
    else
        box->setPlaceholderText(kept->text());
}

void showStoredValue(QComboBox* box, int row, std::string_view value)
{
    if (row >= 0)
        box->setCurrentIndex(row);
    else
        showKeptValue(box, value);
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
