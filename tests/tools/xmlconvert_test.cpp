// VelmXmlConvert tried as a new user would: a table chosen with "...", written as a document
// and read back into a new table, the unsupported kinds, the choices kept for the next
// start, a refused document, and the schema file over several tables from the command
// line (in this process and with the program built into the program folder).

#include "exchange/xml_convert_dialogs.h"
#include "exchange/xml_convert_settings.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/win/user_folders.h"
#include "support/box_recorder.h"
#include "support/focus_chain.h"
#include "support/temp_folders.h"
#include "xmlconvert/xmlconvert_tool.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace velm::xmlconvert {
namespace {

namespace fs = std::filesystem;
using exchange::MAINDIALOG;

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

using Row = std::vector<dbs::FieldValue>;

void makeTable(const fs::path& path, const std::vector<dbs::FieldDef>& fields, const std::vector<Row>& rows)
{
    ASSERT_TRUE(dbs::recreateTable(path, {path.filename().string(), fields, {}, dbs::TableCodePage::Ansi}));
    dbs::DbServer server(dbs::OpenSpec{path, false, false, "DBFCDX"});
    ASSERT_TRUE(server.isOpen()) << server.STATUS();
    for (const auto& row : rows) {
        ASSERT_TRUE(server.APPEND());
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_TRUE(server.FIELDPUT(static_cast<int>(i + 1), row[i])) << server.STATUS();
    }
    ASSERT_TRUE(server.COMMIT());
}

const std::vector<dbs::FieldDef> kHorseFields{{"NAME", 'C', 20, 0},  {"AGE", 'N', 3, 0},
                                              {"PRICE", 'N', 12, 2}, {"BORN", 'D', 8, 0},
                                              {"SOLD", 'L', 1, 0},   {"NOTE", 'M', 10, 0}};

void makeHorses(const fs::path& path)
{
    makeTable(
        path, kHorseFields,
        {Row{std::string("W\xFCstenwind"), 7.0, 12500.5, *rt::Date::fromYmd(2018, 4, 1), true,
             std::string("Gro\xDF und ruhig\r\nzweite Zeile")},
         Row{std::string("Bl\xE4sse"), 0.0, 0.0, rt::Date(), false, std::string()},
         Row{std::string("<&'\">"), 25.0, -3.25, *rt::Date::fromYmd(1999, 12, 31), false, std::string("x")}});
}

// The program text of a native path, as the open dialog gives it.
std::string programPath(const fs::path& path)
{
    return rt::FileSpec(path).fullPath();
}

std::string setting(std::string_view key)
{
    return exchange::GETUNBUFFEREDINISTRING(exchange::kXmlConvertSection, key, exchange::kXmlConvertSettings);
}

class XmlConvertProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::guiApplication();
        // The converter's application speaks the converter's language.
        gui::Application::instance()->setLanguage(kXmlConvertLanguage);
        // A fresh account: the application-data folder is not there yet.
        win::userFolders().applicationData = settingsFolder_ / ".config" / "velm";
    }
    void TearDown() override
    {
        win::userFolders().applicationData.clear();
        gui::Application::instance()->setLanguage(gui::Language::German);
    }

    // Answers the open dialog with `chosen` (empty: cancelled) and keeps the request.
    gui::StandardDialogHooks openAnswering(std::string chosen)
    {
        gui::StandardDialogHooks hooks;
        hooks.open = [this, chosen](const gui::FileDialogRequest& request) {
            openRequests_.push_back(request);
            return gui::FileDialogAnswer{!chosen.empty(), chosen};
        };
        return hooks;
    }

    static void click(MAINDIALOG& dialog, std::string_view button)
    {
        auto* pushButton = dialog.control<QPushButton>(button);
        ASSERT_NE(pushButton, nullptr);
        ASSERT_TRUE(pushButton->isEnabled()) << button;
        QTest::mouseClick(pushButton, Qt::LeftButton);
    }

    static void chooseKind(MAINDIALOG& dialog, std::string_view text)
    {
        auto* combo = dialog.control<QComboBox>("COMBOCONVTYPE");
        combo->setCurrentIndex(combo->findText(gui::toQt(text)));
        ASSERT_GE(combo->currentIndex(), 0) << text;
    }

    test::TempDir settingsFolder_;
    test::TempDir data_;
    std::vector<gui::FileDialogRequest> openRequests_;
};

TEST_F(XmlConvertProgram, ANewUserConvertsATableToXmlAndBackAndFindsTheChoicesAgain)
{
    makeHorses(data_ / "HORSES.DBF");
    // The settings keep the folder as the converter names it; the edit shows it natively.
    const std::string folder = programPath(data_.path()) + "\\";
    const std::string shown = programPath(data_.path()) + "/";
    {
        MAINDIALOG dialog;
        dialog.showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(gui::fromQt(dialog.windowTitle()), "Velm XML Converter");
        auto* combo = dialog.control<QComboBox>("COMBOCONVTYPE");
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(gui::fromQt(combo->itemText(1)), "XML -> DBF");
        EXPECT_EQ(dialog.conversionKind(), "1") << "a first start shows the first kind";
        for (const char* edit : {"SLEINPUTPATH", "SLEINPUTFILE", "SLEOUTPUT"})
            EXPECT_FALSE(dialog.control(edit)->isEnabled()) << edit;

        {  // Cancelling the open dialog changes nothing.
            gui::ScopedStandardDialogHooks hooks(openAnswering(""));
            click(dialog, "PBINPUT");
            ASSERT_EQ(openRequests_.size(), 1u);
            ASSERT_EQ(openRequests_[0].filters.size(), 1u);
            EXPECT_EQ(openRequests_[0].filters[0].pattern, "*.dbf");
            EXPECT_EQ(dialog.controlText("SLEINPUTFILE"), "");
            EXPECT_FALSE(fs::exists(win::applicationDataFolder()));
        }
        {  // A chosen table fills the three edits and the settings at once.
            gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "HORSES.DBF")));
            click(dialog, "PBINPUT");
            EXPECT_EQ(dialog.controlText("SLEINPUTPATH"), shown);
            EXPECT_EQ(dialog.controlText("SLEINPUTFILE"), "HORSES.DBF");
            EXPECT_EQ(dialog.controlText("SLEOUTPUT"), "HORSES.XML");
            EXPECT_EQ(setting("SourcePath"), folder);
            EXPECT_EQ(setting("SourceFile"), "HORSES.DBF");
            EXPECT_EQ(setting("TargetFile"), "HORSES.XML");
        }

        test::BoxRecorder boxes;
        chooseKind(dialog, "DBF -> XML");
        click(dialog, "OKBUTTON");
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(dialog.statusText(), "Processing record 3 of 3");
        EXPECT_EQ(setting("ConvType"), "1");
        const std::string document = slurp(data_ / "HORSES.XML");
        EXPECT_NE(document.find("        <NAME>W\xC3\xBCstenwind</NAME>\r\n"), std::string::npos);
        EXPECT_NE(document.find("<NOTE>Gro\xC3\x9F und ruhig&#13;\nzweite Zeile</NOTE>"), std::string::npos);
        for (const char* name : {"OKBUTTON", "CANCELBUTTON", "PBINPUT", "COMBOCONVTYPE"})
            EXPECT_TRUE(dialog.control(name)->isEnabled()) << name;

        chooseKind(dialog, "XML -> DBF");
        click(dialog, "OKBUTTON");
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
        EXPECT_EQ(setting("ConvType"), "2");
        {
            dbs::DbServer original(dbs::OpenSpec{data_ / "HORSES.DBF", true, true, "DBFCDX"});
            dbs::DbServer copy(dbs::OpenSpec{data_ / "HORSxx.DBF", true, true, "DBFCDX"});
            ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
            ASSERT_EQ(copy.LASTREC(), 3u);
            for (original.GOTOP(), copy.GOTOP(); !original.eof(); original.SKIP(1), copy.SKIP(1))
                for (int i = 1; i <= original.FCOUNT(); ++i)
                    EXPECT_EQ(original.FIELDGET(i), copy.FIELDGET(i)) << i << " #" << original.RECNO();
        }

        // Once more: the table read before is replaced only after a Yes.
        test::BoxRecorder refused([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        const std::string before = slurp(data_ / "HORSxx.DBF");
        click(dialog, "OKBUTTON");
        ASSERT_EQ(refused.boxes.size(), 1u);  // the question only: keeping the table is no failure
        EXPECT_EQ(refused.boxes[0].buttons, gui::MsgButtons::YesNo);
        EXPECT_NE(refused.boxes[0].text.find("HORSxx.DBF"), std::string::npos);
        EXPECT_EQ(slurp(data_ / "HORSxx.DBF"), before);
    }
    const auto filesBefore = filesIn(data_.path());
    for (const char* kind : {"DBF -> MYSQL", "MYSQL -> DBF"}) {
        MAINDIALOG dialog;
        chooseKind(dialog, kind);
        test::BoxRecorder boxes;
        click(dialog, "OKBUTTON");
        ASSERT_EQ(boxes.boxes.size(), 1u) << kind;
        EXPECT_EQ(boxes.boxes[0].text, "Sorry, unsupported function");
        EXPECT_EQ(boxes.boxes[0].caption, "Error");
        EXPECT_EQ(boxes.boxes[0].buttons, gui::MsgButtons::Ok);
        EXPECT_EQ(setting("ConvType"), kind == std::string_view("DBF -> MYSQL") ? "3" : "4");
    }
    EXPECT_EQ(filesIn(data_.path()), filesBefore);

    // The next start shows the last choices.
    MAINDIALOG reopened;
    EXPECT_EQ(reopened.controlText("SLEINPUTPATH"), shown);
    EXPECT_EQ(reopened.controlText("SLEINPUTFILE"), "HORSES.DBF");
    EXPECT_EQ(reopened.controlText("SLEOUTPUT"), "HORSES.XML");
    EXPECT_EQ(reopened.conversionKind(), "4");
    EXPECT_EQ(gui::fromQt(reopened.control<QComboBox>("COMBOCONVTYPE")->currentText()), "MYSQL -> DBF");
}

// Whatever the settings hold (nothing on a first start, a kind that names none, a table
// without its document), the window opens with a kind chosen, and Proceed either converts or
// says what to do: before a table is chosen it asks for one with the focus on "...".
TEST_F(XmlConvertProgram, EveryStartShowsAKindAndProceedConvertsOrSaysWhatToDo)
{
    makeHorses(data_ / "HORSES.DBF");
    const std::string folder = programPath(data_.path()) + "\\";
    using Settings = std::vector<std::pair<const char*, std::string>>;
    const struct {
        const char* what;
        Settings settings;
        const char* kind;    // the kind shown
        const char* output;  // the output file shown
        bool converts;       // Proceed writes HORSES.XML; else it asks for a table
    } cases[] = {
        {"first start", {}, "1", "", false},
        {"unknown kind", {{"ConvType", "7"}}, "1", "", false},
        {"empty kind", {{"ConvType", ""}}, "1", "", false},
        {"kind with blanks", {{"ConvType", " 2 "}}, "2", "", false},
        {"table without folder", {{"SourceFile", "HORSES.DBF"}, {"TargetFile", "HORSES.XML"}}, "1", "HORSES.XML",
         false},
        {"table without document", {{"SourcePath", folder}, {"SourceFile", "HORSES.DBF"}}, "1", "HORSES.XML",
         true},
        {"unknown kind, whole table",
         {{"SourcePath", folder}, {"SourceFile", "HORSES.DBF"}, {"TargetFile", "HORSES.XML"}, {"ConvType", "x"}},
         "1", "HORSES.XML", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settingsFolder_ / ".config");
        fs::remove(data_ / "HORSES.XML");
        for (const auto& [key, value] : c.settings)
            ASSERT_TRUE(exchange::PUTINISTRING(exchange::kXmlConvertSection, key, exchange::kXmlConvertSettings,
                                               value));
        MAINDIALOG dialog;
        dialog.showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.conversionKind(), c.kind);
        EXPECT_EQ(dialog.controlText("SLEOUTPUT"), c.output);
        test::BoxRecorder boxes;
        click(dialog, "OKBUTTON");
        if (c.converts) {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            EXPECT_TRUE(fs::exists(data_ / "HORSES.XML"));
            EXPECT_EQ(setting("ConvType"), c.kind);
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Information");
        EXPECT_EQ(boxes.boxes[0].text,
                  "No table is chosen yet.\nChoose the input table with \"...\" first, then press Proceed.");
        EXPECT_EQ(dialog.focusWidget(), dialog.control("PBINPUT"));
        EXPECT_FALSE(fs::exists(data_ / "HORSES.XML"));
        for (const char* name : {"OKBUTTON", "CANCELBUTTON", "PBINPUT", "COMBOCONVTYPE"})
            EXPECT_TRUE(dialog.control(name)->isEnabled()) << name;
    }

    // An unsupported kind says so and leaves the focus on the kind to choose another.
    MAINDIALOG dialog;
    dialog.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    chooseKind(dialog, "DBF -> MYSQL");
    test::BoxRecorder boxes;
    click(dialog, "OKBUTTON");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Sorry, unsupported function");
    EXPECT_EQ(dialog.focusWidget(), dialog.control("COMBOCONVTYPE"));
}

// A conversion whose input is not there (the table kept in the settings since removed, a
// document not yet written) names the file and the way to one, with the focus there.
TEST_F(XmlConvertProgram, AMissingInputIsNamedWithTheWayToOne)
{
    makeHorses(data_ / "HORSES.DBF");
    const struct {
        const char* kind;
        std::string text;
        const char* focus;
    } cases[] = {
        {"XML -> DBF",
         "The file " + programPath(data_ / "HORSES.XML") +
             " does not exist.\nWrite the document first with \"DBF -> XML\", or choose another table with "
             "\"...\".",
         "COMBOCONVTYPE"},
        {"DBF -> XML",
         "The table " + programPath(data_ / "HORSES.DBF") +
             " cannot be opened: it is not there.\nChoose the input table with \"...\".",
         "PBINPUT"},
    };
    MAINDIALOG dialog;
    dialog.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    {
        gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "HORSES.DBF")));
        click(dialog, "PBINPUT");
    }
    fs::remove(data_ / "HORSES.DBF");
    fs::remove(data_ / "HORSES.FPT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        chooseKind(dialog, c.kind);
        test::BoxRecorder boxes;
        click(dialog, "OKBUTTON");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(dialog.focusWidget(), dialog.control(c.focus));
    }
    EXPECT_TRUE(filesIn(data_.path()).empty()) << "no file is made";
}

// The file fields follow the kind and the table: "DBF -> XML" reads the table and writes its
// document, "XML -> DBF" reads the document and writes the table read back from it; the
// status line forgets the last conversion when the choice changes.
TEST_F(XmlConvertProgram, TheFileFieldsShowWhatTheChosenKindReadsAndWrites)
{
    makeHorses(data_ / "HORSES.DBF");
    makeHorses(data_ / "PFERDE.DBF");
    MAINDIALOG dialog;
    test::BoxRecorder boxes;
    using Files = std::pair<std::string, std::string>;  // input file, output file
    auto files = [](const MAINDIALOG& shown) {
        return Files(shown.controlText("SLEINPUTFILE"), shown.controlText("SLEOUTPUT"));
    };
    {
        gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "HORSES.DBF")));
        click(dialog, "PBINPUT");
    }
    chooseKind(dialog, "DBF -> XML");
    EXPECT_EQ(files(dialog), Files("HORSES.DBF", "HORSES.XML"));
    click(dialog, "OKBUTTON");
    EXPECT_EQ(dialog.statusText(), "Processing record 3 of 3");

    chooseKind(dialog, "XML -> DBF");
    EXPECT_EQ(files(dialog), Files("HORSES.XML", "HORSxx.DBF"));
    EXPECT_EQ(dialog.statusText(), "");
    click(dialog, "OKBUTTON");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_TRUE(fs::exists(data_ / "HORSxx.DBF"));
    EXPECT_EQ(files(dialog), Files("HORSES.XML", "HORSxx.DBF"));

    // Another table: its own files, in the kind chosen.
    {
        gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "PFERDE.DBF")));
        click(dialog, "PBINPUT");
    }
    EXPECT_EQ(files(dialog), Files("PFERDE.XML", "PFERxx.DBF"));
    EXPECT_EQ(dialog.statusText(), "");
    chooseKind(dialog, "DBF -> XML");
    EXPECT_EQ(files(dialog), Files("PFERDE.DBF", "PFERDE.XML"));

    // A document written from another table is read back under that table's name, and the
    // field says so once it is written.
    fs::copy_file(data_ / "HORSES.XML", data_ / "PFERDE.XML");
    chooseKind(dialog, "XML -> DBF");
    click(dialog, "OKBUTTON");
    EXPECT_TRUE(boxes.boxes.empty() || boxes.boxes.back().buttons == gui::MsgButtons::YesNo)
        << boxes.captionsAndTexts();
    EXPECT_EQ(files(dialog), Files("PFERDE.XML", "HORSxx.DBF"));

    // The next start shows the files of the kind it keeps.
    MAINDIALOG reopened;
    EXPECT_EQ(reopened.conversionKind(), "2");
    EXPECT_EQ(files(reopened), Files("PFERDE.XML", "PFERxx.DBF"));
}

// Settings that cannot be written are said once, in a box naming the file and saying that
// the choices will not be kept; the choice still fills the edits, and Proceed converts.
TEST_F(XmlConvertProgram, SettingsThatCannotBeWrittenAreSaidOnceAndTheConversionRuns)
{
    makeHorses(data_ / "HORSES.DBF");
    std::ofstream(settingsFolder_ / "plain") << "a file where the folder should be";
    win::userFolders().applicationData = settingsFolder_ / "plain" / "velm";
    MAINDIALOG dialog;
    test::BoxRecorder boxes;
    gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "HORSES.DBF")));
    click(dialog, "PBINPUT");
    EXPECT_EQ(dialog.controlText("SLEINPUTFILE"), "HORSES.DBF");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Warning");
    EXPECT_EQ(boxes.boxes[0].text, "The settings cannot be written to " +
                                       programPath(settingsFolder_ / "plain" / "velm" / "XmlConvert.ini") +
                                       ": the file already exists.\n"
                                       "Your choices will not be kept for the next start.");

    chooseKind(dialog, "DBF -> XML");
    click(dialog, "OKBUTTON");
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(fs::exists(data_ / "HORSES.XML"));
    EXPECT_EQ(dialog.statusText(), "Processing record 3 of 3");
    EXPECT_TRUE(dialog.control("OKBUTTON")->isEnabled());

    // The conversion's own outcome is reported as ever: here the failure of a table gone.
    fs::remove(data_ / "HORSES.DBF");
    click(dialog, "OKBUTTON");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Error");
    EXPECT_EQ(dialog.statusText(), "Conversion failed");
}

// The kind combo box shows each kind uncut.
TEST_F(XmlConvertProgram, TheKindComboShowsEveryKindWhole)
{
    MAINDIALOG dialog;
    dialog.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* combo = dialog.control<QComboBox>("COMBOCONVTYPE");
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)), field.width())
            << gui::fromQt(combo->itemText(i));
    // It still ends before the buttons.
    EXPECT_LT(combo->geometry().right(), dialog.control("OKBUTTON")->geometry().left());
}

// The window opens in its first input field, the kind (the three path fields only show what
// "..." chose), and Tab goes through its controls in reading order (see
// support/focus_chain.h). The progress dialog is not walked: it shows one line of text and
// has no control.
TEST_F(XmlConvertProgram, TheWindowOpensInTheKindAndTabsInReadingOrder)
{
    MAINDIALOG dialog;
    test::expectFocusChain(dialog, "COMBOCONVTYPE");
}

// The standard dialogs speak the converter's language as well: the open dialog that "..."
// shows (its title, filter, labels and buttons) and the question before a table is
// replaced, both the real dialogs.
TEST_F(XmlConvertProgram, ItsStandardDialogsAndButtonsAreEnglish)
{
    makeHorses(data_ / "HORSES.DBF");
    MAINDIALOG dialog;
    std::map<std::string, std::string> seen;
    test::whenModal([&](QWidget* modal) {
        auto* open = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(open, nullptr);
        seen["title"] = open->windowTitle().toStdString();
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* label = open->findChild<QLabel*>(name))
                seen[name] = label->text().toStdString();
        if (auto* types = open->findChild<QComboBox*>("fileTypeCombo"))
            seen["filter"] = types->currentText().toStdString();
        auto* buttons = open->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* button : buttons->buttons())
            seen[buttons->standardButton(button) == QDialogButtonBox::Cancel ? "cancel" : "accept"] =
                button->text().toStdString();
        open->selectFile(gui::toQt(programPath(data_ / "HORSES.DBF")));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    click(dialog, "PBINPUT");
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"title", "Open"},
                                                        {"lookInLabel", "Look in:"},
                                                        {"fileNameLabel", "File &name:"},
                                                        {"fileTypeLabel", "Files of type:"},
                                                        {"filter", "dBase tables (*.dbf)"},
                                                        {"accept", "&Open"},
                                                        {"cancel", "Cancel"}}));
    ASSERT_EQ(dialog.controlText("SLEINPUTFILE"), "HORSES.DBF");

    {
        test::BoxRecorder none;
        chooseKind(dialog, "DBF -> XML");
        click(dialog, "OKBUTTON");
        chooseKind(dialog, "XML -> DBF");
        click(dialog, "OKBUTTON");
        ASSERT_TRUE(none.boxes.empty()) << none.boxes[0].text;
    }
    // Again: the table read before is there, and the real box asks.
    std::vector<std::string> buttons;
    test::whenModal([&](QWidget* modal) {
        auto* question = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(question, nullptr);
        for (QAbstractButton* button : question->buttons())
            buttons.push_back(button->text().toStdString());
        for (QAbstractButton* button : question->buttons())
            if (question->buttonRole(button) == QMessageBox::NoRole)
                button->click();
    });
    click(dialog, "OKBUTTON");
    EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_EQ(dialog.statusText(), std::string(exchange::kConversionStoppedText));
}

// Every message of the converter is English from end to end: the reason of a table that is
// not there, of a document that is not well-formed and of a folder that refuses the
// document is said in the converter's language, not in the data layer's or Qt's.
TEST_F(XmlConvertProgram, EveryMessageIsInOneLanguage)
{
    makeTable(data_ / "RIDERS.DBF", {{"NAME", 'C', 10, 0}}, {});
    std::ofstream(data_ / "RIDERS.XML", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<ZODedoVuz>\r\n    <Table Name=\"RIDERS\">\r\n"
           "        <Field Name=\"NAME\" type=\"string\"  len=\"10\" minOccurs=\"0\" />\r\n    </Table>\r\n"
           "    <RIDERS>\r\n        <NAME>Anna</NOME>\r\n    </RIDERS>\r\n</ZODedoVuz>\r\n";
    fs::create_directories(data_ / "BLOCKED.XML.tmp");
    makeTable(data_ / "BLOCKED.DBF", {{"NAME", 'C', 10, 0}}, {});
    const struct {
        const char* table;
        const char* kind;
        std::string message;
    } cases[] = {
        {"NOPE.DBF", "DBF -> XML",
         "The table " + programPath(data_ / "NOPE.DBF") +
             " cannot be opened: it is not there.\nChoose the input table with \"...\"."},
        {"RIDERS.DBF", "XML -> DBF",
         programPath(data_ / "RIDERS.XML") + ", line 7: the document is not well-formed XML (column 25)."},
        {"BLOCKED.DBF", "DBF -> XML",
         "The file " + programPath(data_ / "BLOCKED.XML") + " cannot be created: the name is a folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        MAINDIALOG dialog;
        {
            gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / c.table)));
            click(dialog, "PBINPUT");
        }
        chooseKind(dialog, c.kind);
        test::BoxRecorder boxes;
        click(dialog, "OKBUTTON");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
    }
}

TEST_F(XmlConvertProgram, ARefusedDocumentIsNamedInABoxAndLeavesNoTable)
{
    makeTable(data_ / "RIDERS.DBF", {{"NAME", 'C', 10, 0}}, {});
    std::ofstream(data_ / "RIDERS.XML", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<ZODedoVuz>\r\n    <Table Name=\"RIDERS\">\r\n"
           "        <Field Name=\"NAME\" type=\"string\"  len=\"10\" minOccurs=\"0\" />\r\n    </Table>\r\n"
           "    <RIDERS>\r\n        <NAME>Anna</NAME\r\n";
    const auto filesBefore = filesIn(data_.path());
    MAINDIALOG dialog;
    {
        gui::ScopedStandardDialogHooks hooks(openAnswering(programPath(data_ / "RIDERS.DBF")));
        click(dialog, "PBINPUT");
    }
    chooseKind(dialog, "XML -> DBF");
    test::BoxRecorder boxes;
    click(dialog, "OKBUTTON");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    // The file is named as the system names it, without a Windows separator.
    EXPECT_NE(boxes.boxes[0].text.find(programPath(data_ / "RIDERS.XML") + ", line 8"), std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_EQ(filesIn(data_.path()), filesBefore);
    EXPECT_TRUE(dialog.control("OKBUTTON")->isEnabled());
    // The status line no longer shows the step that failed.
    EXPECT_EQ(dialog.statusText(), "Conversion failed");
}

// The schema file the command line writes for the tables ONE and TWO.
void expectSchemaOfTwoTables(const fs::path& schema)
{
    const std::string xsd = slurp(schema);
    const auto count = [&xsd](std::string_view part) {
        int n = 0;
        for (auto at = xsd.find(part); at != std::string::npos; at = xsd.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(xsd.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<xs:schema "
                        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"",
                        0),
              0u);
    EXPECT_EQ(count("<?xml"), 1);
    EXPECT_EQ(count("</xs:schema>"), 1);
    EXPECT_NE(xsd.find("<xs:element name=\"ONE\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n"),
              std::string::npos);
    EXPECT_NE(xsd.find("<xs:element name=\"TWO\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n"),
              std::string::npos);
    EXPECT_NE(xsd.find("<xs:element name=\"B\" type=\"xs:decimal\" minOccurs=\"0\" />\r\n"), std::string::npos);
    EXPECT_NE(xsd.find("<xs:element name=\"D\" type=\"dbfDate\" minOccurs=\"0\" />\r\n"), std::string::npos);
    EXPECT_EQ(xsd.find("\n "), std::string::npos);
    EXPECT_EQ(xsd.substr(xsd.size() - 14), "</xs:schema>\r\n");
}

TEST_F(XmlConvertProgram, TheSchemaFormWritesOneFileOverTablesOfSeveralFolders)
{
    fs::create_directories(data_ / "other");
    makeTable(data_ / "ONE.DBF", {{"A", 'C', 3, 0}, {"B", 'N', 6, 2}}, {});
    makeTable(data_ / "other" / "TWO.DBF", {{"D", 'D', 8, 0}, {"L", 'L', 1, 0}}, {});
    const std::vector<std::string> tables{(data_ / "ONE.DBF").string(),
                                          (data_ / "other" / "TWO.DBF").string()};

    std::ostringstream err;
    test::BoxRecorder boxes;
    // A schema file that cannot take its name (a folder of that name is in the way).
    fs::create_directories(data_ / "other" / "BOTH.XSD");
    EXPECT_EQ(runXmlConvert({"--xsd", (data_ / "other" / "BOTH.XSD").string(), tables[0], tables[1]}, err),
              1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("BOTH.XSD"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(filesIn(data_ / "other"), (std::set<std::string>{"BOTH.XSD", "TWO.DBF"}));
    fs::remove(data_ / "other" / "BOTH.XSD");

    ASSERT_EQ(runXmlConvert({"--xsd", (data_ / "other" / "BOTH.XSD").string(), tables[0], tables[1]}, err), 0)
        << err.str();
    expectSchemaOfTwoTables(data_ / "other" / "BOTH.XSD");

    // A missing table stops the run with its name in a box, and no schema file is left.
    boxes.boxes.clear();
    EXPECT_EQ(runXmlConvert(
                  {"--xsd", (data_ / "GONE.XSD").string(), tables[0], (data_ / "NONE.DBF").string()}, err),
              1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("NONE.DBF"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(filesIn(data_.path()), (std::set<std::string>{"ONE.DBF", "other"}));

    err.str("");
    EXPECT_EQ(runXmlConvert({"--xsd", (data_ / "X.XSD").string()}, err), 2);
    EXPECT_EQ(err.str(), kUsage);
}

// The progress dialog's single conversions, each run while it is shown; it ends after each.
TEST_F(XmlConvertProgram, TheProgressDialogRunsOneConversionAndEnds)
{
    makeHorses(data_ / "HORSES.DBF");
    const std::string folder = programPath(data_.path()) + "\\";
    const struct {
        const char* kind;
        const char* fileName;
        const char* made;  // the file the conversion makes, or nothing
    } runs[] = {{"1", "HORSES.XML", "HORSES.XML"},
                {"2", "HORSES.XML", "HORSxx.DBF"},
                {"3", "HORSES.XSD", "HORSES.XSD"},
                {"4", "OTHER.XML", nullptr}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.kind);
        exchange::MAKEXMLINOUT dialog;
        test::BoxRecorder boxes;
        rt::Status done;
        gui::postCommand(&dialog, [&] {
            done = dialog.PROCESSXML(run.kind, folder, "HORSES.DBF", run.fileName, "PFERDE");
        });
        dialog.showModal();
        EXPECT_FALSE(dialog.isVisible());
        if (run.made == nullptr) {
            EXPECT_FALSE(done);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, "Sorry, unsupported function");
            EXPECT_FALSE(fs::exists(data_ / run.fileName));
            continue;
        }
        EXPECT_TRUE(done) << done.error();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_TRUE(fs::exists(data_ / run.made));
    }
    EXPECT_NE(slurp(data_ / "HORSES.XSD").find("<xs:element name=\"PFERDE\" minOccurs=\"0\" maxOccurs=\"unbounded\">"),
              std::string::npos);
}

TEST_F(XmlConvertProgram, TheBuiltProgramWritesTheSchemaFile)
{
    const char* bin = std::getenv("VELM_TEST_BIN");
    if (bin == nullptr)
        GTEST_SKIP() << "VELM_TEST_BIN is not set";
    makeTable(data_ / "ONE.DBF", {{"A", 'C', 3, 0}, {"B", 'N', 6, 2}}, {});
    makeTable(data_ / "TWO.DBF", {{"D", 'D', 8, 0}, {"L", 'L', 1, 0}}, {});
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString(settingsFolder_.path().string()));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(data_.path().string()));
    program.start(QString::fromStdString((fs::path(bin) / "VelmXmlConvert").string()),
                  {"--xsd", "BOTH.XSD", "ONE.DBF", "TWO.DBF"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    expectSchemaOfTwoTables(data_ / "BOTH.XSD");
}

}  // namespace
}  // namespace velm::xmlconvert
