// The fee capture's help documents: rendered into the program folder where its help
// buttons open them, with real text, naming only menu paths VelmTurnier has.

#include "support/help_documents.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/nenndlg.h"
#include "turnier/turnier_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace velm::turnier {
namespace {

// A help document as the programs name it ("help\DE\geldeingang.pdf") in the program folder.
std::filesystem::path shipped(std::string_view document)
{
    std::string path(document);
    std::replace(path.begin(), path.end(), '\\', '/');
    return test::builtProgramFolder() / path;
}

struct FeeHelp {
    std::string_view document;
    const char* source;
    std::vector<const char*> phrases;
};

TEST(FeeHelpDocuments, EachIsWhereItsHelpButtonLooksWithRealText)
{
    const FeeHelp documents[] = {
        {tournament::kHelpDocument, "geldeingang.md",
         {"Gelderfassung – Hilfe", "Nennerdaten", "Aufteilung auf Reiter und Prüfungen", "Einnahme",
          "Abrechnung Einzelteilnehmer", "Globaler Kontoausgleich", "Geldaufteilungsliste"}},
        {tournament::kPaymentHelpDocument, "zahlungseingang.md",
         {"Zahlungseingang – Hilfe", "Bareingang", "IBAN", "Lastschriftverfahren verwenden", "Direkte Gebühren",
          "Saldo in der Vorerfassung"}},
    };
    for (const FeeHelp& help : documents) {
        const std::filesystem::path pdf = shipped(help.document);
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        const std::string text = test::pdfText(pdf);
        ASSERT_FALSE(text.empty()) << "pdftotext could not read " << pdf;
        for (const char* phrase : help.phrases)
            EXPECT_NE(text.find(phrase), std::string::npos) << help.source << ": " << phrase;
    }
}

TEST(FeeHelpDocuments, EveryMenuPathTheyNameIsInVelmTurniersMenus)
{
    std::set<std::string> offered = test::menuPaths(turnierMenuSpec());
    offered.merge(test::menuPaths(tournament::geldMenueSpec()));
    std::size_t count = 0;
    for (const char* source : {"geldeingang.md", "zahlungseingang.md"}) {
        for (const std::string& path :
             test::documentedMenuPaths(test::readText(std::filesystem::path(VELM_HELP_SOURCES) / source))) {
            ++count;
            EXPECT_TRUE(offered.contains(path)) << source << ": no such menu path: " << path;
        }
    }
    EXPECT_GE(count, 5u) << "the fee capture's help names the menu paths of its steps";
}

}  // namespace
}  // namespace velm::turnier
