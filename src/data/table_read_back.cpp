#include "data/table_read_back.h"

#include "data/carried_records.h"
#include "platform/runtime/strings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velm::data {

namespace {

// Whether two values are the same, a text's trailing blanks aside.
bool sameValue(const dbs::FieldValue& a, const dbs::FieldValue& b)
{
    const auto* textA = std::get_if<std::string>(&a);
    const auto* textB = std::get_if<std::string>(&b);
    if (textA && textB)
        return rt::RTrim(*textA) == rt::RTrim(*textB);
    return a == b;
}

// A value as the message that names it shows it: a number as the file stores it (an
// overflow as its stars), a long text (a memo) cut.
std::string shownValue(const dbs::DbServer& server, int position, const dbs::FieldValue& value)
{
    const dbs::FieldInfo field = server.fieldInfo(position);
    std::string shown = isNumberField(field.type) ? rt::AllTrim(server.storedField(position))
                                                  : rt::AllTrim(dbs::displayText(value, field.decimals));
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

// The first value of the new table that does not read back as the old record holds it
// (converted where the type changed; a text's trailing blanks aside), or, in a field the
// fill writes itself, that is stored as an overflow, named for the user; nothing when every
// value arrived whole. The new table's records follow the carried ones of the old table.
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
            const dbs::FieldValue now = rebuilt.FIELDGET(field.position);
            if (auto read = rebuilt.lastRead(); !read) {
                difference = where + " kann die neue Tabelle das Feld " + field.to.name +
                             " nicht lesen: " + read.error();
                return false;
            }
            if (!field.compared) {
                // A value of the fill's own is its own, but a number too wide for its field
                // is lost all the same.
                if (isNumberField(field.to.type) && overflowed(rebuilt.storedField(field.position))) {
                    difference = where + " h\xE4lt die neue Tabelle im Feld " + field.to.name + " " +
                                 shownValue(rebuilt, field.position, now) +
                                 ": der Wert passt nicht in das Feld mit " + placesText(field.to) + ".";
                    return false;
                }
                continue;
            }
            const dbs::FieldValue was = old.FIELDGET(field.source);
            if (auto read = old.lastRead(); !read) {
                difference = where + " kann das Feld " + field.to.name +
                             " der bisherigen Tabelle nicht gelesen werden: " + read.error();
                return false;
            }
            const std::optional<dbs::FieldValue> expected = field.from.type == field.to.type
                                                                ? std::optional<dbs::FieldValue>(was)
                                                                : convertedValue(was, field.from, field.to);
            if (expected && sameValue(*expected, now))
                continue;
            difference = where + " liest die neue Tabelle im Feld " + field.to.name + " " +
                         shownValue(rebuilt, field.position, now) + " statt " +
                         shownValue(old, field.source, was) + ".";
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
