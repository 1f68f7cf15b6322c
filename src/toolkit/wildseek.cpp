/*
 * Turns a typed text into a query of terms and tests it against raw record images, without moving
 * the server from record to record in the main loop. WILDSEEK first settles which records to read,
 * then which byte ranges of each count, then reads block by block, reduces each live record to a
 * comparable text and collects the numbers of those that match. Query and record text must be
 * normalised alike, in upper case and without blanks, or nothing matches. Two scope guards close
 * the dialog and restore the server on every exit.
 */
#include "toolkit/wildseek.h"

#include <algorithm>
#include <memory>
#include <variant>

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "toolkit/search_dialogs.h"
#include "toolkit/tokenizer.h"

namespace velm::toolkit {

namespace {

constexpr std::uint32_t kRecordsPerRead = 20;

std::string withoutChar(std::string text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// Used for the dialog's message only: "A&B" becomes "A && B", as a single ampersand in a caption
// would mark a shortcut letter.
std::string replaceEvery(std::string_view text, char c, std::string_view by)
{
    std::string out;
    for (char ch : text) {
        if (ch == c)
            out += by;
        else
            out += ch;
    }
    return out;
}

// A bound that holds monostate is open. One closed side is enough for a scope, and without a
// controlling order the bounds are not looked at.
bool scopeIsSet(const dbs::DbServer& server)
{
    if (server.ORDERNUMBER() <= 0)
        return false;
    auto isOpen = [](const dbs::FieldValue& bound) { return std::holds_alternative<std::monostate>(bound); };
    return !isOpen(server.scopeBound(dbs::ScopeSide::Top)) ||
           !isOpen(server.scopeBound(dbs::ScopeSide::Bottom));
}

// Puts the server back on the final position and resumes its notifications on every way
// out of the search.
class ServerRestore {
public:
    explicit ServerRestore(dbs::DbServer& server) : server_(server), position_(server.RECNO())
    {
        server_.SUSPENDNOTIFICATION();
    }
    ~ServerRestore()
    {
        // The jump comes before the notifications resume; in the other order it would be announced
        // as a move of its own.
        server_.GOTO(position_);
        server_.RESETNOTIFICATION();
    }
    void setPosition(std::uint32_t recordNumber) { position_ = recordNumber; }

private:
    dbs::DbServer& server_;
    std::uint32_t position_;
};

// The text of a record as the search reads it: the fields in upper case without their
// blanks, as the typed text is read, each field apart from the next (a term is found within
// one field, not across two).
std::string searchedText(const char* record, const std::vector<ByteRange>& ranges)
{
    std::string text;
    for (const ByteRange& range : ranges) {
        for (const char c : std::string_view(record + range.start, static_cast<std::size_t>(range.length)))
            if (c != ' ')
                text.push_back(c);
        // The line break keeps neighbouring fields apart: "AB" and "CD" become "AB", break, "CD",
        // so the term "BC" does not match across them.
        text.push_back('\n');
    }
    return rt::Upper(text);
}

struct DialogCloser {
    void operator()(FEEDBACK_DLG* dialog) const
    {
        dialog->ENDDIALOG(1);
        delete dialog;
    }
};

}  // namespace

WildSeekQuery parseWildSeekText(std::string_view searchText)
{
    const std::string text = withoutChar(rt::Upper(searchText), ' ');
    WildSeekQuery query;
    char separator = 0;
    // "|" is looked for first and wins when both operators occur: "A&B|C" is an or-search for
    // "A&B" and "C", where the "&" is plain text to be found.
    if (text.find('|') != std::string::npos) {
        query.mode = WildSeekMode::AnyTerm;
        separator = '|';
    } else if (text.find('&') != std::string::npos) {
        query.mode = WildSeekMode::AllTerms;
        separator = '&';
    } else {
        // Only here is the "*" dropped, so "MUE*" searches for "MUE"; in a search with operators
        // it stays part of its term. A text of "*" alone leaves an empty term and so finds
        // nothing.
        query.terms.push_back(withoutChar(text, '*'));
        return query;
    }
    TOKENINIT tokens(text, std::string(1, separator), false);
    const std::uint32_t count = tokens.TOKENCOUNT();
    for (std::uint32_t i = 0; i < count; ++i)
        query.terms.push_back(tokens.TOKENNEXT());
    return query;
}

bool wildSeekMatches(const WildSeekQuery& query, std::string_view recordText)
{
    bool anyTerm = false;
    for (const std::string& term : query.terms) {
        if (term.empty())
            continue;
        anyTerm = true;
        const bool found = recordText.find(term) != std::string_view::npos;
        if (query.mode == WildSeekMode::AnyTerm && found)
            return true;
        if (query.mode != WildSeekMode::AnyTerm && !found)
            return false;
    }
    // The loop leaves early at the first hit of an or-search and at the first miss of the other
    // modes. Getting here thus means that no term was found in an or-search, and that every
    // non-empty term was found otherwise.
    return anyTerm && query.mode != WildSeekMode::AnyTerm;
}

std::vector<ByteRange> fieldRanges(const std::vector<dbs::FieldInfo>& structure,
                                   const std::vector<std::string>& fieldNames)
{
    std::vector<ByteRange> ranges;
    for (const std::string& name : fieldNames) {
        // Byte 0 is the deletion flag. Fields of 10 and 5 bytes therefore get the starts 1 and 11.
        int offset = 1;
        for (const dbs::FieldInfo& field : structure) {
            if (field.name == name) {
                ranges.push_back({offset, field.length});
                break;
            }
            offset += field.length;
        }
    }
    return ranges;
}

std::vector<std::uint32_t> WILDSEEK(dbs::DbServer& server, std::string_view searchText,
                                    const std::optional<std::vector<std::string>>& fieldNames, QWidget* owner)
{
    std::vector<std::uint32_t> result;
    if (!server.isOpen())
        return result;
    ServerRestore restore(server);

    // Which records: the whole file, or the records of the scope in index order.
    const bool scoped = scopeIsSet(server);
    std::vector<std::uint32_t> scopeRecords;
    std::uint32_t count = server.LASTREC();
    if (scoped) {
        // The record numbers are gathered before any image is read, because the walk in index
        // order needs the server's own position, which the guard puts back later.
        const dbs::DataServer::ReadRun run(server);
        for (server.GOTOP(); !server.eof(); server.SKIP(1))
            scopeRecords.push_back(server.RECNO());
        count = static_cast<std::uint32_t>(scopeRecords.size());
    }
    if (count < 1)
        return result;
    // Neighbours in index order need not be neighbours in the file, so a scope is read one record
    // at a time.
    const std::uint32_t block = scoped ? 1 : kRecordsPerRead;

    // Declared after the restore guard and so destroyed before it: the dialog is closed first,
    // then the server is put back.
    std::unique_ptr<FEEDBACK_DLG, DialogCloser> dialog;
    if (count >= kWildSeekDialogThreshold) {
        const std::string message = replaceEvery(replaceEvery(searchText, '&', " && "), '|', " | ");
        dialog.reset(new FEEDBACK_DLG(owner, message,
                                      "Pr\xFC"
                                      "fe " +
                                          std::to_string(count) + " S\xE4tze..."));
        // NEXTSTEP is called once per read, so the whole file is counted in blocks: 2000 records
        // make 100 steps.
        dialog->SETUP(scoped ? count : count / kRecordsPerRead);
        dialog->ENABLECANCEL(true);
        dialog->ENABLESHOWREMAINIG(true);
        dialog->STEPS(block);
        dialog->SHOW();
    }

    const WildSeekQuery query = parseWildSeekText(searchText);
    const std::size_t recordLength = server.recordLength();
    std::vector<ByteRange> ranges;
    {
        std::vector<std::string> names;
        if (fieldNames) {
            names = *fieldNames;
        } else {
            for (const dbs::FieldInfo& field : server.DBSTRUCT())
                names.push_back(field.name);
        }
        ranges = fieldRanges(server.DBSTRUCT(), names);
        // Fields that the file's records cannot hold are left out rather than read past.
        std::erase_if(ranges, [&](const ByteRange& r) {
            // The end may equal the record length: a field at 11 with 5 bytes ends at byte 15,
            // which a record of 16 bytes just holds.
            return r.start < 1 || static_cast<std::size_t>(r.start + r.length) > recordLength;
        });
    }

    std::string images;
    std::string recordText;
    std::uint32_t first = scoped ? scopeRecords[0] : 1;
    std::size_t nextScopeRecord = 1;
    std::uint32_t hits = 0;
    bool finished = false;
    while (!finished) {
        if (!server.readRecordImages(first, block, images) || images.empty())
            break;
        // A cancel leaves before the block just read is tested, so its records add no hits.
        if (dialog && dialog->NEXTSTEP())
            break;
        const std::size_t records = images.size() / recordLength;
        for (std::size_t i = 0; i < records; ++i) {
            const char* record = images.data() + i * recordLength;
            if (record[0] == ' ') {  // the deletion flag of a live record
                recordText = searchedText(record, ranges);
                if (wildSeekMatches(query, recordText)) {
                    // The images of a block follow each other in the file: in the block that
                    // starts at 21 the image with index 2 is record 23. In a scope i is 0, and
                    // first is the number itself.
                    const auto recordNumber = static_cast<std::uint32_t>(first + i);
                    result.push_back(recordNumber);
                    restore.setPosition(recordNumber);
                    if (dialog)
                        dialog->INFO("Treffer " + std::to_string(++hits));
                }
            }
        }
        if (scoped) {
            if (nextScopeRecord >= scopeRecords.size())
                finished = true;
            else
                first = scopeRecords[nextScopeRecord++];
        } else {
            first += static_cast<std::uint32_t>(records);
            // A short block is the last one: 45 records come as 20, 20 and 5. With exactly 40 the
            // second block is full, and the loop ends at the test of the next read.
            finished = records < block;
        }
    }
    return result;
}

}  // namespace velm::toolkit
