#pragma once
// Times of day the tables keep as text ("hh:mm:ss", as this program writes them) in a window's
// time field, and back.
//
// A stored text in that form is shown as its time. Any other text ("10:00", "10.00", "1000"
// as another program may write a time, or a blank) is no time this program reads: it is
// neither replaced by another time nor changed. The field shows it as it is stored and keeps
// it until the user enters a time there, the save writes it back unchanged, and the window
// says once, as it opens, which field holds what (a blank shows blank and needs no word).

#include <optional>
#include <string>
#include <string_view>

class QTime;

namespace velm::gui {
class TimeField;
}

namespace velm::toolkit {

// The time of a stored text in this program's form "hh:mm:ss" (blanks around it ignored);
// nullopt for any other text.
std::optional<QTime> storedTime(std::string_view stored);

// Shows the stored text in the field: its time, or the text itself, kept. For a kept text
// other than a blank the line for the window's notice is returned, naming the field by its
// `label`; otherwise an empty text.
std::string showStoredTime(gui::TimeField& field, std::string_view label, std::string_view stored);

// The text a save writes for the field: the stored text it keeps, otherwise its time as
// "hh:mm:ss".
std::string storedTimeText(const gui::TimeField& field);

// The notice of a kept text: its line, then what the window does with it.
std::string keptTimeText(const std::string& line);

}  // namespace velm::toolkit
