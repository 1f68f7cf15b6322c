/*
 * Moves dates between stored text and a date field without losing texts the field cannot show.
 * showStoredDate fills the field and returns a notice line for a kept text, KeptDatesNotice
 * gathers such lines for one box, and storedDateText gives the text to save. The field itself
 * holds the kept text, which links the filling to the save.
 */
#include "toolkit/stored_dates.h"

#include "data/text_helpers.h"
#include "platform/gui/date_field.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"

#include <QDate>

namespace velm::toolkit {

namespace {

QDate qtDate(const rt::Date& date)
{
    return QDate(date.year(), date.month(), date.day());
}

// Whether the field shows the date as a date: inside its range and above its lowest date,
// which stands for the empty date.
bool showsAsDate(const gui::DateField& field, const rt::Date& date)
{
    if (date.empty())
        return false;
    const QDate day = qtDate(date);
    return day.isValid() && day > field.minimumDate() && day <= field.maximumDate();
}

}  // namespace

std::string showStoredDate(gui::DateField& field, std::string_view label, std::string_view stored,
                           const rt::Date& whenBlank)
{
    // Otherwise a text kept from an earlier filling could remain, and storedDateText would prefer
    // it to the new date.
    field.forgetKeptText();
    if (rt::EmptyText(stored)) {
        field.setDate(whenBlank.empty() ? field.minimumDate() : qtDate(whenBlank));
        return {};
    }
    const rt::Date date = data::TEXTZUDATUM(stored);
    if (showsAsDate(field, date)) {
        field.setDate(qtDate(date));
        return {};
    }
    // A readable date outside the field's range, or equal to its lowest date, is kept as text too.
    field.keepStoredText(stored);
    // The bytes \x84 and \x93 are the German quotation marks in Windows-1252.
    return std::string(label) + ": gespeichert ist \x84" + rt::AllTrim(stored) +
           "\x93, kein Datum, das Velm lesen kann (Velm speichert ein Datum als JJJJ-MM-TT).";
}

std::string storedDateText(const gui::DateField& field, const rt::Date& shown)
{
    if (const auto& kept = field.keptText())
        return *kept;
    return data::DATUMZUTEXT(shown);
}

std::string keptDatesText(const std::vector<std::string>& lines)
{
    return keptTextsText(lines, "kein Datum");
}

std::string keptTextsText(const std::vector<std::string>& lines, std::string_view noEntry)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    const std::string way = ", solange Sie dort " + std::string(noEntry) + " eingeben.";
    // Exactly one line takes the singular wording, any other number the plural.
    return text + (lines.size() == 1 ? "\r\nDas Feld zeigt den gespeicherten Text, und Velm speichert ihn "
                                       "unver\xE4ndert" + way
                                     : "\r\nDie Felder zeigen die gespeicherten Texte, und Velm speichert jeden "
                                       "unver\xE4ndert" + way);
}

void KeptDatesNotice::add(std::string line)
{
    // showStoredDate returns an empty text when there is nothing to report, so its result can be
    // passed in untested.
    if (!line.empty())
        lines_.push_back(std::move(line));
}

void KeptDatesNotice::show() const
{
    if (!lines_.empty())
        INFOBOX(keptDatesText(lines_));
}

}  // namespace velm::toolkit
