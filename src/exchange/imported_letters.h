#pragma once
// The letters of an imported file that the tables cannot hold. The file's text is taken
// into the program with every letter Windows-1252 lacks as its nearest plain letter ("Ł" as
// "L", "ő" as "ö"), and written into a table with every letter the table's code page lacks
// as its plain letter too ("„" as '"', "€" as "EUR" where the field has room): nothing of a
// file is refused or stored as "?" for a letter. Each change is named in the import's
// closing text with the record, the field, the letter and what was stored.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/plain_letters.h"

#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

inline constexpr std::string_view kChangedLettersIntro =
    "Diese Zeichen der Datei kann die Tabelle nicht speichern; gespeichert wurde an ihrer Stelle der "
    "n\xE4" "chste einfache Buchstabe:";

class ImportedLetters {
public:
    // A value of the file (UTF-8) as the program's text.
    std::string take(std::string_view utf8);

    // The value to write into `field` of `table`, folded for the page the table's text is
    // stored in (its mark's page where it names one: 852 keeps "ü" and "é", not "ñ") and the
    // field's width; the changes of the value (those of take() among them) are noted for
    // `record` ("Reiter F000001").
    std::string forField(const dbs::DbServer& table, std::string_view field, std::string_view value,
                         std::string_view record);

    bool empty() const { return lines_.empty(); }
    // One line per record and change: "Reiter F000001, Feld NAME, RTSUCH: U+0141 als „L“".
    std::vector<std::string> lines() const;
    // The intro and the lines; empty when nothing was changed.
    std::string closingText() const;

private:
    struct Taken {
        std::string upper;  // the program's text of the value, in upper case
        std::vector<rt::LetterChange> changes;
    };
    struct Line {
        std::string record;
        std::vector<std::string> fields;
        std::vector<rt::LetterChange> changes;
    };
    void note(std::string_view record, std::string_view field, const std::vector<rt::LetterChange>& changes);

    std::vector<Taken> taken_;
    std::vector<Line> lines_;
};

}  // namespace velm::exchange
