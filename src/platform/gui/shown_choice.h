#pragma once
// What a drop-down box shows, read as the user's choice when a form is saved.
//
// An editable box shows the text typed into it, which its completion fills up from its list
// in the letters typed: "h" shows "herr". That text names the entry whose text it is, letter
// case and outer blanks aside, whether or not the user has left the box since; text that
// names no entry is no choice. A box may also show a stored value that its list lacks (a
// code no longer listed, a blank): it keeps that value as its choice until the user chooses
// an entry or types another text, so that a save stores what the user did not change as it
// was stored.

#include "platform/runtime/text_page.h"

#include <string>
#include <string_view>

class QComboBox;

namespace velm::gui {

struct ShownChoice {
    enum class Kind {
        Entry,     // an entry of the list (`entry`, its `value` and `text`)
        Kept,      // the stored value the box was given, untouched (`value`, shown as `text`)
        Blank,     // nothing: an empty text, or a list without a chosen entry
        Unlisted,  // typed text that names no entry (`text`)
    };
    Kind kind = Kind::Blank;
    int entry = -1;
    std::string value;  // Windows-1252, as the entry or the record holds it
    std::string text;   // the text shown, as program text (an entry's as its table holds it); typed
                        // text without its outer blanks
};

// The row of the entry whose text is `text`, letter case and outer blanks aside; -1 when no
// entry has it or the text is blank.
int entryNamed(const QComboBox* box, std::string_view text);

// What the box shows now. An editable box whose text names an entry gets that entry chosen,
// as leaving the box chooses it, and then shows it as its list writes it ("Herr").
ShownChoice takeShownChoice(QComboBox* box);

// Shows a stored value that no entry of the box has, and keeps it as the box's choice: an
// editable box shows it as its text, a drop-down list shows it greyed in place of an entry.
// The value is shown as it is stored (without outer blanks), or as `text` where the record
// stores a name beside it (a judge's number is shown as the judge's name); a text read from a
// table shows the letters the table holds (`tablePage`), and the choice gives it back as the
// record holds it.
void showKeptValue(QComboBox* box, std::string_view value);
void showKeptValue(QComboBox* box, std::string_view value, std::string_view text,
                   rt::TextPage tablePage = rt::CodePage::Windows1252);

// Shows a stored value: the entry `row` found for it, or with no entry (-1) the value itself,
// kept as above (read from a table of `tablePage`).
void showStoredValue(QComboBox* box, int row, std::string_view value,
                     rt::TextPage tablePage = rt::CodePage::Windows1252);

// Shows no choice: no entry, and no kept value.
void clearShownChoice(QComboBox* box);

// Typing into an editable box never adds its text to the list (Enter would otherwise make any
// text an entry); the form builder sets this on every editable box.
void keepEntriesAsFilled(QComboBox* box);

}  // namespace velm::gui
