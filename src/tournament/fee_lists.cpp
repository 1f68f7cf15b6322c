#include "tournament/fee_lists.h"

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"

#include <set>
#include <string>
#include <utility>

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

}  // namespace

rt::Status ensureFeeLists(dbs::DbServer& catalogue)
{
    std::set<Pair> listed;
    for (bool more = catalogue.GOTOP(); more && !catalogue.eof(); more = catalogue.SKIP())
        listed.emplace(rt::AllTrim(print::fieldText(catalogue, "Typ")),
                       rt::AllTrim(print::fieldText(catalogue, "DIS")));
    int number = 0;
    Pair previous;
    for (const FeeList& list : kFeeLists) {
        const Pair pair{std::string(list.type), std::string(list.discipline)};
        number = pair == previous ? number + 1 : 1;
        previous = pair;
        if (listed.contains(pair))
            continue;
        if (!catalogue.APPEND())
            return rt::fail(catalogue.statusKind(), "Listdef.DBF: " + catalogue.STATUS());
        dbs::RecordWrite row(catalogue);
        const auto put = [&](std::string_view field, std::string_view value) {
            row.put(field, dbs::FieldValue(std::string(value)));
        };
        put("Typ", list.type);
        put("DIS", list.discipline);
        put("FileNam", list.fileName);
        put("Kurz", list.shortName);
        put("Bezeich1", list.description);
        put("Res1", list.code);
        put("Gruppe", "Abrechnung");
        put("Grunum", "001");
        put("LIST_ID", pair.first + pair.second + std::to_string(number));
        if (auto written = row.commit(); !written) {
            (void)catalogue.UNLOCK();  // frees the lock; the refused write is the answer
            return written;
        }
        (void)catalogue.UNLOCK();  // the row was committed (and checked) above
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
