#include "data/table_read_back.h"

#include "data/carried_field.h"
#include "data/carried_records.h"
#include "platform/runtime/strings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velm::data {

namespace {

// A field's bytes (a memo's text) as the file holds them; lastRead() then says whether they
// could be read.
std::string readField(const dbs::DbServer& server, int position, const dbs::FieldInfo& field)
{
    return isMemoField(field) ? dbs::asText(server.FIELDGET(position)) : server.storedField(position);
}

// A value as the message that names it shows it: a field's bytes as the file stores them
// (a number's digits, an overflow's stars, a logical's "?"), trimmed; a memo text cut.
std::string shownValue(const dbs::DbServer& server, int position)
{
    const dbs::FieldInfo field = server.fieldInfo(position);
    std::string shown = rt::AllTrim(readField(server, position, field));
    constexpr std::size_t kShownLength = 60;
    if (shown.size() > kShownLength)
        shown = shown.substr(0, kShownLength) + "...";
    return "\"" + shown + "\"";
}

// Whether a number field's stored text is the stars a value too wide for it leaves.
bool overflowed(const std::string& stored)
{
    const std::string trimmed = rt::AllTrim(stored);
    return !trimmed.empty() && trimmed.find_first_not_of('*') == std::string::npos;
}

// A field of the new table and the field of the old one it is read back against (0: none).
struct ReadBack {
    int position;
    int source;
    dbs::FieldInfo to;
    dbs::FieldInfo from;
    bool compared;  // false for a field the caller's fill writes a value of its own into
};

// Whether the new record holds in `field` what the copy had to carry from the old one: a
// memo the same text; a text between tables of different code pages the same letters, its
// trailing blanks aside; any other field the bytes carriedBytes gives for the old bytes:
// the same bytes where the field keeps its type and width, else the exact text of the value
// (a blank stays blank, a number keeps every digit).
bool arrived(const dbs::DbServer& old, const dbs::DbServer& rebuilt, const ReadBack& field, bool samePage)
{
    if (isMemoField(field.from) || isMemoField(field.to))
        return field.from.type == field.to.type &&
               dbs::asText(old.FIELDGET(field.source)) == dbs::asText(rebuilt.FIELDGET(field.position));
    if (!samePage && field.from.type == 'C' && field.to.type == 'C')
        return rt::RTrim(dbs::asText(old.FIELDGET(field.source))) ==
               rt::RTrim(dbs::asText(rebuilt.FIELDGET(field.position)));
    const auto expected = carriedBytes(old.storedField(field.source), field.from, field.to);
    return expected && *expected == rebuilt.storedField(field.position);
}

// The first value of the new table that does not hold what the old record stores (see
// arrived), or, in a field the fill writes itself, that is stored as an overflow, named for
// the user; nothing when every value arrived whole. The new table's records follow the
// carried ones of the old table.
std::optional<std::string> firstDifference(dbs::DbServer& old, dbs::DbServer& rebuilt,
                                           const RebuildRequest& request)
{
    std::vector<ReadBack> fields;
    for (int position = 1; position <= rebuilt.FCOUNT(); ++position) {
        const dbs::FieldInfo to = rebuilt.fieldInfo(position);
        const int source = old.FIELDPOS(to.name);
        fields.push_back({position, source, to, source == 0 ? dbs::FieldInfo{} : old.fieldInfo(source),
                          source != 0 && !ownsField(request, to.name)});
    }
    const bool samePage = sameTextPage(old, rebuilt);
    std::uint32_t record = 0;
    std::optional<std::string> difference;
    forEachCarried(old, request, [&] {
        ++record;
        const std::string where = "im Datensatz " + std::to_string(old.RECNO());
        if (!rebuilt.GOTO(record) || rebuilt.deleted() != old.deleted()) {
            difference = where + " liest die neue Tabelle nicht den Datensatz der bisherigen.";
            return false;
        }
        for (const ReadBack& field : fields) {
            const std::string stored = readField(rebuilt, field.position, field.to);
            if (auto read = rebuilt.lastRead(); !read) {
                difference = where + " kann die neue Tabelle das Feld " + field.to.name +
                             " nicht lesen: " + read.error();
                return false;
            }
            if (!field.compared) {
                // A value of the fill's own is its own, but a number too wide for its field
                // is lost all the same.
                if (isNumberField(field.to.type) && overflowed(stored)) {
                    difference = where + " h\xE4lt die neue Tabelle im Feld " + field.to.name + " " +
                                 shownValue(rebuilt, field.position) +
                                 ": der Wert passt nicht in das Feld mit " + placesText(field.to) + ".";
                    return false;
                }
                continue;
            }
            (void)readField(old, field.source, field.from);
            if (auto read = old.lastRead(); !read) {
                difference = where + " kann das Feld " + field.to.name +
                             " der bisherigen Tabelle nicht gelesen werden: " + read.error();
                return false;
            }
            if (arrived(old, rebuilt, field, samePage))
                continue;
            difference = where + " liest die neue Tabelle im Feld " + field.to.name + " " +
                         shownValue(rebuilt, field.position) + " statt " + shownValue(old, field.source) + ".";
            return false;
        }
        return true;
    });
    if (!difference && rebuilt.LASTREC() != record)
        difference = "die neue Tabelle h\xE4lt " + std::to_string(rebuilt.LASTREC()) + " statt " +
                     std::to_string(record) + " Datens\xE4tze.";
    return difference;
}

}  // namespace

rt::Status readBackCopy(dbs::DbServer& old, const std::filesystem::path& copy, const RebuildRequest& request)
{
    dbs::OpenSpec spec{copy};
    spec.shared = false;
    spec.readOnly = true;
    dbs::DbServer rebuilt(spec);
    if (!rebuilt.isOpen())
        return rt::fail(rebuilt.STATUS());
    rebuilt.SETORDER(0);
    const auto difference = firstDifference(old, rebuilt, request);
    rebuilt.CLOSE();
    if (difference)
        return rt::fail(rt::ErrorKind::Invalid, *difference);
    return {};
}

}  // namespace velm::data
