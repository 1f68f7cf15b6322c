// The fee capture's help documents: rendered into the program folder where its help
// buttons open them, with real text, naming only menu paths VelmTurnier has.

#include "support/help_documents.h"
#include "tournament/aufteilung_form.h"
#include "tournament/ergteleist.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/nenndlg.h"
#include "tournament/settlement_options_dialog.h"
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

// A help source and whether it quotes a caption as the window shows it („Speichern“).
class HelpQuotes {
public:
    explicit HelpQuotes(const char* source)
        : text_(test::readText(std::filesystem::path(VELM_HELP_SOURCES) / source))
    {
    }
    bool quotes(std::string_view caption) const
    {
        std::string shown = test::shownMenuText(caption);
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        return text_.find("\xE2\x80\x9E" + shown + "\xE2\x80\x9C") != std::string::npos;
    }

private:
    std::string text_;
};

bool namedControl(const gui::ControlSpec& control)
{
    using gui::ControlKind;
    return !control.caption.empty() &&
           (control.kind == ControlKind::PushButton || control.kind == ControlKind::DefaultButton ||
            control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton ||
            control.kind == ControlKind::GroupBox);
}

// F1 in the fee capture, the split, the settlement options and the division by performance
// opens the fee capture's help: it quotes every button, check box, choice and group of these
// windows as the window shows it, so that no step names a caption the window lacks.
TEST(FeeHelpDocuments, TheFeeCaptureHelpQuotesEveryButtonAndBoxOfItsWindowsAsShown)
{
    const HelpQuotes help("geldeingang.md");
    const auto quoted = [&](std::string_view caption) { return help.quotes(caption); };
    // The fee capture's own title names the event; the dialogs keep the title of their form.
    const std::pair<const gui::DialogSpec*, bool> windows[] = {{&tournament::gelderfassungForm(), false},
                                                               {&tournament::_AUFTEILUNGDLG::form(), true},
                                                               {&tournament::_TEGELD::form(), true},
                                                               {&tournament::_ERGTELEIST::form(), true}};
    for (const auto& [form, titled] : windows) {
        if (titled) {
            EXPECT_TRUE(quoted(form->caption)) << form->name << ": " << test::shownMenuText(form->caption);
        }
        for (const gui::ControlSpec& control : form->controls) {
            if (namedControl(control)) {
                EXPECT_TRUE(quoted(control.caption))
                    << form->name << " " << control.name << ": " << test::shownMenuText(control.caption);
            }
        }
    }
}

// The payment dialog's help, which its "?" opens, quotes every button, check box, choice and
// group of the dialog; the "x" beside "bereits gedruckt" stays hidden and is no step.
TEST(FeeHelpDocuments, ThePaymentHelpQuotesEveryButtonAndBoxOfTheDialogAsShown)
{
    const HelpQuotes help("zahlungseingang.md");
    for (const gui::ControlSpec& control : tournament::nennDlgForm().controls) {
        if (namedControl(control) && control.name != "PROZX") {
            EXPECT_TRUE(help.quotes(control.caption)) << control.name << ": " << test::shownMenuText(control.caption);
        }
    }
}

}  // namespace
}  // namespace velm::turnier
