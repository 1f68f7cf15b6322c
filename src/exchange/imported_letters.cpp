#include "exchange/imported_letters.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::exchange {

std::string ImportedLetters::take(std::string_view utf8)
{
    rt::FoldedText folded = rt::foldFromUtf8(utf8);
    if (!folded.changes.empty())
        taken_.push_back({rt::Upper(rt::AllTrim(folded.text)), std::move(folded.changes)});
    return std::move(folded.text);
}

std::string ImportedLetters::forField(const dbs::DbServer& table, std::string_view field, std::string_view value,
                                      std::string_view record)
{
    std::vector<rt::LetterChange> changes;
    // A value of the file that was changed when it was taken, found in what is written
    // (alone, or joined with others as in "Name, Vorname", in another case).
    const std::string written = rt::Upper(value);
    for (const Taken& taken : taken_)
        if (!taken.upper.empty() && (taken.upper.size() > 1 || rt::AllTrim(written) == taken.upper) &&
            written.find(taken.upper) != std::string::npos)
            for (const rt::LetterChange& change : taken.changes)
                if (std::find(changes.begin(), changes.end(), change) == changes.end())
                    changes.push_back(change);
    const int position = table.FIELDPOS(field);
    const dbs::FieldInfo info = position > 0 ? table.fieldInfo(position) : dbs::FieldInfo{};
    const bool text = info.type == 'C' || info.type == 'M' || info.type == 'V';
    rt::FoldedText folded;
    if (text)
        folded = rt::foldForTable(value, table.textPage(),
                                  info.type == 'C' ? static_cast<std::size_t>(info.length) : std::string::npos);
    else
        folded.text = std::string(value);
    for (const rt::LetterChange& change : folded.changes)
        if (std::find(changes.begin(), changes.end(), change) == changes.end())
            changes.push_back(change);
    if (!changes.empty())
        note(record, field, changes);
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
