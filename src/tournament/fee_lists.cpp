#include "tournament/fee_lists.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"

namespace velm::tournament {
namespace {

struct FeeList {
    std::string_view shortName;
    std::string_view fileName;
    std::string_view code;
    std::string_view description;
};

// clang-format off
constexpr FeeList kFeeLists[] = {
    {"Offene Posten / Gutschriften", "gutop", "", "Offene Posten und Gutschriften aller Teilnehmer"},
    {"Boxenliste", "boxen", "Z", "Boxen der Teilnehmer"},
    {"Boxen und Futter", "boxenfg", "FG", "Boxen und Futter der Teilnehmer"},
    {"Geb\xFChrenstatistik", "vastat", "G", "Alle Gelddaten der Veranstaltung"},
    {"Konten\xFC" "bersicht", "konten", "VS", "Die Konten der Veranstaltung"},
    {"Barzahlungen", "barliste", "B", "Barzahlungen der Teilnehmer"},
};
// clang-format on

}  // namespace

rt::Status ensureFeeLists(dbs::DbServer& catalogue)
{
    for (bool more = catalogue.GOTOP(); more && !catalogue.eof(); more = catalogue.SKIP())
        if (rt::AllTrim(print::fieldText(catalogue, "Typ")) == kFeeListType &&
            rt::AllTrim(print::fieldText(catalogue, "DIS")) == kFeeListDiscipline)
            return {};
    int number = 0;
    for (const FeeList& list : kFeeLists) {
        if (!catalogue.APPEND())
            return rt::fail(catalogue.statusKind(), "Listdef.DBF: " + catalogue.STATUS());
        const auto put = [&](std::string_view field, std::string_view value) {
            catalogue.FIELDPUT(field, dbs::FieldValue(std::string(value)));
        };
        put("Typ", kFeeListType);
        put("DIS", kFeeListDiscipline);
        put("FileNam", list.fileName);
        put("Kurz", list.shortName);
        put("Bezeich1", list.description);
        put("Res1", list.code);
        put("Gruppe", "Abrechnung");
        put("Grunum", "001");
        put("LIST_ID", "FINGL" + std::to_string(++number));
        catalogue.COMMIT();
        catalogue.UNLOCK();
    }
    return {};
}

}  // namespace velm::tournament
