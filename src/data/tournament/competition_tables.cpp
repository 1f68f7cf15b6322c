#include "data/tournament/competition_tables.h"

#include <string>
#include <utility>

namespace velm::data::tournament {

const dbs::TableLayout& competitionLayout()
{
    // Every field is text: amounts, ages and marks included. The mixed-case names are
    // those the tournament program creates; fields are found without regard to case.
    static const dbs::TableLayout layout{
        "PR.DBF",
        {{"SA", 'C', 3, 0},          {"JJJJ", 'C', 4, 0},        {"VNR", 'C', 9, 0},
         {"VERS", 'C', 1, 0},        {"KNACHTRAG", 'C', 1, 0},   {"FEI", 'C', 1, 0},
         {"WCUP", 'C', 1, 0},        {"PRNR", 'C', 2, 0},        {"PRFART", 'C', 7, 0},
         {"STARTFOL", 'C', 1, 0},    {"KATEGORIE", 'C', 1, 0},   {"DIS", 'C', 3, 0},
         {"KLA", 'C', 1, 0},         {"MAEI", 'C', 1, 0},        {"ANZABT", 'C', 1, 0},
         {"TEIL", 'C', 1, 0},        {"GELDP", 'C', 7, 0},       {"RANGSCHL", 'C', 1, 0},
         {"GESPArt", 'C', 1, 0},     {"NENNGELD", 'C', 12, 0},   {"NENNGELD1", 'C', 12, 0},
         {"PRFBEZ", 'C', 120, 0},    {"RLKLVON", 'C', 1, 0},     {"RLKLBIS", 'C', 1, 0},
         {"RAKLVON", 'C', 3, 0},     {"RAKLBIS", 'C', 3, 0},     {"RPKTVON", 'C', 7, 0},
         {"RPKTBIS", 'C', 7, 0},     {"REKVON", 'C', 5, 0},      {"REKBIS", 'C', 5, 0},
         {"RSONSTVON", 'C', 10, 0},  {"RSONSTBIS", 'C', 10, 0},  {"PGEWVON", 'C', 7, 0},
         {"PGEWBIS", 'C', 7, 0},     {"PEKVON", 'C', 5, 0},      {"PEKBIS", 'C', 5, 0},
         {"PALTERVON", 'C', 2, 0},   {"PALTERBIS", 'C', 2, 0},   {"STERNE", 'C', 1, 0},
         {"RESERVE0", 'C', 5, 0},    {"PLISTE", 'C', 3, 0},      {"PONYGROS", 'C', 4, 0},
         {"PSEX", 'C', 3, 0},        {"GESCHLPR", 'C', 1, 0},    {"RESERVE1", 'C', 3, 0},
         {"ABTLG", 'C', 1, 0},       {"ABTLGYN", 'C', 1, 0},     {"STARTGELD", 'C', 10, 0},
         {"NENNGSTART", 'C', 1, 0},  {"MAEIMANN", 'C', 1, 0},    {"STREICH", 'C', 1, 0},
         {"SLISTABT", 'C', 1, 0},    {"ABTORIG", 'C', 1, 0},     {"DIREKTA", 'C', 1, 0},
         {"STAFETTE", 'C', 1, 0},    {"LK", 'C', 1, 0},          {"ReiterPrf", 'C', 80, 0},
         {"ReiterST", 'C', 1, 0},    {"PferdPrf", 'C', 80, 0},   {"PferdSt", 'C', 1, 0},
         {"GEWINN2", 'C', 1, 0},     {"CHKVerein", 'C', 200, 0}, {"VBALTER", 'C', 4, 0},
         {"SFTP", 'C', 1, 0},        {"SEX", 'C', 1, 0},         {"ErfolgTln", 'C', 90, 0},
         {"ErfolgPf", 'C', 90, 0},   {"GELDPROZ", 'C', 2, 0},    {"ErfolgPfa", 'C', 30, 0},
         {"LVBNVE", 'C', 1, 0},      {"GELD34", 'C', 1, 0},      {"GELD34NA", 'C', 1, 0},
         {"LCHKNENN", 'C', 1, 0},    {"CMAXNENN", 'C', 3, 0},    {"GELD14", 'C', 1, 0},
         {"GELDZAHL", 'C', 3, 0},    {"SLISTEPR", 'C', 30, 0},   {"SLISTEDR", 'C', 1, 0},
         {"PREXPORT", 'C', 3, 0},    {"PRIMPORT", 'C', 3, 0},    {"FINALPRF", 'C', 1, 0},
         {"PROF_ID", 'C', 19, 0},    {"FEI_ID", 'C', 30, 0},     {"RULE", 'C', 30, 0},
         {"RNAME", 'C', 40, 0},      {"FEI_CODE", 'C', 30, 0},   {"NENNGELD1N", 'C', 12, 0},
         {"NENNGELD2N", 'C', 12, 0}, {"FEI_ID2", 'C', 30, 0},    {"REFNUM", 'C', 3, 0},
         {"SGB", 'C', 1, 0}},
        {{"NUMMER", "VNR+PRNR+ABTLG"}, {"NAME", "VNR+PRFBEZ"}},
    };
    return layout;
}

namespace {

dbs::TableLayout makeCompetitionDetailsLayout()
{
    // Every field the users read or write is text. PRART is three wide: the result export
    // compares the whole value, trailing blanks included, with "DSG".
    dbs::TableLayout layout{
        "PR1.DBF",
        {{"VNR", 'C', 9, 0},
         {"PRNR", 'C', 2, 0},
         {"ABTLG", 'C', 1, 0},
         {"PRART", 'C', 3, 0},
         {"FZYN", 'C', 1, 0},
         {"DATUM", 'C', 10, 0},
         {"AUFGABE", 'C', 20, 0},
         {"STECHYN", 'C', 1, 0},
         // The rounds, jump-offs, times allowed and time faults the results were computed
         // with, kept for the next run and for the result export (FZYN: faults, then time).
         {"ANZSTECH", 'C', 1, 0},
         {"ANZUM", 'C', 1, 0},
         {"ZEITPKT", 'C', 5, 0},
         {"ZEIT1", 'C', 6, 0},
         {"ZEIT2", 'C', 6, 0},
         {"STECHPKT", 'C', 5, 0},
         {"STECH1", 'C', 6, 0},
         {"STECH2", 'C', 6, 0},
         {"STECH3", 'C', 6, 0},
         {"FEIKUER", 'C', 1, 0},
         {"SABSTAND", 'C', 5, 0},
         {"XINFO", 'C', 27, 0},
         {"GJURY", 'C', 24, 0},
         {"RINAT", 'C', 36, 0},
         // The result export's: special kind, part competitions by performance, the panel
         // and its maximum points.
         {"SPEZIAL", 'C', 2, 0},
         {"ABTLEIST", 'C', 1, 0},
         {"ANZRI", 'C', 1, 0},
         {"MAXPKT1", 'C', 6, 0}},
        {{"NUMMER", "VNR+PRNR+ABTLG"}},
    };
    // The five judges and five further officials of the competition: arena position, name
    // and international federation id.
    for (int k = 1; k <= 5; ++k)
        for (const auto& [name, width] : {std::pair{"SPK", 3}, {"RICHTER", 30}, {"RI_FEI", 30}, {"OFFICIAL", 30},
                                          {"OF_FEI", 30}})
            layout.fields.push_back({name + std::to_string(k), 'C', width, 0});
    return layout;
}

}  // namespace

const dbs::TableLayout& competitionDetailsLayout()
{
    static const dbs::TableLayout layout = makeCompetitionDetailsLayout();
    return layout;
}

}  // namespace velm::data::tournament
