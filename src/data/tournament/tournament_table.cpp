/*
 * Keeps the registry of the tournament tables and turns an entry into a file name and a path. A
 * caller looks up an entry by class name with findTable; pathIn then asks fileNameFor for the
 * name, which follows the entry's file rule, and joins it to the folder. TournamentServer reads
 * the same entry for its folder, flags, layout and designer frame when it opens. The list is built
 * once and not changed afterwards, so pointers and references to entries stay valid. A malformed
 * event number comes back as a failed result and not as an exception.
 */
#include "data/tournament/tournament_table.h"

#include "data/data_host.h"
#include "data/natfei.h"
#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/fee_tables.h"
#include "data/tournament/formula_table.h"
#include "data/tournament/info_tables.h"
#include "data/tournament/localisation_tables.h"
#include "data/tournament/marks_tables.h"
#include "data/tournament/master_tables.h"
#include "data/tournament/notification_table.h"
#include "data/tournament/obstacle_phase_tables.h"
#include "data/tournament/officials_table.h"
#include "data/tournament/payment_import_tables.h"
#include "data/tournament/picture_table.h"
#include "data/tournament/prize_tables.h"
#include "data/tournament/ranking_profile_tables.h"
#include "data/tournament/reference_tables.h"
#include "data/tournament/result_print_tables.h"
#include "data/tournament/starter_table.h"
#include "data/tournament/team_tables.h"
#include "data/tournament/text_and_breeding_tables.h"
#include "data/tournament/turnout_table.h"
#include "platform/runtime/ascii_case.h"

namespace velm::data::tournament {

// The list is a local static, so it is built on the first call, once even when several threads
// call, and does not depend on the order in which source files are initialised. Callers must not
// copy an entry into a temporary and open a server on that: TournamentServer keeps a reference to
// the entry it was given, which is only sure to outlive the server when it lies in this list.
// Layouts and designer frames are entered as functions, so building the list does not build them.
const std::vector<TournamentTable>& tournamentTables()
{
    // The creation value decides what opening without a file argument does: OwnServer and Anew go
    // through createIfMissing, while for Never and FeeCapture a table already there is only
    // checked for an older layout. A row without a designer frame is treated as a hand-written
    // server, which forms no default name when it is given a file. Where defaultsShared is off,
    // defaultsExclusive makes the open exclusive, as for TEMPRLAST; with neither set, as for TMP,
    // the program's setting decides. A share flag from the caller overrides all of this. Named
    // flags must follow the order of their declaration in the struct.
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
        // The starters: the complete layout, made by the entry import for its scratch copy.
        {"VAPR", "vapr.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &starterLayout, nullptr,
         false, &starterFrame},
        {"PR1", "PR1.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &competitionDetailsLayout,
         nullptr, true},
        {"NOTIFY", "NOTIFY.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &notificationLayout, &notificationSeedRows, false, &notificationFrame},

        // Import buffers and staff. The buffers lie in the scratch folder and start empty
        // at every open; the staff areas and persons get their rows from the open that
        // built their index on an empty table.
        {"GIMP", "GIMP.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Anew,
         {.selectsOrder1 = false, .defaultsShared = false}, &feeImportLayout, nullptr, false, &feeImportFrame},
        {"ZIMP", "ZIMP.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Anew,
         {.selectsOrder1 = false, .defaultsShared = false}, &paymentImportLayout, nullptr, false, &paymentImportFrame},
        {"RLAST", "RLS.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &returnDebitLayout, nullptr, false, &returnDebitFrame},
        {"TEMPRLAST", "TMPRLS.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Anew,
         {.selectsOrder1 = false, .defaultsShared = false, .defaultsExclusive = true}, &scratchReturnDebitLayout, nullptr, false, &scratchReturnDebitFrame},
        {"STAFFDB", "Staff.dbf", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer,
         {.deletesOwnIndexFile = true}, &staffAreasLayout, &staffAreaDefaultRows, false, &staffAreasFrame,
         SeedWhen::IndexBuiltOnEmpty},
        {"STAFFMAINDB", "Staffmain.dbf", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer,
         {.deletesOwnIndexFile = true}, &staffPersonsLayout, &staffPersonSampleRows, false, &staffPersonsFrame,
         SeedWhen::IndexBuiltOnEmpty},
        {"STAFFCL", "stmem.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &eventStaffLayout, nullptr, false, &eventStaffFrame},
        {"STAFFGB", "FGB.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {},
         &staffFeeBookingsLayout, nullptr, true},

        // Result print buffers. TEMPVPF and TEMPVAFA open scratch copies of the turnout
        // table VAFA, TMPPFLOCAL one of the horse table PF, with their layouts and flags.
        {"TEMPERGSRV", "Drkerg.dbf", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never,
         {.selectsOrder1 = false, .defaultsShared = false}, &resultPrintLayout, nullptr, true, &resultPrintFrame},
        {"LIHELP", "LIPFLEG.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Anew,
         {.selectsOrder1 = false, .defaultsShared = false, .defaultsExclusive = true}, &listHelperLayout, nullptr, false, &listHelperFrame},
        {"TEMPVPF", "vapf.dbf", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never, {}, &turnoutLayout,
         nullptr, true},
        {"TMPPFLOCAL", "TEMPPF.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never, {},
         &eventHorseLayout, nullptr, true},
        {"TEMPVAFA", "vafa.dbf", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never, {}, &turnoutLayout,
         nullptr, true},

        // Obstacle and phase tables: opened only; a missing table leaves its server empty.
        {"VIHI", "vi.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never,
         {.POSTINIT = &selectOrderOne}, &obstacleFaultsLayout,
         nullptr, true, &obstacleFaultsFrame},
        {"VIFA", "VIFA.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {.selectsOrder1 = false},
         &phaseTimesLayout, nullptr, true, &phaseTimesFrame},
        {"TMPHLIFA", "HLIFA.DBF", FileRule::Fixed, TableFolder::Scratch, TableCreation::Never,
         {.defaultsShared = false, .defaultsExclusive = true}, &obstacleRankingLayout, nullptr, true, &obstacleRankingFrame},
        {"PR3", "GEL.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &crossCountryPhasesLayout,
         nullptr, true},

        // Ranking profiles and transfer formulas. PRXTP creates the formula table that
        // PRFXT only opens, and selects PRN at every open: the result export seeks in it
        // without selecting an order.
        {"PRXTP", "XTP.DBF", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.POSTINIT = &selectOrderOne}, &formulaLayout, nullptr, false, &transferFormulaFrame},
        {"PROFMAIN", "prfm.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false, .access = AccessStyle::Typed}, &profileHeaderLayout, nullptr, false, &profileHeaderFrame},
        {"PROFDET", "prfd.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &profileDetailLayout, nullptr, false, &profileDetailFrame},

        // Reference and localisation tables.
        {"NATFEI", "NF.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {.selectsOrder1 = false},
         &NATFEI::LAYOUT, &sampleNationRows, true},
        {"LVB", "LVBNUM.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer, {},
         &regionalFederationLayout, nullptr, false, &regionalFederationFrame},
        {"DRZUG", "DRZUCHT.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {.selectsOrder1 = false},
         &breedingAssociationLayout, nullptr, true},
        {"LOCDB_ALT", "LOCALE.DBF", FileRule::Fixed, TableFolder::Program, TableCreation::OwnServer,
         {.access = AccessStyle::Typed}, &localisationTextLayout, nullptr, false, &localisationTextFrame},
        {"FEICODE", "FEIADD.DBF", FileRule::Fixed, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &federationPersonCodeLayout, nullptr, false, &federationPersonCodeFrame},
        {"LISTENDEF", "Listdef.dbf", FileRule::PerLocale, TableFolder::Data, TableCreation::Never,
         {.selectsOrder1 = false}, &listDefinitionLayout, nullptr, false, &listDefinitionFrame},
        {"MSGPIPE", "msg.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::OwnServer,
         {.selectsOrder1 = false}, &messageLayout, nullptr, false, &messageFrame},
        {"NO_FEI", "NOFEI.dbf", FileRule::Fixed, TableFolder::Scratch, TableCreation::Anew,
         {.selectsOrder1 = false, .defaultsShared = false, .access = AccessStyle::Typed},
         &missingFeiNumbersLayout, nullptr, false, &missingFeiNumbersFrame},
        {"LAV", "lav.dbf", FileRule::PerEvent, TableFolder::Data, TableCreation::Never, {}, &eventHorseKeeperLayout,
         nullptr, true},
        {"LAVES", "LAVES.dbf", FileRule::Fixed, TableFolder::Data, TableCreation::Never, {}, &horseKeeperLayout,
         nullptr, true},
    };
    // Several classes may name one file: PRFXT and PRXTP both lead to the event's XTP.DBF, but
    // with different flags and creation. The class name therefore identifies an entry, and the
    // file name does not.
    return tables;
}

// Looks a class up without regard to ASCII case, after replacing a pass-on class by the one that
// serves it: "prmain" becomes "PR" and gives the entry of PR.DBF. The entry returned calls itself
// PR, so a server opened on it is declared under that name too. The pointer leads into the static
// list and is not the caller's to delete. openReadable and openForReading dereference it at once,
// so the names handed to them must be registered or passed on.
const TournamentTable* findTable(std::string_view className)
{
    // Classes that hand their arguments on unchanged to the server of another class.
    static constexpr std::pair<const char*, const char*> kPassOnClasses[] = {{"PRMAIN", "PR"}, {"PR0", "PR"}};
    // The loop goes on after a replacement, so a served name that is itself a passing name in a
    // later pair would be replaced again. "PR" is no passing name, so here one step is the most
    // that happens. The new view points at a string literal and stays valid.
    for (const auto& [passing, served] : kPassOnClasses)
        if (rt::equalsNoCaseAscii(className, passing))
            className = served;
    // The first match wins, so a second entry under the same class name, even in other case, would
    // never be reached.
    for (const TournamentTable& table : tournamentTables())
        if (rt::equalsNoCaseAscii(className, table.className))
            return &table;
    // An unknown class gives null and not a failed result, so the caller has to tell the two
    // outcomes apart by the pointer.
    return nullptr;
}

// Forms the bare file name without a folder and without looking at the disk. Only the argument
// that the entry's rule needs is used: for MSERGEBNIS and the event "S000000001" the name is
// "S000000001MS.DBF", and the locale code plays no part.
rt::Result<std::string> fileNameFor(const TournamentTable& table, std::string_view eventNumber,
                                    std::string_view localeCode)
{
    // Fixed names are settled before the event number is checked, so tables such as PFERD.DBF can
    // be named while no valid event is set.
    if (table.rule == FileRule::Fixed)
        return std::string(table.fileLiteral);
    // The name of the list definitions depends on the locale alone; the entry's own literal is not
    // used here.
    if (table.rule == FileRule::PerLocale)
        return listDefinitionFileName(localeCode);
    // The check keeps an empty or malformed number from becoming the front part of a file name,
    // where it would lead to some other file than the event's.
    if (!isValidEventNumber(eventNumber))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    // Whatever is neither Fixed nor PerLocale ends here, so a rule added to FileRule would be
    // handled as PerEvent until it gets a branch of its own. The literal keeps its case: VIHI
    // gives "vi.dbf" and VAVI "VI.DBF" after the same number, which the lookup without regard to
    // case takes as one file.
    return std::string(eventNumber) + table.fileLiteral;
}

// Gives the path where the table should lie, not a sign that it exists; isInFolder follows it with
// dbs::findFile for that. The folder is taken as it comes: an empty one would leave a bare name,
// which the system resolves against the working directory. tableFolderOf refuses an empty data or
// program folder for that reason.
rt::Result<std::filesystem::path> pathIn(const TournamentTable& table, const std::filesystem::path& folder,
                                         std::string_view eventNumber, std::string_view localeCode)
{
    auto name = fileNameFor(table, eventNumber, localeCode);
    // The failure is passed on by itself because the result of a name and the result of a path are
    // different types.
    if (!name)
        return name.failure();
    // The path operator puts in the separator, so the folder may come with or without one at its
    // end.
    return folder / *name;
}

// Gives the event number without its first character, so "S000000001" becomes "000000001". Two
// numbers that differ only in that character give the same key, so the key alone does not lead
// back to the full event number.
rt::Result<std::string> competitionEventKey(std::string_view eventNumber)
{
    // The check has to come before the cut: substr(1) throws on an empty text, whereas callers
    // expect a failed result with the message fileNameFor uses as well.
    if (!isValidEventNumber(eventNumber))
        return rt::fail(rt::ErrorKind::Invalid, kInvalidEventNumberMessage);
    // The result is a string of its own, so it stays valid after the text behind the caller's view
    // is gone.
    return std::string(eventNumber.substr(1));
}

}  // namespace velm::data::tournament
