/*
 * Turns the text of a report template into a filled ReportTemplate or a German error message.
 * readTemplate loads the file and parseTemplate runs a Reader over it, which takes one statement
 * per line: the line is cut into tokens, the first word picks the handler, and the handler writes
 * into the template. The current band and font live on between lines, so a band must be opened
 * before its items, and a font statement acts on the items after it. Included files go through the
 * same Reader and share that state. Checks that need the final page size wait until all lines are
 * read.
 */
#include "platform/report/template_reader.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/os_file.h"

#include <charconv>
#include <optional>
#include <vector>

namespace velm::report {

namespace {

// Compared exactly, including case. Included files must begin with this line too.
constexpr std::string_view kFirstLine = "VELMREPORT 1";
constexpr int kMaxIncludeDepth = 8;

// The kind decides what a token may stand for: only a Word can be a number or an item's formula
// name, so a quoted "12" stays text.
struct Token {
    enum Kind { Word, Quoted, Braced } kind = Word;
    std::string text;  // Windows-1252
};

rt::Result<std::string> readWholeFile(const std::filesystem::path& file)
{
    auto opened = rt::OsFile::open(file, rt::OpenMode::ReadOnly);
    if (!opened)
        return opened.failure();
    auto size = opened->size();
    if (!size)
        return size.failure();
    // A file of exactly 4 MiB (4194304 bytes) still passes. The check comes before the buffer is
    // allocated, so an oversized file costs no memory.
    if (*size > 4u * 1024 * 1024)
        return rt::fail(rt::ErrorKind::Invalid, file.string() + ": zu gro\xDF f\xFCr einen Bericht");
    std::string text(static_cast<std::size_t>(*size), '\0');
    if (auto read = opened->readExact(0, text.data(), text.size()); !read)
        return read.failure();
    return text;
}

// Splits one line into words, "quoted texts" ("" inside for a quote) and {expressions}.
rt::Result<std::vector<Token>> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote is one quote inside the text and does not end it: "3"" Rohr"
                    // gives 3" Rohr. Both characters are consumed together, or the second would
                    // close the text.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += line[i++];
            }
            // The literal is split after \xDF because the following "e" is a hex digit and would
            // be read as part of the escape. The other messages split this way have the same
            // reason.
            if (!closed)
                return rt::fail(rt::ErrorKind::Invalid, "Text ohne schlie\xDF" "endes Anf\xFChrungszeichen");
            tokens.push_back({Token::Quoted, rt::fromUtf8(text)});
        } else if (c == '{') {
            std::size_t start = ++i;
            int depth = 1;
            char quote = 0;
            // Braces count only outside quotes and square brackets. In {{A} = '}'} the depth goes
            // 1, 2, 1, the quoted brace is skipped, and the last one brings it to 0. Without the
            // quote state the expression would end inside the string.
            while (i < line.size() && depth > 0) {
                char d = line[i];
                if (quote) {
                    if (d == quote)
                        quote = 0;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '[') {
                    quote = ']';
                } else if (d == '{') {
                    ++depth;
                } else if (d == '}') {
                    --depth;
                }
                ++i;
            }
            if (depth != 0)
                return rt::fail(rt::ErrorKind::Invalid, "Ausdruck ohne schlie\xDF" "ende geschweifte Klammer");
            // The loop stops one past the closing brace, hence the -1: for {ab} at the start of a
            // line, start is 1 and i is 4, which leaves the two characters ab.
            std::string_view inner = line.substr(start, i - 1 - start);
            while (!inner.empty() && inner.front() == ' ')
                inner.remove_prefix(1);
            while (!inner.empty() && inner.back() == ' ')
                inner.remove_suffix(1);
            tokens.push_back({Token::Braced, rt::fromUtf8(inner)});
        } else {
            // A word ends only at a blank, so a quote or brace in the middle of it does not start
            // a new token.
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            tokens.push_back({Token::Word, rt::fromUtf8(line.substr(start, i - start))});
        }
    }
    return tokens;
}

// The whole word must be a number, so "12mm" and "12,5" give nothing. from_chars ignores the
// locale, so the decimal sign is a point on every system.
std::optional<double> number(const Token& token)
{
    if (token.kind != Token::Word)
        return std::nullopt;
    double value = 0;
    const char* end = token.text.data() + token.text.size();
    auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

struct PaperSize {
    std::string_view name;
    double width, height;
};
// Sizes are upright, in millimetres; parseTemplate turns them for a landscape page.
constexpr PaperSize kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"LETTER", 215.9, 279.4}};

struct ItemWord {
    std::string_view word;
    ItemKind kind;
};
// Looked up with the upper-cased first word of the line, so a template may write these in either
// case.
constexpr ItemWord kItemWords[] = {
    {"TEXT", ItemKind::Text},
    {"FIELD", ItemKind::Field},
    {"FORMULA", ItemKind::Formula},
    {"LINE", ItemKind::Line},
    {"BOX", ItemKind::Box},
    {"IMAGE", ItemKind::Image},
    {"PAGENUMBER", ItemKind::PageNumber},
    {"PRINTDATE", ItemKind::PrintDate},
};

// Holds the state that outlasts a single line. It writes straight into the caller's template,
// which must outlive it and stay in place while lines are read, since band_ points into it.
class Reader {
public:
    explicit Reader(ReportTemplate& tpl) : tpl_(tpl) {}

    // Runs the statements of one file and stops at the first failure. It calls itself through
    // include() for nested files, with depth counting the levels: 0 for the template itself.
    rt::Status read(std::string_view text, const std::filesystem::path& file, int depth)
    {
        std::string name = file.filename().string();
        std::size_t pos = 0;
        int lineNo = 0;
        // The <= lets an empty text through once, so that it fails on the missing first line
        // instead of passing as an empty template.
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (lineNo == 1) {
                // An editor may have put a UTF-8 byte order mark first; left in place, it would
                // make the comparison below fail.
                if (line.starts_with("\xEF\xBB\xBF"))
                    line.remove_prefix(3);
                if (line != kFirstLine)
                    return rt::fail(rt::ErrorKind::Invalid, name + ", Zeile 1: keine Berichtsvorlage (\"" +
                                                                std::string(kFirstLine) + "\" erwartet)");
                continue;
            }
            // Set before the statement runs, because items and formulas copy it as their origin
            // for later messages.
            origin_ = name + ", Zeile " + std::to_string(lineNo);
            auto status = statement(line, file, depth);
            if (!status)
                return rt::failAs(status.failure(), origin_ + ": " + status.error());
            if (end == text.size())
                break;
        }
        return {};
    }

private:
    static rt::Error invalid(std::string message)
    {
        return rt::fail(rt::ErrorKind::Invalid, std::move(message));
    }

    rt::Status statement(std::string_view line, const std::filesystem::path& file, int depth)
    {
        std::size_t first = line.find_first_not_of(" \t");
        // A # opens a comment only as the first non-blank character of a line; further along it is
        // part of a token.
        if (first == std::string_view::npos || line[first] == '#')
            return {};
        auto tokens = tokenize(line);
        if (!tokens)
            return tokens.failure();
        const std::vector<Token>& t = *tokens;
        std::string keyword = rt::upperAscii(t[0].text);
        if (t[0].kind != Token::Word)
            return invalid("eine Anweisung beginnt mit einem Wort");

        if (keyword == "INCLUDE")
            return include(t, file, depth);
        if (keyword == "PAGE")
            return page(t);
        if (keyword == "MARGINS")
            return margins(t);
        if (keyword == "TABLE")
            return table(t);
        if (keyword == "TITLE") {
            if (t.size() != 2 || t[1].kind != Token::Quoted)
                return invalid("title \"Text\" erwartet");
            tpl_.title = t[1].text;
            return {};
        }
        if (keyword == "SELECT") {
            if (t.size() != 2 || t[1].kind != Token::Braced)
                return invalid("select {Ausdruck} erwartet");
            tpl_.selection = t[1].text;
            return {};
        }
        if (keyword == "SORT") {
            if (t.size() != 2 || t[1].kind != Token::Braced)
                return invalid("sort {Ausdruck} erwartet");
            tpl_.sortOrder = t[1].text;
            return {};
        }
        // The word "formula" serves two statements. "formula Total {...}" defines one, while
        // "formula 10 5 40 6 @Total" places an item; a number in second place or another token
        // count falls through to the item table below.
        if (keyword == "FORMULA" && t.size() == 3 && t[1].kind == Token::Word && !number(t[1])) {
            if (t[2].kind != Token::Braced)
                return invalid("formula NAME {Ausdruck} erwartet");
            // Stored in upper case without "@", the same form item() gives a reference, so
            // "@Total" and "TOTAL" meet under one key. A later definition of the name replaces the
            // earlier one.
            std::string formulaName = rt::upperAscii(t[1].text);
            if (formulaName.starts_with("@"))
                formulaName.erase(0, 1);
            tpl_.formulas[formulaName] = NamedFormula{t[2].text, origin_};
            return {};
        }
        if (keyword == "FIELDTEXT") {
            if (t.size() != 3 || t[1].kind != Token::Quoted || t[2].kind != Token::Quoted || t[1].text.empty())
                return invalid("fieldtext \"gespeicherter Wert\" \"gedruckter Text\" erwartet");
            tpl_.fieldTexts[t[1].text] = t[2].text;
            return {};
        }
        if (keyword == "FONT") {
            // Changes the running font in place: "font bold" keeps family and size, and bold stays
            // on until "regular" clears it.
            std::size_t at = 1;
            return fontOptions(t, at, font_, true);
        }
        if (keyword == "BAND")
            return band(t);
        for (const ItemWord& word : kItemWords)
            if (keyword == word.word)
                return item(t, word.kind, file);
        return invalid("unbekannte Anweisung '" + shownTemplateText(t[0].text) + "'");
    }

    rt::Status include(const std::vector<Token>& t, const std::filesystem::path& file, int depth)
    {
        if (t.size() != 2 || t[1].kind != Token::Quoted)
            return invalid("include \"Datei\" erwartet");
        // The template is at depth 0, so eight nested levels are allowed and the ninth is refused.
        // This is what stops a file that includes itself.
        if (depth >= kMaxIncludeDepth)
            return invalid("zu tief verschachtelte Einbindungen (bindet eine Datei sich selbst ein?)");
        // The path is taken relative to the file holding the statement, not to the outermost
        // template.
        std::filesystem::path wanted = file.parent_path() / rt::toUtf8(t[1].text);
        auto found = rt::findExisting(wanted);
        if (!found)
            return rt::fail(rt::ErrorKind::Invalid,
                            "die eingebundene Datei \"" + shownTemplateText(t[1].text) + "\" fehlt");
        auto text = readWholeFile(*found);
        if (!text)
            return rt::failAs(text.failure(), "eingebundene Datei: " + text.error());
        // The nested read overwrites origin_. Restoring it makes the caller prefix the including
        // line, so a message shows the chain: outer file and line, then inner file and line. Band
        // and font are not restored and carry over into the lines after the include.
        std::string saved = origin_;
        auto status = read(*text, *found, depth + 1);
        origin_ = saved;
        return status;
    }

    // The size, if given, must come first, as a paper name or two numbers; the words after it set
    // the orientation. Width and height are stored as written, since the orientation may still
    // change. "page landscape" alone keeps the size.
    rt::Status page(const std::vector<Token>& t)
    {
        std::size_t at = 1;
        if (at < t.size()) {
            std::string size = rt::upperAscii(t[at].text);
            bool named = false;
            for (const PaperSize& paper : kPapers) {
                if (size == paper.name) {
                    tpl_.page.width = paper.width;
                    tpl_.page.height = paper.height;
                    named = true;
                }
            }
            if (named) {
                // A lone number is not consumed here, so "page 210" is rejected by the orientation
                // loop below.
                ++at;
            } else if (auto w = number(t[at]); w && at + 1 < t.size() && number(t[at + 1])) {
                tpl_.page.width = *w;
                tpl_.page.height = *number(t[at + 1]);
                at += 2;
            }
        }
        for (; at < t.size(); ++at) {
            std::string word = rt::upperAscii(t[at].text);
            if (word == "PORTRAIT") {
                tpl_.page.landscape = false;
            } else if (word == "LANDSCAPE") {
                tpl_.page.landscape = true;
            } else {
                return invalid(
                    "page: unbekannte Gr\xF6\xDF"
                    "e oder Ausrichtung '" +
                    shownTemplateText(t[at].text) + "'");
            }
        }
        if (tpl_.page.width <= 0 || tpl_.page.height <= 0)
            return invalid("page: die Gr\xF6\xDF" "e muss positiv sein");
        return {};
    }

    rt::Status margins(const std::vector<Token>& t)
    {
        if (t.size() != 5)
            return invalid("margins oben rechts unten links erwartet");
        double values[4];
        // The order is top, right, bottom, left. Values are collected first, so the template's
        // margins change only when all four are valid.
        for (int i = 0; i < 4; ++i) {
            auto value = number(t[i + 1]);
            if (!value || *value < 0)
                return invalid("margins: '" + shownTemplateText(t[i + 1].text) +
                               "' ist keine Gr\xF6\xDF"
                               "e");
            values[i] = *value;
        }
        tpl_.page.marginTop = values[0];
        tpl_.page.marginRight = values[1];
        tpl_.page.marginBottom = values[2];
        tpl_.page.marginLeft = values[3];
        return {};
    }

    rt::Status table(const std::vector<Token>& t)
    {
        if (t.size() < 2 || t[1].kind != Token::Quoted)
            return invalid("table \"Ort\" erwartet");
        ReportTable table{t[1].text, {}};
        if (t.size() == 4 && rt::upperAscii(t[2].text) == "ALIAS" && t[3].kind == Token::Word) {
            table.alias = rt::upperAscii(t[3].text);
        } else if (t.size() != 2) {
            return invalid("table \"Ort\" [alias NAME] erwartet");
        } else {
            std::string base = table.location;
            // Derives the alias from the base name: "C:\Temp\TMPAPR.DBF" loses its folder, then
            // its ending, and gives TMPAPR. Only the last dot counts.
            if (auto slash = base.find_last_of("\\/:"); slash != std::string::npos)
                base.erase(0, slash + 1);
            if (auto dot = base.rfind('.'); dot != std::string::npos)
                base.erase(dot);
            table.alias = rt::upperAscii(base);
        }
        if (table.location.size() > 255)
            return invalid("der Ort der Tabelle ist l\xE4nger als 255 Zeichen");
        // Aliases are in upper case by now, so two that differ only in case also collide, whether
        // given or derived.
        for (const ReportTable& known : tpl_.tables)
            if (known.alias == table.alias)
                return invalid("der Alias " + shownTemplateText(table.alias) + " ist zweimal vergeben");
        tpl_.tables.push_back(std::move(table));
        return {};
    }

    // Makes a band the target of the items that follow. Naming the same band again reopens it:
    // items are appended, a height or condition is replaced only if given, and NEWPAGE stays set.
    rt::Status band(const std::vector<Token>& t)
    {
        if (t.size() < 2)
            return invalid("band: Art des Bereichs erwartet");
        std::string kind = rt::upperAscii(t[1].text);
        std::size_t at = 2;
        if (kind == "GROUPHEADER" || kind == "GROUPFOOTER") {
            if (t.size() < 3 || t[2].kind != Token::Braced)
                return invalid("band " + shownTemplateText(t[1].text) + " {Ausdruck} erwartet");
            ReportGroup* group = nullptr;
            // Header and footer belong together when their expressions match character for
            // character. A group is created at its first mention, so the order of those mentions
            // is the nesting order, outermost first.
            for (ReportGroup& known : tpl_.groups)
                if (known.expression == t[2].text)
                    group = &known;
            if (!group)
                group = &tpl_.groups.emplace_back(ReportGroup{t[2].text, {}, {}});
            // Adding a group can move the others in memory, so band_ is set anew right after it
            // and no older pointer into the groups is used again.
            band_ = kind == "GROUPHEADER" ? &group->header : &group->footer;
            at = 3;
        } else if (kind == "REPORTHEADER") {
            band_ = &tpl_.reportHeader;
        } else if (kind == "PAGEHEADER") {
            band_ = &tpl_.pageHeader;
        } else if (kind == "DETAIL") {
            band_ = &tpl_.detail;
        } else if (kind == "PAGEFOOTER") {
            band_ = &tpl_.pageFooter;
        } else if (kind == "REPORTFOOTER") {
            band_ = &tpl_.reportFooter;
        } else if (kind == "NODATA") {
            band_ = &tpl_.noData;
        } else {
            return invalid("unbekannter Bereich '" + shownTemplateText(t[1].text) + "'");
        }
        for (; at < t.size(); ++at) {
            std::string word = rt::upperAscii(t[at].text);
            if (word == "HEIGHT" && at + 1 < t.size() && number(t[at + 1]) && *number(t[at + 1]) >= 0) {
                band_->height = *number(t[++at]);
            } else if (word == "NEWPAGE") {
                band_->newPageBefore = true;
            } else if (word == "WHEN" && at + 1 < t.size() && t[at + 1].kind == Token::Braced) {
                band_->condition = t[++at].text;
            } else {
                return invalid("band: unbekannte Angabe '" + shownTemplateText(t[at].text) + "'");
            }
        }
        return {};
    }

    // Font words from `at` on: "family" size, bold, italic, underline, size N. With
    // `whole`, every remaining token must be one.
    rt::Status fontOptions(const std::vector<Token>& t, std::size_t& at, FontSpec& font, bool whole)
    {
        // Leaves `at` on the first word that is not a font word when `whole` is false, so that
        // item() can go on from there.
        for (; at < t.size(); ++at) {
            std::string word = rt::upperAscii(t[at].text);
            if (t[at].kind == Token::Quoted) {
                font.family = t[at].text;
                // A number right behind the family is its size: "Arial" 9 sets both. Without one
                // the size stays as it was.
                if (at + 1 < t.size() && number(t[at + 1]))
                    font.pointSize = *number(t[++at]);
            } else if (word == "BOLD") {
                font.bold = true;
            } else if (word == "ITALIC") {
                font.italic = true;
            } else if (word == "UNDERLINE") {
                font.underline = true;
            } else if (word == "REGULAR") {
                font.bold = font.italic = font.underline = false;
            } else if (word == "SIZE" && at + 1 < t.size() && number(t[at + 1])) {
                font.pointSize = *number(t[++at]);
            } else if (word == "FONT") {
                continue;
            } else if (whole) {
                return invalid("font: unbekannte Angabe '" + shownTemplateText(t[at].text) + "'");
            } else {
                return {};
            }
            // Checked after each word that can change the font, so a bad size is refused even when
            // a later word would correct it.
            if (font.pointSize <= 0 || font.pointSize > 200)
                return invalid("font: die Schriftgr\xF6\xDF" "e liegt nicht zwischen 0 und 200");
        }
        return {};
    }

    // Reads keyword, box, content and options in that order. Nothing reaches the band until the
    // whole line has been accepted.
    rt::Status item(const std::vector<Token>& t, ItemKind kind, const std::filesystem::path& file)
    {
        if (!band_)
            return invalid("Element au\xDF" "erhalb eines Bereichs");
        if (t.size() < 5)
            return invalid("ein Element braucht x y Breite H\xF6he");
        ReportItem item;
        item.kind = kind;
        // A copy, so font words on this line affect this item only and the running font stays
        // unchanged.
        item.font = font_;
        item.origin = origin_;
        double* box[4] = {&item.x, &item.y, &item.width, &item.height};
        for (int i = 0; i < 4; ++i) {
            // Negative values are allowed here, unlike for margins: a line may run up or to the
            // left.
            auto value = number(t[i + 1]);
            if (!value)
                return invalid("'" + shownTemplateText(t[i + 1].text) +
                               "' ist keine Position oder Gr\xF6\xDF"
                               "e");
            *box[i] = *value;
        }
        std::size_t at = 5;
        switch (kind) {
        case ItemKind::Text:
            if (at >= t.size() || t[at].kind != Token::Quoted)
                return invalid("\"Text\" erwartet");
            item.content = t[at++].text;
            break;
        case ItemKind::Image: {
            if (at >= t.size() || t[at].kind != Token::Quoted)
                return invalid("\"Bilddatei\" erwartet");
            // Pictures lie beside the template that names them; only the file name counts.
            const std::string& name = t[at++].text;
            // "C:\Logos\firma.bmp" becomes firma.bmp. For a name without a separator find_last_of
            // gives npos, and npos + 1 wraps to 0, which keeps the whole name.
            const std::string fileName = name.substr(name.find_last_of("\\/:") + 1);
            auto found = rt::findExisting(file.parent_path() / rt::toUtf8(fileName));
            if (!found)
                return invalid("das Bild \"" + shownTemplateText(name) + "\" fehlt");
            item.content = found->string();
            break;
        }
        case ItemKind::Field:
            if (at >= t.size() || t[at].kind == Token::Quoted)
                return invalid("{Ausdruck} oder Feldname erwartet");
            item.content = t[at++].text;
            // A field written as "@Total" is a reference to a formula, so the kind changes and the
            // name is normalised below like that of a formula item.
            if (item.content.starts_with("@"))
                item.kind = ItemKind::Formula;
            break;
        case ItemKind::Formula:
            if (at >= t.size() || t[at].kind != Token::Word)
                return invalid("@NAME erwartet");
            item.content = t[at++].text;
            break;
        default: break;
        }
        // Tests item.kind and not the kind parameter, so that fields just turned into formulas are
        // included. The name is not looked up here, so the definition may come later in the
        // template.
        if (item.kind == ItemKind::Formula) {
            item.content = rt::upperAscii(item.content);
            if (item.content.starts_with("@"))
                item.content.erase(0, 1);
        }
        while (at < t.size()) {
            std::string word = rt::upperAscii(t[at].text);
            if (word == "LEFT") {
                item.align = Align::Left;
            } else if (word == "CENTER") {
                item.align = Align::Center;
            } else if (word == "RIGHT") {
                item.align = Align::Right;
            } else if (word == "WRAP") {
                item.wrap = true;
            } else if (word == "SUPPRESS") {
                item.suppressWhenEmpty = true;
            } else if (word == "WHEN" && at + 1 < t.size() && t[at + 1].kind == Token::Braced) {
                item.condition = t[++at].text;
            } else if (word == "WIDTH" && at + 1 < t.size() && number(t[at + 1])) {
                item.lineWidth = *number(t[++at]);
            } else {
                // Words unknown to this loop are offered to fontOptions, which may take several at
                // once. If the position has not moved, nobody knows the word. If it has, the loop
                // goes on without stepping, as the next word is not yet handled.
                std::size_t before = at;
                if (auto status = fontOptions(t, at, item.font, false); !status)
                    return status;
                if (at == before)
                    return invalid("unbekannte Angabe '" + shownTemplateText(t[at].text) + "'");
                continue;
            }
            ++at;
        }
        band_->items.push_back(std::move(item));
        return {};
    }

    ReportTemplate& tpl_;
    // Null until the first band statement; item() refuses to place anything before that.
    Band* band_ = nullptr;
    FontSpec font_;
    std::string origin_;
};

}  // namespace

// Makes template text fit for a message: control characters become "?", and text over 40
// characters is cut to 40 with "..." added. Bytes from 0x80 up pass unchanged, so umlauts survive.
std::string shownTemplateText(std::string_view text)
{
    constexpr std::size_t kMostShown = 40;
    std::string shown;
    for (char c : text.substr(0, kMostShown)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (text.size() > kMostShown)
        shown += "...";
    return shown;
}

// Relative includes and pictures are found from the folder of `file`, even though the text itself
// is passed in.
rt::Result<ReportTemplate> parseTemplate(std::string_view utf8Text, const std::filesystem::path& file)
{
    ReportTemplate tpl;
    tpl.file = file;
    Reader reader(tpl);
    if (auto status = reader.read(utf8Text, file, 0); !status)
        return status.failure();
    // Done once after all lines, because size and orientation may stand in different statements.
    // A4 landscape goes from 210 x 297 to 297 x 210; a size already written as 297 x 210 is left
    // as it is.
    if (tpl.page.landscape && tpl.page.width < tpl.page.height)
        std::swap(tpl.page.width, tpl.page.height);
    // Follows the turn, since the margins apply to the page as printed: left and right margins of
    // 110 each fit a width of 297 but not one of 210. Margins that exactly fill the page are
    // refused too.
    if (tpl.page.marginLeft + tpl.page.marginRight >= tpl.page.width ||
        tpl.page.marginTop + tpl.page.marginBottom >= tpl.page.height)
        return rt::fail(rt::ErrorKind::Invalid, "die R\xE4nder lassen auf der Seite keinen Platz");
    return tpl;
}

rt::Result<ReportTemplate> readTemplate(const std::filesystem::path& file)
{
    auto text = readWholeFile(file);
    if (!text)
        return text.failure();
    return parseTemplate(*text, file);
}

}  // namespace velm::report
