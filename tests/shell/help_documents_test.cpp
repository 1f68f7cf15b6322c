// The handbook behind F1: the build renders it into the program folder, where the help
// command opens it, with real text and the pictures of the windows it names, and every menu
// path it names is one the program has.

#include "data/text_helpers.h"
#include "persons/judge_dialog.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "shell/menus.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/help_documents.h"
#include "support/wait_windows.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <iterator>
#include <regex>
#include <set>

namespace velm::shell {
namespace {

const std::filesystem::path kHandbook = std::filesystem::path("hilfe") / "VelmHB.pdf";

TEST(HelpDocuments, TheHandbookIsInTheProgramFolderWithItsChapters)
{
    const std::filesystem::path pdf = test::builtProgramFolder() / kHandbook;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
    const std::string text = test::pdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext could not read " << pdf;
    // A phrase of each chapter, in the office's order of work.
    for (const char* phrase : {"Velm – Kurzhandbuch", "Erster Start und Datenordner", "Mehrere Arbeitsplätze",
                               "LV-Veranstaltungsdatei", "Abzeichen hinzufügen", "Teilnehmerdaten",
                               "Prüfung bestanden", "Ergebnisliste Nachweisbogen", "Drucker ändern",
                               "Rückmeldung an den Landesverband", "Veranstaltung auslagern",
                               "Veranstaltung einlagern", "Reorganisation der Daten", "beschädigt",
                               "Seite 1 von"})
        EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
}

// The chapters ("## …") and sections ("### …") of a Markdown text, with their level.
std::vector<std::pair<std::string, int>> headingsOf(const std::string& markdown)
{
    std::vector<std::pair<std::string, int>> headings;
    static const std::regex heading(R"((^|\n)(###?) ([^\n]+))");
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), heading); it != std::sregex_iterator(); ++it)
        headings.emplace_back((*it)[3].str(), static_cast<int>((*it)[2].length()) - 1);
    return headings;
}

// The handbook opens with a contents page that gives every chapter and section with the page
// it begins on, and carries an outline (the bookmarks beside the pages) leading to each, so a
// user finds the club archive without paging through the whole document.
TEST(HelpDocuments, TheHandbookStartsWithItsContentsAndHasAnOutlineOfItsSections)
{
    const std::filesystem::path pdf = test::builtProgramFolder() / kHandbook;
    const auto headings = headingsOf(test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md"));
    ASSERT_GE(headings.size(), 20u);
    // The contents: the title's line, then one line for each heading with its page number.
    std::string contents = test::pdfPageLines(pdf, 1) + test::pdfPageLines(pdf, 2);
    ASSERT_NE(contents.find("Inhalt"), std::string::npos);
    const std::vector<test::PdfOutlineItem> outline = test::pdfOutline(pdf);
    ASSERT_EQ(outline.size(), headings.size()) << "one bookmark for each chapter and section";
    for (std::size_t index = 0; index < headings.size(); ++index) {
        const auto& [title, level] = headings[index];
        SCOPED_TRACE(title);
        const std::regex line("(^|\n) *" + std::regex_replace(title, std::regex(R"([.()?*+\[\]])"), R"(\$&)") +
                              " +([0-9]+) *(\n|$)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(contents, found, line)) << "not in the contents";
        const int page = std::stoi(found[2].str());
        // The page the contents names shows the heading.
        EXPECT_NE(test::pdfPageLines(pdf, page).find(title), std::string::npos) << "not on page " << page;
        EXPECT_EQ(outline[index].title, title);
        EXPECT_EQ(outline[index].level, level);
        EXPECT_EQ(outline[index].page, page);
        contents = found.suffix().str();
    }
}

// The judge dialog is described field by field: every label, box and choice it shows is quoted
// in the handbook as the dialog shows it.
TEST(HelpDocuments, TheHandbookNamesEveryLabelAndChoiceOfTheJudgeDialog)
{
    const std::string markdown = test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    for (const gui::ControlSpec& control : persons::_RICHTERDATEN::form().controls) {
        if (control.caption.empty() || control.kind == gui::ControlKind::PushButton)
            continue;
        std::string caption = test::shownMenuText(control.caption);
        while (!caption.empty() && caption.back() == ' ')
            caption.pop_back();
        EXPECT_NE(markdown.find("\xE2\x80\x9E" + caption + "\xE2\x80\x9C"), std::string::npos) << caption;
    }
}

TEST(HelpDocuments, TheHandbookEmbedsThePicturesOfTheWindowsItNames)
{
    const std::string markdown = test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    static const std::regex picture(R"(!\[[^\]]*\]\(([^)]+\.png)\))");
    const auto named = std::distance(std::sregex_iterator(markdown.begin(), markdown.end(), picture),
                                     std::sregex_iterator());
    ASSERT_GT(named, 0) << "the handbook shows pictures of the windows";
    EXPECT_EQ(test::pdfImageCount(test::builtProgramFolder() / kHandbook), named);
}

TEST(HelpDocuments, EveryMenuPathOfTheHandbookIsInTheMenus)
{
    std::set<std::string> offered = test::menuPaths(emptyShellMenuSpec());
    offered.merge(test::menuPaths(ergMenueSpec()));
    const auto named =
        test::documentedMenuPaths(test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md"));
    ASSERT_GE(named.size(), 10u) << "the handbook names the menu paths of its steps";
    for (const std::string& path : named)
        EXPECT_TRUE(offered.contains(path)) << "no such menu path: " << path;
}

TEST(HelpDocuments, TheMenuPathCheckCatchesAPathThatIsNotThere)
{
    const std::set<std::string> offered = test::menuPaths(emptyShellMenuSpec());
    EXPECT_TRUE(offered.contains("Stammdaten → Veranstaltung"));
    EXPECT_TRUE(offered.contains("Prüfungen → Prüfung bearbeiten/öffnen"));
    EXPECT_FALSE(offered.contains("Stammdaten → Prüfungen"));
    EXPECT_EQ(test::documentedMenuPaths("Mit **Stammdaten → Prüfungen** und **fett**."),
              std::vector<std::string>{"Stammdaten → Prüfungen"});
}

TEST(HelpDocuments, F1OpensTheHandbookTheBuildShips)
{
    test::shellApplication();
    test::ScopedServices services;
    std::vector<std::filesystem::path> opened;
    services->documentOpen.waitSeconds = 0;
    services->documentOpen.shellOpen = [&](const std::filesystem::path& file) {
        opened.push_back(file);
        return std::filesystem::exists(file);
    };
    test::BoxRecorder boxes;
    VELMSHELLWINDOW window;
    window._CAPPLPATH = test::builtProgramFolder().string() + "/";
    window.shellMenu()->itemAction(command::kHelpIndex)->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(opened[0], test::builtProgramFolder() / kHandbook)) << opened[0];
    EXPECT_TRUE(boxes.boxes.empty()) << "no box says the document cannot be opened";
}

// Without a program for PDF files, F1 keeps the message and names the handbook the build
// ships, so that the user can open it by hand. The message stands alone: the wait dialog
// "Dokument öffnen" has gone before it.
TEST(HelpDocuments, WithoutAViewerF1NamesTheHandbook)
{
    test::shellApplication();
    test::ScopedServices services;
    services->documentOpen.waitSeconds = 0;
    services->documentOpen.shellOpen = [](const std::filesystem::path&) { return false; };
    std::vector<std::string> waitingBehind;
    test::BoxRecorder boxes([&](const gui::MessageBoxRequest&) {
        waitingBehind = test::shownWaitWindows();
        return gui::MsgAnswer::Ok;
    });
    VELMSHELLWINDOW window;
    window._CAPPLPATH = test::builtProgramFolder().string() + "/";
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&window, &f1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_TRUE(text.starts_with(std::string(data::kOpenDocumentFailedText) + "\r\n" +
                                 std::string(data::kOpenByHandText) + "\r\n"))
        << text;
    EXPECT_EQ(waitingBehind, std::vector<std::string>{});
    const std::string named = text.substr(text.rfind('\n') + 1);
    EXPECT_TRUE(std::filesystem::equivalent(rt::toNativePath(named), test::builtProgramFolder() / kHandbook))
        << named;
}

}  // namespace
}  // namespace velm::shell
