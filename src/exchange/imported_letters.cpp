#include "exchange/imported_letters.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"

#include <algorithm>
#include <optional>

namespace velm::exchange {

namespace {

// The letter in upper or lower case, for the letters of Latin Extended-A that the
// Central and Eastern European pages hold ("Ł" and "ł", "Ş" and "ş"), whose small letter
// follows its capital; the dotless i's capital is "I". Any other letter stays as it is.
char32_t inCase(char32_t letter, bool upper)
{
    if (letter == U'\u0131')
        return upper ? U'I' : letter;
    if (letter < 0x100 || letter > 0x17E || letter == 0x130 || letter == 0x138 || letter == 0x149 ||
        letter == 0x178)
        return letter;
    const bool oddCapitals = (letter >= 0x139 && letter <= 0x148) || letter >= 0x179;
    const bool capital = (letter % 2 == 1) == oddCapitals;
    if (capital == upper)
        return letter;
    return upper ? letter - 1 : letter + 1;
}

void addChange(std::vector<rt::LetterChange>& changes, const rt::LetterChange& change)
{
    if (std::find(changes.begin(), changes.end(), change) == changes.end())
        changes.push_back(change);
}

// One letter of a file's value and the plain letters the program took for it.
struct Piece {
    char32_t letter;
    std::string plain;
};

// The letters of a file's value (UTF-8) without its blanks around, each with the program's
// plain letters for it, folded further for `scratchPage` where given (a scratch table of that
// page held the value).
std::vector<Piece> piecesOf(std::string_view utf8, std::optional<rt::TextPage> scratchPage)
{
    std::vector<Piece> pieces;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t letter = rt::decodeUtf8(utf8, pos);
        std::string character;
        rt::appendUtf8(character, letter);
        std::string plain = rt::foldFromUtf8(character).text;
        if (scratchPage)
            plain = rt::foldForTable(plain, *scratchPage).text;
        pieces.push_back({letter, std::move(plain)});
    }
    const auto blank = [](const Piece& piece) { return rt::AllTrim(piece.plain).empty(); };
    while (!pieces.empty() && blank(pieces.back()))
        pieces.pop_back();
    pieces.erase(pieces.begin(), std::find_if_not(pieces.begin(), pieces.end(), blank));
    return pieces;
}

bool holdsText(const dbs::FieldInfo& info)
{
    return info.type == 'C' || info.type == 'M' || info.type == 'V';
}

}  // namespace

std::string ImportedLetters::take(std::string_view utf8)
{
    rt::FoldedText folded = rt::foldFromUtf8(utf8);
    if (!folded.changes.empty())
        taken_.push_back({folded.text, std::string(utf8), std::move(folded.changes), {}});
    return std::move(folded.text);
}

std::string ImportedLetters::withFileLetters(std::string_view value, rt::TextPage page, std::size_t room, bool plain,
                                             std::vector<rt::LetterChange>& changes) const
{
    // A letter of the file the page holds, kept at its place in `value`: the plain letters
    // `length` bytes from `at` become the table's byte for it.
    struct Kept {
        std::size_t at;
        std::size_t length;
        char byte;
    };
    std::vector<Kept> kept;
    // A value of the file that was changed when it was taken, found in what is written
    // (alone, or joined with others as in "Name, Vorname", in another case), as taken or as a
    // scratch table of another page held it.
    const std::string written = rt::Upper(value);
    for (const Taken& taken : taken_) {
        for (std::size_t fold = 0; fold <= taken.folds.size(); ++fold) {
            const std::vector<Piece> pieces =
                piecesOf(taken.utf8, fold == 0 ? std::nullopt : std::optional<rt::TextPage>(taken.folds[fold - 1]));
            std::string text;
            for (const Piece& piece : pieces)
                text += piece.plain;
            const std::string upper = rt::Upper(text);
            if (upper.empty() || (upper.size() == 1 && rt::AllTrim(written) != upper))
                continue;
            for (std::size_t found = written.find(upper); found != std::string::npos;
                 found = written.find(upper, found + upper.size())) {
                // Letter by letter along the file's value: each one's plain letters stand at `at`.
                std::size_t at = found;
                for (const Piece& piece : pieces) {
                    const auto change = std::find_if(taken.changes.begin(), taken.changes.end(),
                                                     [&](const rt::LetterChange& c) { return c.letter == piece.letter; });
                    if (change != taken.changes.end()) {
                        const std::string_view shown = value.substr(at, piece.plain.size());
                        const char32_t cased = shown == piece.plain              ? piece.letter
                                               : shown == rt::Upper(piece.plain) ? inCase(piece.letter, true)
                                               : shown == rt::Lower(piece.plain) ? inCase(piece.letter, false)
                                                                                  : 0;
                        const auto byte = plain || cased == 0 ? std::nullopt : rt::programByteOf(cased, page);
                        const bool placed =
                            std::any_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.at == at; });
                        if (byte && !placed)
                            kept.push_back({at, piece.plain.size(), *byte});
                        else if (!byte)
                            addChange(changes, *change);
                    }
                    at += piece.plain.size();
                }
            }
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.at < b.at; });
    // The rest of the value by the rule of the page, a letter it lacks as its plain letter.
    std::string text;
    std::size_t from = 0;
    const auto fold = [&](std::string_view part) {
        const std::size_t others = value.size() - part.size();
        rt::FoldedText folded =
            rt::foldForTable(part, page, room == std::string::npos ? room : room - std::min(room, others));
        for (const rt::LetterChange& change : folded.changes)
            addChange(changes, change);
        text += rt::textInLettersOf(folded.text, page).text;
    };
    for (const Kept& letter : kept) {
        if (letter.at < from)
            continue;
        fold(value.substr(from, letter.at - from));
        text += letter.byte;
        from = letter.at + letter.length;
    }
    fold(value.substr(std::min(from, value.size())));
    return text;
}

std::string ImportedLetters::forField(const dbs::DbServer& table, std::string_view field, std::string_view value,
                                      std::string_view record, Letters letters)
{
    const int position = table.FIELDPOS(field);
    const dbs::FieldInfo info = position > 0 ? table.fieldInfo(position) : dbs::FieldInfo{};
    if (!holdsText(info))
        return std::string(value);
    std::vector<rt::LetterChange> changes;
    std::string text = withFileLetters(value, table.textPage(),
                                       info.type == 'C' ? static_cast<std::size_t>(info.length) : std::string::npos,
                                       letters == Letters::Plain, changes);
    if (!changes.empty())
        note(record, field, changes);
    return text;
}

bool ImportedLetters::put(dbs::DbServer& table, std::string_view field, std::string_view value,
                          std::string_view record, Letters letters)
{
    const int position = table.FIELDPOS(field);
    const std::string text = forField(table, field, value, record, letters);
    // The value is the table's own text now, each letter as the byte the table holds it at.
    if (position > 0 && holdsText(table.fieldInfo(position)))
        return table.putCopiedField(position, dbs::FieldValue(text));
    return table.FIELDPUT(field, dbs::FieldValue(text));
}

std::string ImportedLetters::forScratch(const dbs::DbServer& table, std::string_view field, std::string_view value,
                                        std::string_view record)
{
    const int position = table.FIELDPOS(field);
    const dbs::FieldInfo info = position > 0 ? table.fieldInfo(position) : dbs::FieldInfo{};
    if (!holdsText(info))
        return std::string(value);
    const rt::TextPage page = table.textPage();
    rt::FoldedText folded =
        rt::foldForTable(value, page, info.type == 'C' ? static_cast<std::size_t>(info.length) : std::string::npos);
    if (!folded.changes.empty()) {
        note(record, field, folded.changes);
        // A taken value this page holds otherwise is found in what the scratch table holds.
        for (Taken& taken : taken_)
            if (std::find(taken.folds.begin(), taken.folds.end(), page) == taken.folds.end() &&
                rt::foldForTable(taken.text, page).text != taken.text)
                taken.folds.push_back(page);
    }
    return std::move(folded.text);
}

void ImportedLetters::note(std::string_view record, std::string_view field,
                           const std::vector<rt::LetterChange>& changes)
{
    for (Line& line : lines_)
        if (line.record == record && line.changes == changes) {
            if (std::find(line.fields.begin(), line.fields.end(), field) == line.fields.end())
                line.fields.emplace_back(field);
            return;
        }
    lines_.push_back({std::string(record), {std::string(field)}, changes});
}

std::vector<std::string> ImportedLetters::lines() const
{
    std::vector<std::string> lines;
    for (const Line& line : lines_) {
        std::string text = line.record + ", Feld ";
        for (std::size_t i = 0; i < line.fields.size(); ++i)
            text += (i > 0 ? ", " : "") + line.fields[i];
        text += ":";
        for (std::size_t i = 0; i < line.changes.size(); ++i)
            text += (i > 0 ? ", " : " ") + rt::letterName(line.changes[i].letter) + " als \x84" +
                    line.changes[i].stored + "\x93";
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string ImportedLetters::closingText() const
{
    if (lines_.empty())
        return {};
    std::string text(kChangedLettersIntro);
    for (const std::string& line : lines())
        text += "\n" + line;
    return text;
}

}  // namespace velm::exchange
