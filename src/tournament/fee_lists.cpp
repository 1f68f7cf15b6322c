#include "tournament/fee_lists.h"

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velm::tournament {
namespace {

struct FeeList {
    std::string_view type;
    std::string_view discipline;
    std::string_view shortName;
    std::string_view fileName;
    std::string_view code;
    std::string_view description;
};

// clang-format off
constexpr FeeList kFeeLists[] = {
    {"FIN", "GL", "Offene Posten / Gutschriften", "gutop", "", "Offene Posten und Gutschriften aller Teilnehmer"},
    {"FIN", "GL", "Boxenliste", "boxen", "Z", "Boxen der Teilnehmer"},
    {"FIN", "GL", "Boxen und Futter", "boxenfg", "FG", "Boxen und Futter der Teilnehmer"},
    {"FIN", "GL", "Geb\xFChrenstatistik", "vastat", "G", "Alle Gelddaten der Veranstaltung"},
    {"FIN", "GL", "Konten\xFC" "bersicht", "konten", "VS", "Die Konten der Veranstaltung"},
    {"FIN", "GL", "Barzahlungen", "barliste", "B", "Barzahlungen der Teilnehmer"},
    {"FIN", "BEM", "Bemerkungen", "bemerk", "", "Die Zahlungen mit einer Bemerkung"},
    {"SCH", "AUF", "Geldaufteilung", "aufteil", "", "Die Zahler mit aufgeteilten Zahlungen"},
};
// clang-format on

using Pair = std::pair<std::string, std::string>;

// The fields of a list's row in the catalogue, by field name.
std::vector<std::pair<std::string_view, std::string>> rowOf(const FeeList& list, const std::string& id)
{
    return {{"Typ", std::string(list.type)},         {"DIS", std::string(list.discipline)},
            {"FileNam", std::string(list.fileName)}, {"Kurz", std::string(list.shortName)},
            {"Bezeich1", std::string(list.description)}, {"Res1", std::string(list.code)},
            {"Gruppe", "Abrechnung"},                {"Grunum", "001"},
            {"LIST_ID", id}};
}

// The failure of a write after `written` lists were added: it says which are in the catalogue.
rt::Status failedAfter(rt::Status failure, const std::vector<std::string>& written)
{
    if (written.empty())
        return failure;
    std::string text = failure.error() + "\r\nIn den Listenkatalog geschrieben wurden schon:";
    for (std::size_t i = 0; i < written.size(); ++i)
        text += (i == 0 ? " \x84" : ", \x84") + written[i] + "\x93";
    return rt::fail(failure.failure().kind, text + ".");
}

}  // namespace

rt::Status ensureFeeLists(dbs::DbServer& catalogue)
{
    std::set<Pair> listed;
    for (bool more = catalogue.GOTOP(); more && !catalogue.eof(); more = catalogue.SKIP())
        listed.emplace(rt::AllTrim(print::fieldText(catalogue, "Typ")),
                       rt::AllTrim(print::fieldText(catalogue, "DIS")));
    // The rows the catalogue lacks, each with its identifier (its type, discipline and place).
    std::vector<std::pair<const FeeList*, std::string>> missing;
    int number = 0;
    Pair previous;
    for (const FeeList& list : kFeeLists) {
        const Pair pair{std::string(list.type), std::string(list.discipline)};
        number = pair == previous ? number + 1 : 1;
        previous = pair;
        if (!listed.contains(pair))
            missing.emplace_back(&list, pair.first + pair.second + std::to_string(number));
    }
    // Every text is checked against the catalogue's page before the first row is written, so
    // that a letter the page lacks leaves the catalogue as it was.
    for (const auto& [list, id] : missing)
        for (const auto& [field, value] : rowOf(*list, id))
            if (!catalogue.takesText(catalogue.FIELDPOS(field), value, {}))
                return rt::fail(catalogue.statusKind(), "Listdef.DBF: " + catalogue.STATUS());
    std::vector<std::string> written;
    for (const auto& [list, id] : missing) {
        if (!catalogue.APPEND())
            return failedAfter(rt::fail(catalogue.statusKind(), "Listdef.DBF: " + catalogue.STATUS()), written);
        dbs::RecordWrite row(catalogue);
        for (const auto& [field, value] : rowOf(*list, id))
            row.put(field, dbs::FieldValue(value));
        if (auto done = row.commit(); !done) {
            (void)catalogue.UNLOCK();  // frees the lock; the refused write is the answer
            return failedAfter(done, written);
        }
        (void)catalogue.UNLOCK();  // the row was committed (and checked) above
        written.emplace_back(list->shortName);
    }
    return {};
}

rt::Status ensureFeeLists(const data::DataHost& tables)
{
    auto catalogue = print::CREATELISTDEF(tables.CDATAPATH(), tables.CLOCALE());
    if (!catalogue)
        return catalogue.failure();
    return ensureFeeLists(**catalogue);
}

}  // namespace velm::tournament
