// The fee capture's help documents: rendered into the program folder where its help
// buttons open them, with real text, naming only menu paths VelmTurnier has.

#include "exchange/entry_import_dialog.h"
#include "exchange/entry_import_view.h"
#include "langlib/string_table.h"
#include "platform/gui/data_grid.h"
#include "print/listenbase.h"
#include "support/help_documents.h"
#include "tournament/aufteilung_form.h"
#include "tournament/auswahl.h"
#include "tournament/ergteleist.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/fees/split_rows.h"
#include "tournament/free_text_dialog.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/geldpruefung.h"
#include "tournament/gelderfassung.h"
#include "tournament/gelderfassung_form.h"
#include "tournament/kabueinaus.h"
#include "tournament/nenndlg.h"
#include "tournament/result_forms.h"
#include "tournament/settlement_commands.h"
#include "tournament/settlement_options_dialog.h"
#include "turnier/turnier_choosers.h"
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

// A window of VelmTurnier as it shows: its form, the titles it shows (the form's unless the
// window gives its own), the controls of the form it never shows and the captions it gives
// controls in place of the form's.
struct ShownWindow {
    const gui::DialogSpec* form;
    std::vector<std::string> titles;
    std::vector<std::string_view> neverShown = {};
    std::vector<std::pair<std::string_view, std::string>> renamed = {};
};

std::vector<std::string> titleOf(const gui::DialogSpec& form)
{
    return {std::string(form.caption)};
}

// The fee capture's controls as the language library names them ("Aufteilung v. Starterdaten").
std::vector<std::pair<std::string_view, std::string>> feeCaptureLibraryCaptions()
{
    std::vector<std::pair<std::string_view, std::string>> captions;
    for (const tournament::LibraryText& text : tournament::gelderfassungLibraryTexts()) {
        const std::string_view library = langlib::langDunapTable().text(text.captionNumber);
        for (const gui::ControlSpec& control : tournament::gelderfassungForm().controls)
            if (control.id == text.control)
                captions.emplace_back(control.name, library.empty() ? text.captionDefault : library);
    }
    return captions;
}

// Whether the help quotes each window's titles and the captions of its buttons and boxes.
void expectQuoted(const HelpQuotes& help, std::span<const ShownWindow> windows)
{
    for (const ShownWindow& window : windows) {
        for (const std::string& title : window.titles)
            EXPECT_TRUE(help.quotes(title)) << window.form->name << " title: " << test::shownMenuText(title);
        for (const gui::ControlSpec& control : window.form->controls) {
            if (!namedControl(control) || std::ranges::find(window.neverShown, control.name) != window.neverShown.end())
                continue;
            const auto renamed = std::ranges::find(window.renamed, control.name,
                                                   &std::pair<std::string_view, std::string>::first);
            const std::string_view caption = renamed == window.renamed.end() ? control.caption : renamed->second;
            EXPECT_TRUE(help.quotes(caption)) << window.form->name << " " << control.name << ": "
                                              << test::shownMenuText(caption);
        }
    }
}

// F1 in every window of VelmTurnier but the payment dialog and its bank choice opens the fee
// capture's help: it quotes each window's title and every button, check box, choice and group
// as the window shows it, so that no step names a caption the window lacks and none it has
// goes unnamed.
TEST(FeeHelpDocuments, TheFeeCaptureHelpQuotesEveryButtonAndBoxOfItsWindowsAsShown)
{
    using namespace tournament;
    const HelpQuotes help("geldeingang.md");
    const std::span<const char* const> withoutSplitControls = GELDPRUEFUNG::hiddenControls();
    const ShownWindow windows[] = {
        {&gelderfassungForm(), {std::string(kFeeCaptureCaption)}, {}, feeCaptureLibraryCaptions()},
        {&_AUFTEILUNGDLG::form(), {"Geldaufteilung"}},
        // The competition assignment is the split form without the rider's fields.
        {&_AUFTEILUNGDLG::form(),
         {"Pr\xFC" "fungen und Startpl\xE4tze:"},
         {withoutSplitControls.begin(), withoutSplitControls.end()},
         {{"BEENDEN", std::string(GELDPRUEFUNG::kCloseCaption)}}},
        {&GEBUEHRNENNER::form(), titleOf(GEBUEHRNENNER::form())},
        // The booking-kind group belongs to a free booking text no window of VelmTurnier offers.
        {&NGEBUEHR::form(),
         {std::string(kNewFeeCaption), std::string(kChangedFeeCaption)},
         {"GROUP1", "LASTSCHRIFT", "GUTSCHRIFT", "EINNAHME", "AUSGABE"}},
        {&KABUEINAUS::form(), {std::string(kCashEntryCaption)}},
        {&_TEGELD::form(), titleOf(_TEGELD::form())},
        // The free texts' titles name the text: "Freitext für BG01" and the like.
        {&FREITXT::form(), {}},
        {&_GUTLASTFRAGE::form(), {"Bitte w\xE4hlen Sie."}},
        // VelmTurnier's lists offer no export, postal notice, payout or online publishing.
        {&print::LISTENBASE::form(),
         titleOf(print::LISTENBASE::form()),
         {"WINWORD", "BOXEXPORT", "PDF", "HTML", "INFOTEXT1", "ZAHLAUS", "DOPUBLISH", "ONLINEBOX", "LIVE"}},
        {&jumpingSettingsForm().spec, titleOf(jumpingSettingsForm().spec)},
        {&dressageSettingsForm().spec, titleOf(dressageSettingsForm().spec)},
        {&_ERGTELEIST::form(), titleOf(_ERGTELEIST::form())},
        {&resultExportForm().spec, titleOf(resultExportForm().spec)},
        // The entry import's competition numbers; saving the numbers alone is no step of it.
        {&exchange::COMPETTEST::form(), titleOf(exchange::COMPETTEST::form()), {"PRNUMSAVE"}},
    };
    expectQuoted(help, windows);
    for (const turnier::ChooserKind kind :
         {turnier::ChooserKind::ArchiveRiders, turnier::ChooserKind::EventRiders, turnier::ChooserKind::FeeTypes})
        EXPECT_TRUE(help.quotes(turnier::chooserCaption(kind))) << test::shownMenuText(turnier::chooserCaption(kind));
    EXPECT_TRUE(help.quotes(exchange::kStartPlacesCaption)) << "the start places after an entry import";
    for (const std::string_view button : {turnier::kChooserTakeCaption, turnier::kChooserCancelCaption})
        EXPECT_TRUE(help.quotes(button)) << "the choosers: " << test::shownMenuText(button);
}

// The fee capture's help explains what its windows show beside the buttons: the label of every
// field of the result settings, the export and the division by performance, and every column of the window's two lists, as
// the window shows it, so that no field or column is left for the user to guess.
TEST(FeeHelpDocuments, TheFeeCaptureHelpNamesEveryFieldLabelAndListColumnAsShown)
{
    using namespace tournament;
    const HelpQuotes help("geldeingang.md");
    for (const gui::DialogSpec* form :
         {&jumpingSettingsForm().spec, &dressageSettingsForm().spec, &resultExportForm().spec, &_ERGTELEIST::form()}) {
        for (const gui::ControlSpec& control : form->controls) {
            if (control.kind == gui::ControlKind::FixedText && !control.caption.empty()) {
                EXPECT_TRUE(help.quotes(control.caption)) << form->caption << ": " << test::shownMenuText(control.caption);
            }
        }
    }
    for (const auto* columns : {&feeCapturePayerColumns(), &feeCaptureAccountColumns()})
        for (const gui::ColumnSpec& column : *columns)
            EXPECT_TRUE(help.quotes(column.caption)) << "column " << test::shownMenuText(column.caption);
}

// The boxes the fee capture's commands answer or ask with are quoted in its help as they
// show (their lines joined): the refusal on the payer's own row of the split list and the two
// questions before the global balancing books.
TEST(FeeHelpDocuments, TheFeeCaptureHelpQuotesTheBoxesItsCommandsAnswerAndAskWith)
{
    using namespace tournament;
    const HelpQuotes help("geldeingang.md");
    const auto joined = [](std::string_view text) {
        std::string lines(text);
        for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at))
            lines.replace(at, 2, " ");
        return lines;
    };
    const std::string texts[] = {
        fees::payerRowRefusal(false).text,   fees::payerRowRefusal(false).caption,
        fees::payerRowRefusal(true).caption, joined(kGlobalBalancingWarningText),
        std::string(kGlobalBalancingWarningCaption), std::string(kGlobalBalancingSureText),
    };
    for (const std::string& text : texts)
        EXPECT_TRUE(help.quotes(text)) << test::shownMenuText(text);
}

// The payment dialog's help, which its "?" and F1 open, and F1 in its bank choice too, quotes
// every title, button, check box, choice and group of both as shown; the "x" beside "bereits
// gedruckt" stays hidden and is no step.
TEST(FeeHelpDocuments, ThePaymentHelpQuotesEveryButtonAndBoxOfTheDialogAsShown)
{
    using namespace tournament;
    const ShownWindow windows[] = {
        {&nennDlgForm(),
         {std::string(kPaymentDialogCaption), std::string(kNewBalanceCaption), std::string(kChangedBalanceCaption)},
         {"PROZX"}},
        {&AUSWAHL::form(), {std::string(kBankChoiceCaption)}},
    };
    expectQuoted(HelpQuotes("zahlungseingang.md"), windows);
}

}  // namespace
}  // namespace velm::turnier
