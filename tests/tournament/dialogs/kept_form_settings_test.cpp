// Every field of the two result forms is kept with the run that ranked by it and offered
// again: a value typed into each field, kept in a competition's records (PR and PR1 of the
// layouts the program makes), comes back as the next form's text and as the settings the
// result file reads. Stored texts of another program are offered as the form and the file
// read them.

#include "tournament/result_forms.h"

#include "data/tournament/competition_tables.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"
#include "tournament/results/setting_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace velm::tournament {
namespace {

using results::FormTexts;
using results::KeptIn;

struct Form {
    const char* name;
    const FieldForm& (*form)();
    std::span<const results::SettingField> (*fields)();
    FormTexts (*offered)(const dbs::DbServer&, const dbs::DbServer&);
    results::CompetitionSettings (*settings)(const FormTexts&);
    // A run's texts, each other than what the form offers for a blank competition.
    FormTexts typed;
};

const Form kForms[] = {
    {"jumping",
     &jumpingSettingsForm,
     &results::jumpingSettingFields,
     &results::offeredJumpingSettings,
     &results::jumpingSettings,
     {{"FEHLERZEITYN", "N"},
      {"ANZUM", "2"},
      {"STECHYN", "J"},
      {"ANZSTECH", "2"},
      {"SPEZIAL", "4"},
      {"ZEIT1", "71"},
      {"ZEIT2", "65.5"},
      {"STECHZEIT1", "45"},
      {"STECHZEIT2", "44"},
      {"STECHZEIT3", "43"},
      {"ZEITPUNKTE", "0.25"},
      {"STECHPUNKTE", "0.5"},
      {"MAEI", "M"},
      {"STREICH", "4"}}},
    {"dressage",
     &dressageSettingsForm,
     &results::dressageSettingFields,
     &results::offeredDressageSettings,
     &results::dressageSettings,
     {{"ANZRI", "3"},
      {"AUFGABE", "A5"},
      {"MAXPKT1", "340"},
      {"FEIKUER", "J"},
      {"FEICOMP", "J"},
      {"AUFSTEIGEND", "J"},
      {"STECHWN", "J"},
      {"MAEI", "M"},
      {"STREICH", "4"},
      {"MAEIMANN", "X"}}},
};

class KeptFormSettings : public ::testing::Test {
protected:
    void SetUp() override { makeCompetition("first"); }

    // PR and PR1 of the program's layouts in `folder`, each with competition 05's record.
    void makeCompetition(const std::string& folder)
    {
        for (auto [table, layout] : {std::pair{&pr_, &data::tournament::competitionLayout()},
                                     std::pair{&pr1_, &data::tournament::competitionDetailsLayout()}}) {
            const std::filesystem::path path = folder_.path() / folder / layout->fileName;
            std::filesystem::create_directories(path.parent_path());
            ASSERT_TRUE(dbs::ensureTable(path, *layout));
            *table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
            ASSERT_TRUE((*table)->APPEND());
            for (const auto& [name, value] : {std::pair{"VNR", "000000001"}, {"PRNR", "05"}, {"ABTLG", " "}})
                ASSERT_TRUE((*table)->FIELDPUT(name, dbs::FieldValue(std::string(value))));
            ASSERT_TRUE((*table)->COMMIT() && (*table)->UNLOCK());
        }
    }

    // Another program's texts in the competition's record of `table`.
    void store(dbs::DbServer& table, const std::map<std::string, std::string>& texts)
    {
        ASSERT_TRUE(table.GOTO(1) && table.RLOCK());
        for (const auto& [name, value] : texts)
            ASSERT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    }

    // What a run with the form's texts keeps, stored as "Ergebnisse berechnen" stores it.
    void keep(const Form& form, const FormTexts& texts)
    {
        ASSERT_TRUE(pr_->GOTO(1) && pr1_->GOTO(1));
        results::KeptSettings kept(results::keptRecords(form.fields(), texts, *pr_, *pr1_));
        ASSERT_TRUE(kept.hold().ok());
        ASSERT_TRUE(kept.store().ok());
    }

    FormTexts offered(const Form& form)
    {
        EXPECT_TRUE(pr_->GOTO(1) && pr1_->GOTO(1));
        return form.offered(*pr_, *pr1_);
    }

    std::string stored(dbs::DbServer& table, const char* name)
    {
        EXPECT_TRUE(table.GOTO(1));
        return rt::AllTrim(dbs::asText(table.FIELDGET(name)));
    }

    velm::test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> pr_, pr1_;
};

// Each field of a form has its row, and each row kept in a field of PR or PR1 names one the
// program's layouts hold: the sample folder and a table the program makes keep it too.
TEST_F(KeptFormSettings, EveryFieldOfTheFormsIsKeptInAFieldOfTheCompetition)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        std::set<std::string> fields, rows;
        for (const EditField& field : form.form().fields)
            fields.insert(field.name);
        for (const results::SettingField& row : form.fields()) {
            rows.insert(row.formField);
            if (row.record == KeptIn::Nowhere)
                continue;
            const dbs::DbServer& table = row.record == KeptIn::Master ? *pr_ : *pr1_;
            EXPECT_GT(table.FIELDPOS(row.tableField), 0) << row.formField << " in " << row.tableField;
        }
        EXPECT_EQ(rows, fields);
        std::set<std::string> typed;
        for (const auto& [name, text] : form.typed)
            typed.insert(name);
        EXPECT_EQ(typed, fields) << "every field is typed below";
    }
}

// A run's texts in every field come back in the next form, and the settings read from the
// records (as the result file reads them) are those the run ranked by. The federation's
// percentage rule alone has no field to keep it: the form offers "N" again.
TEST_F(KeptFormSettings, WhatARunTypedIsOfferedAgainAndReadByTheFileAsTheRunRankedBy)
{
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        makeCompetition(form.name);
        const FormTexts blank = offered(form);
        for (const auto& [name, text] : form.typed)
            EXPECT_NE(blank.at(name), text) << name << ": typed as offered";
        keep(form, form.typed);
        FormTexts expected = form.typed;
        if (expected.contains("FEICOMP"))
            expected["FEICOMP"] = "N";
        EXPECT_EQ(offered(form), expected);
        const results::CompetitionSettings ran = form.settings(form.typed);
        const results::CompetitionSettings read = form.settings(offered(form));
        EXPECT_EQ(read.CFEHLERZEITYN, ran.CFEHLERZEITYN);
        EXPECT_EQ(read.CANZUM + read.CSTECHYN + read.CANZSTECH, ran.CANZUM + ran.CSTECHYN + ran.CANZSTECH);
        EXPECT_EQ(read.NSPEZIAL, ran.NSPEZIAL);
        EXPECT_EQ(read.CZEIT1 + "/" + read.CZEIT2 + "/" + read.CSTECHZEIT1 + read.CSTECHZEIT2 + read.CSTECHZEIT3,
                  ran.CZEIT1 + "/" + ran.CZEIT2 + "/" + ran.CSTECHZEIT1 + ran.CSTECHZEIT2 + ran.CSTECHZEIT3);
        EXPECT_EQ(read.CZEITPUNKTE + "/" + read.CSTECHPUNKTE, ran.CZEITPUNKTE + "/" + ran.CSTECHPUNKTE);
        EXPECT_EQ(read.CANZAHLRICHTER + read.CAUFGABE, ran.CANZAHLRICHTER + ran.CAUFGABE);
        EXPECT_EQ(read.NMAXPKT1, ran.NMAXPKT1);
        EXPECT_EQ(read.LFEIKUER, ran.LFEIKUER);
        EXPECT_EQ(read.NSTECHWN, ran.NSTECHWN);
        EXPECT_EQ(read.CMAEI + read.CSTREICH + read.CMAEIMANN, ran.CMAEI + ran.CSTREICH + ran.CMAEIMANN);
    }
}

// How the records keep and offer the answers and counts: "Fehler, dann Zeit" in FZYN as the
// entry import stores it ("X" = faults, then time; a blank: yes for jumping, no for the
// dressage order), the freestyle mark "X", and a blank STECHYN written "N" by a run with "N".
// A text that is no answer of its field is offered as it stands, for the form to name.
TEST_F(KeptFormSettings, AnswersAreKeptAsTheTablesStoreThemAndOfferedAsTheyRead)
{
    const Form& jumping = kForms[0];
    const Form& dressage = kForms[1];
    store(*pr1_, {{"FZYN", "X"}, {"FEIKUER", "x"}, {"STECHYN", "1"}});
    EXPECT_EQ(offered(jumping).at("FEHLERZEITYN") + offered(jumping).at("STECHYN"), "J1");
    EXPECT_EQ(offered(dressage).at("AUFSTEIGEND") + offered(dressage).at("FEIKUER") + offered(dressage).at("STECHWN"),
              "JJ1");
    store(*pr1_, {{"FZYN", ""}, {"FEIKUER", ""}, {"STECHYN", ""}, {"ANZRI", ""}});
    EXPECT_EQ(offered(jumping).at("FEHLERZEITYN") + offered(jumping).at("STECHYN"), "J");
    EXPECT_EQ(offered(dressage).at("AUFSTEIGEND") + offered(dressage).at("FEIKUER") + offered(dressage).at("ANZRI"),
              "NN1");

    FormTexts typed = offered(jumping);
    typed["FEHLERZEITYN"] = "n";
    typed["STECHYN"] = "N";
    keep(jumping, typed);
    EXPECT_EQ(stored(*pr1_, "FZYN") + "/" + stored(*pr1_, "STECHYN"), "N/N");
    typed["FEHLERZEITYN"] = "J";
    keep(jumping, typed);
    EXPECT_EQ(stored(*pr1_, "FZYN"), "X");

    typed = offered(dressage);
    typed["FEIKUER"] = "J";
    keep(dressage, typed);
    EXPECT_EQ(stored(*pr1_, "FEIKUER") + "/" + stored(*pr1_, "ANZRI"), "X/1");
    typed["FEIKUER"] = "N";
    keep(dressage, typed);
    EXPECT_EQ(stored(*pr1_, "FEIKUER"), "");
}

}  // namespace
}  // namespace velm::tournament
