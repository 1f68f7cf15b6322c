// The fee capture's list templates laid out over the scratch account table as the runs leave
// it: the open items in the order of their names, the box lists with the bookings they leave
// out under their lines, and a list without rows headed and saying so; the account sheets and
// the receipt over their scratch tables left empty, headed and saying why.
#include "platform/report/report_layout.h"
#include "platform/report/template_reader.h"
#include "platform/xbase/table.h"
#include "data/tournament/fee_tables.h"
#include "platform/dbserver/table_files.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/scratch_payments.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velm::turnier {
namespace {

using Row = std::map<std::string, std::string>;

class FeeListTemplates : public TurnierFolders {
protected:
    // TKONTO as a run leaves it: the rows given, text fields only.
    void fillAccounts(const std::vector<Row>& rows)
    {
        ASSERT_TRUE(tournament::fees::MAKEDB2(scratchFolder()).ok());
        auto table = xbase::Table::open(scratchFolder() / "TKONTO.DBF", xbase::OpenOptions{.shared = false});
        ASSERT_TRUE(table) << table.error();
        for (const Row& row : rows) {
            ASSERT_TRUE((*table)->append());
            for (const auto& [field, value] : row)
                ASSERT_TRUE((*table)->fieldPut(field, value)) << field;
        }
        ASSERT_TRUE((*table)->commit());
    }

    // The texts of the laid-out pages, in placing order.
    std::vector<std::string> textsOf(const std::string& name)
    {
        auto tpl = report::readTemplate(std::filesystem::path(VELM_TOURNAMENT_REPORTS) / (name + ".rpt"));
        EXPECT_TRUE(tpl) << tpl.error();
        if (!tpl)
            return {};
        template_ = std::move(*tpl);
        auto data = report::ReportData::load(template_.tables);
        EXPECT_TRUE(data) << data.error();
        if (!data)
            return {};
        data_ = std::move(*data);
        auto layout = report::ReportLayout::prepare(template_, *data_, "09.05.2026");
        EXPECT_TRUE(layout) << layout.error();
        if (!layout)
            return {};
        (*layout)->run();
        std::vector<std::string> texts;
        const auto pages = (*layout)->pages();
        for (std::size_t page = 0; page < pages->pages.size(); ++page)
            for (const report::PageElement& element : pages->pages[page].elements)
                if (element.kind == report::PageElement::Text)
                    texts.push_back(pages->textOf(element, page));
        return texts;
    }

    static std::vector<std::string> among(const std::vector<std::string>& texts, const std::vector<std::string>& wanted)
    {
        std::vector<std::string> found;
        for (const std::string& text : texts)
            if (std::find(wanted.begin(), wanted.end(), text) != wanted.end())
                found.push_back(text);
        return found;
    }

    report::ReportTemplate template_;
    std::unique_ptr<report::ReportData> data_;
};

TEST_F(FeeListTemplates, OpenItemsStandInTheOrderOfTheirNames)
{
    fillAccounts({{{"GRUPPE", "M"}, {"NAME", "Meier"}},
                  {{"GRUPPE", "K"}, {"NAME", "Kunz"}},
                  {{"GRUPPE", "B"}, {"NAME", "Berg"}},
                  {{"GRUPPE", "K"}, {"NAME", "Kahl"}}});
    EXPECT_EQ(among(textsOf("gutop"), {"M", "K", "B", "Meier", "Kunz", "Berg", "Kahl"}),
              (std::vector<std::string>{"B", "Berg", "K", "Kahl", "Kunz", "M", "Meier"}));
}

TEST_F(FeeListTemplates, TheBoxListsNameTheBookingsTheyLeaveOutUnderTheirLines)
{
    const std::string note = "Nicht in dieser Liste (Grund unter Bemerkung):";
    const std::string reason = "nicht in der Reiterliste der Veranstaltung";
    fillAccounts({{{"GRUPPE", "BX"}, {"CData2", "BX01"}, {"NAME", "Muster"}, {"CData1", "Box"}},
                  {{"USERDEF1", "ausgelassen"}, {"RPNR", "9999999"}, {"CData1", "Wohnwagen"}, {"BEMERKUNG", reason}}});
    for (const char* name : {"boxen", "boxenfg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(among(textsOf(name), {"BX01", "Muster", "Box", note, "9999999", "Wohnwagen", reason}),
                  (std::vector<std::string>{"BX01", "Muster", "Box", note, "9999999", "Wohnwagen", reason}));
    }
    // Without a booking left out there is no note.
    fillAccounts({{{"GRUPPE", "BX"}, {"CData2", "BX01"}, {"NAME", "Muster"}, {"CData1", "Box"}}});
    const std::vector<std::string> texts = textsOf("boxen");
    EXPECT_EQ(std::find(texts.begin(), texts.end(), note), texts.end());
}

TEST_F(FeeListTemplates, AListWithoutRowsIsHeadedAndSaysSo)
{
    const std::string empty = "F\xFCr diese Liste gibt es keine Eintr\xE4ge.";
    fillAccounts({});
    const std::vector<std::string> texts = textsOf("gutop");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Offene Posten / Gutschriften"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), empty), texts.end());
    fillAccounts({{{"GRUPPE", "M"}, {"NAME", "Meier"}}});
    const std::vector<std::string> filled = textsOf("gutop");
    EXPECT_EQ(std::find(filled.begin(), filled.end(), empty), filled.end());
}

// The account sheets over a statement without a line, and the receipt over a copy of the
// payments without a booking: each is headed and says in one sentence why it holds nothing.
// A sheet with a line says nothing of the kind.
TEST_F(FeeListTemplates, AnEmptyAccountSheetOrReceiptIsHeadedAndSaysWhy)
{
    // The organiser's bank account the sheets of all participants read beside the statement.
    const dbs::TableLayout bankLayout{
        .fileName = "vaAdr.dbf",
        .fields = {{"VABANK", 'C', 30, 0}, {"VABLZ", 'C', 8, 0}, {"VAKONTO", 'C', 10, 0}},
        .tags = {}};
    ASSERT_TRUE(dbs::recreateTable(scratchFolder() / "vaAdr.dbf", bankLayout, dbs::NewTable::Scratch).ok());
    const auto statement = scratchFolder() / std::string(tournament::fees::kStatementFile);
    ASSERT_TRUE(tournament::fees::writeAccountStatement(statement, {}, 0).ok());
    // The receipt's copy of the payments, made anew with the fields of SCH and no booking.
    ASSERT_TRUE(dbs::recreateTable(scratchFolder() / std::string(tournament::fees::kScratchPaymentsFile),
                                   data::tournament::paymentsLayout(), dbs::NewTable::Scratch)
                    .ok());
    const struct {
        const char* report;
        std::string heading;
        std::string why;
    } cases[] = {
        {"rabr2", "Abrechnung",
         "Keine Kontobl\xE4tter: Kein Teilnehmer der Auswahl hat einen Zahlungseingang mit einem Namen im "
         "gew\xE4hlten Bereich."},
        {"rabr4", "Kontoblatt", "F\xFCr diesen Teilnehmer gibt es keine Buchungen: Er hat keinen Zahlungseingang."},
        {"quittung", "Quittung", "Keine Quittung: Es ist keine Buchung zum Quittieren gew\xE4hlt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(among(textsOf(c.report), {c.heading, c.why}), (std::vector<std::string>{c.heading, c.why}));
    }
    tournament::fees::StatementHolder holder;
    holder.key = "1000001";
    holder.name = {"Muster, Max"};
    tournament::fees::AccountLine line;
    line.text = "Zahlungseingang";
    ASSERT_TRUE(tournament::fees::writeAccountStatement(statement, {{holder, {line}}}, 0).ok());
    for (const char* report : {"rabr2", "rabr4"}) {
        SCOPED_TRACE(report);
        const std::vector<std::string> texts = textsOf(report);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Muster, Max"), texts.end());
        EXPECT_EQ(among(texts, {cases[0].why, cases[1].why}), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace velm::turnier
