#include "data/tournament/tournament_table.h"

#include "data/data_host.h"
#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/fee_tables.h"
#include "data/tournament/formula_table.h"
#include "data/tournament/info_tables.h"
#include "data/tournament/marks_tables.h"
#include "data/tournament/master_tables.h"
#include "data/tournament/notification_table.h"
#include "data/tournament/officials_table.h"
#include "data/tournament/picture_table.h"
#include "data/tournament/prize_tables.h"
#include "data/tournament/reference_tables.h"
#include "data/tournament/team_tables.h"
#include "data/tournament/text_and_breeding_tables.h"
#include "data/tournament/turnout_table.h"
#include "platform/runtime/ascii_case.h"

namespace velm::data::tournament {

const std::vector<TournamentTable>& tournamentTables()
{
    static const std::vector<TournamentTable> tables{
        // The event settings and their copy: opened in physical order, never created here.
        {"VA", "VA.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {.selectsOrder1 = false},
         &eventSettingsLayout, nullptr, true},
        {"VAA", "VAA.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never,
         {.selectsOrder1 = false, .defaultsReadOnly = true, .passesFifthArgument = true}, &eventSettingsLayout,
         nullptr, true},
        // The officials: a designer-made server directly on DbServer.
        {"VAOF", "VAFEI.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &officialsLayout,
         nullptr, true, &officialsFrame},
        // The formulas: the ranking profiles' server creates the file, PRFXT only opens it.
        {"PRFXT", "XTP.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &formulaLayout, nullptr,
         true},
        {"RT", "rt.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &eventRiderLayout, nullptr,
         true},
        {"PF", "pf.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &eventHorseLayout, nullptr,
         true},
        {"VAFO", "FOFA.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &marksLayout, nullptr,
         true},
        {"VAFORM", "FO.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &marksLayout, nullptr,
         true},
        {"VAVI", "VI.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &obstacleFaultsLayout,
         nullptr, true},
        {"VAFA", "vafa.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &turnoutLayout, nullptr,
         true},
        {"MSERGEBNIS", "MS.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never,
         {.passesFifthArgument = true}, &teamResultsLayout, nullptr, true},
        {"MSSTAMM", "VAMS.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never,
         {.passesFifthArgument = true}, &teamsLayout, nullptr, true},
        {"BMPVIEW", "GRBMP.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &pictureLayout, nullptr,
         true, &pictureFrame},
        {"PFERD", "PFERD.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &horseMasterLayout,
         nullptr, true},
        {"REITER", "REITER.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &riderMasterLayout,
         nullptr, true},
        {"KONST", "KONST.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &prizeConstantsLayout,
         nullptr, true},
        {"SOPREIS", "SOPREIS.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &specialPrizesLayout,
         nullptr, true},
        // The station's own scratch table: no share default, no order.
        {"TMP", "TEMP.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never,
         {.selectsOrder1 = false, .defaultsShared = false}, &scratchLayout, nullptr, true},
        {"RBTXT", "RBTEXT.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &textBlockLayout,
         nullptr, true},
        {"ZUG", "ZUCHT.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &breedingLayout, nullptr,
         true},
        {"GST", "GEB.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::FeeCapture, {}, &feeCatalogueLayout},
        // The standard catalogue is supplied by the installation; its layout is the
        // catalogue's, with a first tag for SGST's order 1.
        {"SGST", "GEBDAT.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &feeCatalogueLayout,
         nullptr, true},
        {"SCHECK", "SCH.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::FeeCapture, {}, &paymentsLayout},
        {"NENNGB", "NGB.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::FeeCapture, {}, &bookedFeesLayout},
        {"BANKEN", "BLZ.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &bankCodesLayout, nullptr,
         true},
        {"ZST", "ZADAT.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &paymentTypesLayout,
         nullptr, true},
        {"KONTO", "Kto.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &accountSheetLayout,
         nullptr, true},
        {"AUFG", "AUFGABEN.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &testSheetLayout,
         nullptr, true},
        // The station's horse list: its own driver, no share default, no order.
        {"LKLIST", "LKLIST.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never,
         {.selectsOrder1 = false, .defaultsShared = false, .passesFifthArgument = true, .driver = "DBFNTX"},
         &horseListLayout, nullptr, true},
        {"RINFO", "RINF.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &riderInfoLayout, nullptr,
         true},
        {"PINFO", "PINF.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &horseInfoLayout, nullptr,
         true},
        {"PR", "PR.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::FeeCapture, {}, &competitionLayout},
        {"PR1", "PR1.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &competitionDetailsLayout,
         nullptr, true},
        {"NOTIFY", "NOTIFY.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &notificationLayout, &notificationSeedRows, false, &notificationFrame},
    };
    return tables;
}

const TournamentTable* findTable(std::string_view className)
{
    // Classes that hand their arguments on unchanged to the server of another class.
    static constexpr std::pair<const char*, const char*> kPassOnClasses[] = {{"PRMAIN", "PR"}, {"PR0", "PR"}};
    for (const auto& [passing, served] : kPassOnClasses)
        if (rt::equalsNoCaseAscii(className, passing))
            className = served;
    for (const TournamentTable& table : tournamentTables())
        if (rt::equalsNoCaseAscii(className, table.className))
            return &table;
    return nullptr;
}

std::vector<FieldDesc> fieldDescOf(const TournamentTable& table)
{
    std::vector<FieldDesc> descs;
    if (!table.designer)
        return descs;
    const DesignerFrame& frame = table.designer();
    const char* specClass = frame.specClassPrefix ? frame.specClassPrefix : table.className;
    const FieldSpecTable rows = frame.fieldSpecs ? frame.fieldSpecs() : describeFields(table.layout());
    for (const FieldSpecRow& row : rows)
        descs.push_back({row.field, row.field, makeFieldSpec(specClass, frame.caption, row)});
    return descs;
}

rt::Result<std::string> fileNameFor(const TournamentTable& table, std::string_view eventNumber)
{
    if (table.rule == FileRule::Fixed)
        return std::string(table.fileLiteral);
    if (!isValidEventNumber(eventNumber))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    return std::string(eventNumber) + table.fileLiteral;
}

rt::Result<std::filesystem::path> pathIn(const TournamentTable& table, const std::filesystem::path& folder,
                                         std::string_view eventNumber)
{
    auto name = fileNameFor(table, eventNumber);
    if (!name)
        return name.failure();
    return folder / *name;
}

rt::Result<std::string> competitionEventKey(std::string_view eventNumber)
{
    if (!isValidEventNumber(eventNumber))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    return std::string(eventNumber.substr(1));
}

}  // namespace velm::data::tournament
