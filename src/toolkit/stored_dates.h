#pragma once
// Dates the tables keep as text ("YYYY-MM-DD", as DATUMZUTEXT writes them) in a window's date
// field, and back.
//
// A stored text is shown as the date it reads as, when the field can show that date. Any
// other text (a date another program wrote as "03.04.1985", a day the calendar lacks) is no
// date this program reads: it is neither dropped nor changed. The field shows it as it is
// stored and keeps it until the user enters a date there, the save writes it back unchanged,
// and the window says once, as it opens, which field holds what.

#include "platform/runtime/date.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::gui {
class DateField;
}

namespace velm::toolkit {

// Shows the stored text in the field: its date, `whenBlank` for a blank text (the empty date
// shows the field's empty date), or the text itself, kept. For a kept text the line for the
// window's notice is returned, naming the field by its `label`; otherwise an empty text.
std::string showStoredDate(gui::DateField& field, std::string_view label, std::string_view stored,
                           const rt::Date& whenBlank);

// The text a save writes for the field: the stored text it keeps, otherwise the date the form
// reads from it (`shown`) as DATUMZUTEXT writes it.
std::string storedDateText(const gui::DateField& field, const rt::Date& shown);

// The notice of the kept texts: their lines, then what the window does with them.
std::string keptDatesText(const std::vector<std::string>& lines);
// The same for fields that take another kind of value: `noEntry` names it as the notice's
// last sentence does ("kein Datum", "keine Uhrzeit").
std::string keptTextsText(const std::vector<std::string>& lines, std::string_view noEntry);

// Collects the notice lines of a window's date fields as they are filled and shows them in one
// information box; nothing when every stored text was read.
class KeptDatesNotice {
public:
    void add(std::string line);
    void show() const;

private:
    std::vector<std::string> lines_;
};

}  // namespace velm::toolkit
