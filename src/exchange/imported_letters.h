#pragma once
// The letters of an imported file that the tables cannot hold. The file's text is taken
// into the program with every letter Windows-1252 lacks as its nearest plain letter ("Ł" as
// "L", "ő" as "ö"), and the letters as the file gives them are kept beside it: where the text
// is written, a letter the target table's page holds goes in as that letter ("Ł" into a table
// marked 852, "ı" into one of code page 850), and every letter the page lacks as its plain
// letter ("„" as '"', "€" as "EUR" where the field has room): nothing of a file is refused or
// stored as "?" for a letter. Each change is named in the import's closing text with the
// record, the field, the letter and what was stored.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/plain_letters.h"
#include "platform/runtime/text_page.h"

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

    // What a field takes of a taken value: the file's letters, or only plain letters (a search
    // name, which its table's rule makes of plain letters).
    enum class Letters { OfFile, Plain };

    // The value to write into `field` of `table`, as the table's text (the bytes the table
    // layer reads for it, written as they stand: DbServer::putCopiedField): each letter of a
    // taken value that the page the table's text is stored in holds as the file gives it, in
    // the case the value has it ("Łukasz" into a table marked 852, also where the import wrote
    // the name in another case), every other letter folded for that page (its mark's page
    // where it names one: 852 keeps "ü" and "é", not "ñ") and the field's width. The changes of
    // the value are noted for `record` ("Reiter F000001").
    std::string forField(const dbs::DbServer& table, std::string_view field, std::string_view value,
                         std::string_view record, Letters letters = Letters::OfFile);
    // Writes forField's value into `field` of the table's current record; a field that holds
    // no text takes the value as FIELDPUT does. False with the refusal in the table's STATUS().
    [[nodiscard]] bool put(dbs::DbServer& table, std::string_view field, std::string_view value,
                           std::string_view record, Letters letters = Letters::OfFile);
    // The value for a scratch table that holds the program's text until the import writes it
    // into the event's tables: the taken values as taken (their letters are decided where they
    // are written), a letter the scratch table's page lacks as its plain letter, noted.
    std::string forScratch(const dbs::DbServer& table, std::string_view field, std::string_view value,
                           std::string_view record);

    bool empty() const { return lines_.empty(); }
    // One line per record and change: "Reiter F000001, Feld NAME, RTSUCH: U+0141 als „L“".
    std::vector<std::string> lines() const;
    // The intro and the lines; empty when nothing was changed.
    std::string closingText() const;

private:
    struct Taken {
        std::string text;  // the program's text of the value
        std::string utf8;  // the value as the file gives it
        std::vector<rt::LetterChange> changes;
        std::vector<rt::TextPage> folds;  // the pages of scratch tables that held it folded further
    };
    // The text for a table of `page`: the folded `value` with the letters of the taken values
    // found in it as the file gives them where the page holds them; the changes are added to
    // `changes`.
    std::string withFileLetters(std::string_view value, rt::TextPage page, std::size_t room, bool plain,
                                std::vector<rt::LetterChange>& changes) const;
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
