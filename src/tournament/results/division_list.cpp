#include "tournament/results/division_list.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/print_mark.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::results {

namespace {

// The rider (driving: the driver) of the starter the server stands on, from its own field
// `field`, else from the riders by its RPNR, with the table his name was read from.
dbs::SourcedText riderOf(const dbs::DbServer& starters, const char* field, dbs::DbServer* riders)
{
    const dbs::SourcedText own{rt::AllTrim(dbs::asText(starters.FIELDGET(field))), dbs::sourceOf(starters, field)};
    const std::string key = rt::AllTrim(dbs::asText(starters.FIELDGET("RPNR")));
    if (!own.text.empty() || !riders || key.empty())
        return own;
    if (!riders->SEEK(dbs::FieldValue(key)) || !riders->FOUND() ||
        rt::AllTrim(dbs::asText(riders->FIELDGET("RPNR"))) != key)
        return {};
    return {rt::AllTrim(dbs::asText(riders->FIELDGET("NAME"))), dbs::sourceOf(*riders, "NAME")};
}

}  // namespace

rt::Result<int> writeDivisionList(const PerformanceDivision& divided, dbs::DbServer& starters,
                                  dbs::DbServer* riders, const DividedCompetition& competition,
                                  dbs::DbServer& list)
{
    // The list shows the letters of the starters' table, or of the riders' where only that
    // one is marked with a page the program does not convert (852).
    if (auto marked = dbs::takePrintMark(list, {&starters, riders}); !marked)
        return marked.failure();
    const std::uint32_t kept = starters.RECNO();
    int rows = 0;
    rt::Status failed;
    for (int number = 1; number <= divided.NABTLEIST() && failed; ++number) {
        const DivisionList& division = divided.division(number);
        for (std::size_t row = 0; row < division.ARECNO.size() && failed; ++row) {
            dbs::SourcedText rider;
            if (starters.GOTO(division.ARECNO[row]))
                rider = riderOf(starters, divided.riderField(), riders);
            if (!list.APPEND()) {
                failed = rt::fail(list.statusKind(), list.STATUS());
                break;
            }
            // The head number (the turnout) and the horse were read from the starter's record.
            dbs::TextSource head = dbs::sourceOf(starters, divided.headField());
            head.record = division.ARECNO[row];
            dbs::TextSource horse = head;
            horse.field = divided.horseField();
            const auto text = [](std::string value) { return dbs::FieldValue(std::move(value)); };
            failed = dbs::RecordWrite(list)
                         .put("GRUPPE", text(std::to_string(number)))
                         .put("PRNUM", text(competition.number))
                         .put("ABTLG", text(competition.division))
                         .putText("PRFBEZ", competition.name)
                         .put("CData1", text(rt::AllTrim(division.APLATZ[row])))
                         .putText("CData2", {rt::AllTrim(division.AKOPFNR[row]), head})
                         .putText("PfNam", {rt::AllTrim(division.APFERD[row]), horse})
                         .putText("NAME", rider)
                         .commit();
            if (failed)
                ++rows;
        }
    }
    if (kept != 0)
        starters.GOTO(kept);
    if (!failed)
        return failed.failure();
    return rows;
}

}  // namespace velm::tournament::results
