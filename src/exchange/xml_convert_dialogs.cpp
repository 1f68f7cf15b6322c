// The converter's main dialog and its progress dialog.
#include "exchange/xml_convert_dialogs.h"

#include <QComboBox>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "exchange/xml_convert_settings.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/gui/message_box.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"

namespace velm::exchange {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

// Style of the path and file edits: they are created disabled, so the user cannot type into them
// and their texts change only through setControlText. OKBUTTON can therefore read the folder back
// from SLEINPUTPATH as it was put there.
constexpr std::uint32_t kPathEdit = style::Disabled;

// clang-format off
const gui::ControlSpec kMainDialogControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "OKBUTTON", .caption = "Proceed", .x = 192, .y = 48,
     .width = 40, .height = 14},
    {.id = 101, .kind = ControlKind::PushButton, .name = "CANCELBUTTON", .caption = "Close", .x = 232, .y = 48,
     .width = 40, .height = 14},
    {.id = 102, .kind = ControlKind::FixedText, .name = "FIXEDTEXT1", .caption = "Input Path", .x = 8, .y = 3,
     .width = 40, .height = 11},
    {.id = 103, .kind = ControlKind::FixedText, .name = "FIXEDTEXT2", .caption = "Output File", .x = 8, .y = 34,
     .width = 40, .height = 10},
    {.id = 104, .kind = ControlKind::Edit, .name = "SLEINPUTPATH", .x = 50, .y = 3, .width = 206, .height = 12,
     .style = kPathEdit},
    {.id = 105, .kind = ControlKind::Edit, .name = "SLEOUTPUT", .x = 50, .y = 33, .width = 106, .height = 12,
     .style = kPathEdit},
    {.id = 106, .kind = ControlKind::PushButton, .name = "PBINPUT", .caption = "...", .x = 258, .y = 3,
     .width = 14, .height = 12},
    {.id = 107, .kind = ControlKind::Edit, .name = "SLEINPUTFILE", .x = 50, .y = 18, .width = 106, .height = 12,
     .style = kPathEdit},
    {.id = 108, .kind = ControlKind::FixedText, .name = "FIXEDTEXT3", .caption = "Input File", .x = 8, .y = 19,
     .width = 40, .height = 10},
    {.id = 109, .kind = ControlKind::FixedText, .name = "FIXEDTEXT4", .caption = "Conversion", .x = 8, .y = 50,
     .width = 40, .height = 10},
    {.id = 110, .kind = ControlKind::ComboBox, .name = "COMBOCONVTYPE", .x = 50, .y = 49, .width = 66,
     .height = 74, .style = style::DropDownList},
};
// clang-format on

const gui::DialogSpec kMainDialogForm{.name = "MainDialog",
                                      .caption = "Velm XML Converter",
                                      .width = 275,
                                      .height = 82,
                                      .font = gui::kShellDlgFont,
                                      .style = dialog_style::Centred | dialog_style::NoCloseBox,
                                      .controls = kMainDialogControls};

// The status text is light on the black surface: a text colour of value 7 (as good as
// black) would not be seen there.
// clang-format off
const gui::ControlSpec kMakeXmlInOutControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "STATUSTXT", .caption = "---", .x = 16, .y = 55,
     .width = 238, .height = 12, .font = {"Arial", 8, false, false}, .textColour = gui::Rgb{192, 192, 192},
     .background = gui::Rgb{0, 0, 0}},
};
// clang-format on

const gui::DialogSpec kMakeXmlInOutForm{.name = "MakeXmlInOut",
                                        .caption = "Dialog Caption",
                                        .width = 263,
                                        .height = 77,
                                        .font = gui::kShellDlgFont,
                                        .style = dialog_style::NoTitle | dialog_style::Centred,
                                        .background = gui::Rgb{0, 0, 0},
                                        .controls = kMakeXmlInOutControls};


std::string setting(std::string_view key)
{
    return GETINISTRING(kXmlConvertSection, key, kXmlConvertSettings);
}

// The input folder as the edit shows it (native, ending in "/") and as the settings keep it.
std::string shownFolder(const std::string& folder)
{
    // An empty folder must stay empty: ADDBACKSLASH would turn it into a lone backslash, and
    // tableChosen() would then take the path as chosen.
    return folder.empty() ? folder : rt::FileSpec(ADDBACKSLASH(folder)).shownPath();
}

void unsupported(QWidget* owner)
{
    gui::showMessageBox({owner, std::string(kErrorCaption), std::string(kUnsupportedText)});
}

// Call it only with a failed status, because the error text of the status is the message body.
void showFailure(QWidget* owner, const rt::Status& status)
{
    gui::showMessageBox({owner, std::string(kErrorCaption), status.error(), gui::MsgIcon::Stop});
}

// An existing table is replaced only after a Yes.
bool askReplace(QWidget* owner, const std::filesystem::path& table)
{
    const std::string text =
        "The table " + rt::FileSpec(table).fullPath() + " already exists.\nDo you want to replace it?";
    // Each answer other than Yes counts as a refusal, and the existing table stays.
    return gui::showMessageBox({owner, "Question", text, gui::MsgIcon::Question, gui::MsgButtons::YesNo,
                                2}) == gui::MsgAnswer::Yes;
}

// Gives the engine the dialog as its owner: progress texts, the event pump, the question.
// `declined` learns whether the user kept an existing table, which is no failure to report.
template <class Dialog>
void attach(XMLBASE& engine, Dialog& dialog, bool& declined)
{
    // The callbacks below keep references to the dialog and to `declined`, so both must still
    // exist whenever the engine calls back. The flag is reset here so that a refusal from an
    // earlier run does not hide a new failure.
    declined = false;
    engine.OOWNER([&dialog](const std::string& text) { dialog.UPDATESTATUSBAR(text); });
    // Pending events are handled in the middle of a conversion, so clicks and key presses can
    // arrive while the engine is working. MAINDIALOG guards against this with enableControls() and
    // done().
    engine.setYield(gui::processPendingEvents);
    engine.setReplaceQuestion([&dialog, &declined](const std::filesystem::path& table) {
        // The answer is stored inverted: Yes gives declined = false and returns true, so the table
        // is replaced; No gives declined = true and returns false. The engine's failed status
        // alone does not tell a refusal from an error, so callers look at the flag before showing
        // a message.
        declined = !askReplace(&dialog, table);
        return !declined;
    });
}

// Kind "1": the table as a document, memo texts included; kind "2": the document as a new
// table.
rt::Status convertTableOrDocument(XMLBASE& engine, std::string_view kind)
{
    // Reading needs no OPENDBF, since the source is the document and the table is created from it.
    // Any kind other than "2" falls through to writing a document, so callers must sort out
    // unsupported kinds first.
    if (kind == "2")
        return engine.READPAGE();
    engine.LMEMO = true;
    // CREATEPAGE works from the field list that OPENDBF takes, so it must not run after a failed
    // opening. The table is not closed here on either path; the caller does that with CLOSE().
    if (auto opened = engine.OPENDBF(); !opened)
        return opened;
    return engine.CREATEPAGE();
}

}  // namespace

// ---- MAINDIALOG --------------------------------------------------------------------

MAINDIALOG::MAINDIALOG(QWidget* owner) : ResourceDialog(kMainDialogForm, owner, gui::DialogMode::Modal)
{
    // POSTINIT looks controls up by name, so it can run only once the base class has been
    // constructed from the form.
    POSTINIT();
}

MAINDIALOG::~MAINDIALOG() = default;

const gui::MethodTable<MAINDIALOG>& MAINDIALOG::methods()
{
    // Maps control names to their handlers and is built once, on the first call. The names must
    // match those in kMainDialogControls; the combo box is missing here because POSTINIT connects
    // it itself.
    static const gui::MethodTable<MAINDIALOG> table{{"OKBUTTON", &MAINDIALOG::OKBUTTON},
                                                    {"CANCELBUTTON", &MAINDIALOG::CANCELBUTTON},
                                                    {"PBINPUT", &MAINDIALOG::PBINPUT}};
    return table;
}

void MAINDIALOG::POSTINIT()
{
    auto* combo = control<QComboBox>("COMBOCONVTYPE");
    // Each item carries its kind value as item data, which is what conversionKind() returns and
    // what the stored "ConvType" is compared with, so the visible text can change freely.
    for (const auto& kind : kConversionKinds)
        gui::addComboItem(combo, kind.text, gui::toQt(kind.value));
    gui::widenToItems(combo);
    setControlText("SLEINPUTPATH", shownFolder(setting("SourcePath")));
    tableFile_ = setting("SourceFile");
    documentFile_ = setting("TargetFile");
    // With a stored table but no stored document, the document takes the table's name:
    // "HORSES.DBF" gives "HORSES.XML".
    if (documentFile_.empty() && !tableFile_.empty())
        documentFile_ = rt::FileSpec(tableFile_).fileName() + ".XML";
    // Proceed always has a kind to run: the stored one, else the first.
    combo->setCurrentIndex(std::max(0, combo->findData(gui::toQt(setting("ConvType")))));
    // Must follow the selection of the kind, because the kind decides which file is shown as input
    // and which as output.
    showFiles();
    // Connected only after the stored kind has been selected: choiceChanged() uses statusBar_,
    // which is created just below, so an earlier signal would reach it too soon.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { choiceChanged(); });

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    const int barHeight = statusBar_->sizeHint().height();
    // The bar is placed at the old bottom edge before the dialog grows by the same amount. With a
    // height of 200 and a bar of 20, the bar sits at y = 200 and the dialog becomes 220 high.
    statusBar_->setGeometry(0, height(), width(), barHeight);
    setFixedSize(width(), height() + barHeight);
    statusBar_->show();
}

std::string MAINDIALOG::conversionKind() const
{
    // Without a selection the kind is empty, which OKBUTTON handles like any other unsupported
    // kind.
    const auto* combo = control<QComboBox>("COMBOCONVTYPE");
    return combo->currentIndex() < 0 ? std::string() : gui::fromQt(combo->currentData().toString());
}

std::string MAINDIALOG::statusText() const
{
    return gui::fromQt(statusBar_->currentMessage());
}

void MAINDIALOG::UPDATESTATUSBAR(const std::string& text)
{
    statusBar_->showMessage(gui::toQt(text));
    // Paints at once instead of waiting for the event loop, which does not get its turn by itself
    // while a conversion is running.
    statusBar_->repaint();
}

void MAINDIALOG::GETFILENAME(int kind)
{
    gui::FileDialogRequest request;
    request.owner = this;
    request.caption = "Open";
    if (kind == 1)
        request.filters = {{"dBase tables", "*.dbf"}};
    const gui::FileDialogAnswer answer = gui::openFileDialog(request);
    // A cancelled choice leaves the shown files and the stored settings as they were.
    if (!answer.accepted || answer.path.empty())
        return;
    chosenFile_ = answer.path;
    const rt::FileSpec chosen(answer.path);
    // The folder is held in two forms: with a closing backslash for the settings, and through
    // shownFolder() for the edit.
    const std::string folder = ADDBACKSLASH(chosen.drive() + chosen.path());
    setControlText("SLEINPUTPATH", shownFolder(folder));
    tableFile_ = chosen.fileName() + chosen.extension();
    documentFile_ = chosen.fileName() + ".XML";
    // Both file names must be set before this call, because showFiles() reads them. It also drops
    // the name of a table read back earlier, which belonged to the previous choice.
    choiceChanged();
    keepSetting("SourcePath", folder);
    keepSetting("TargetFile", documentFile_);
    keepSetting("SourceFile", tableFile_);
}

// Kind "2" swaps the roles: the document becomes the input and a table the output. Until a
// conversion has run, the output name is worked out from the chosen table: "HORSES.DBF" gives the
// data-set name "HORSES" and so "HORSxx.DBF".
void MAINDIALOG::showFiles()
{
    if (conversionKind() == "2") {
        // The table is named after the table name the document holds, which is the name of
        // the table it was written from; a conversion shows the one it wrote.
        const std::string readBack =
            readBackFile_.empty() ? readBackTableName(dataSetNameOf(tableFile_)) : readBackFile_;
        setControlText("SLEINPUTFILE", documentFile_);
        setControlText("SLEOUTPUT", documentFile_.empty() ? std::string() : readBack);
    } else {
        setControlText("SLEINPUTFILE", tableFile_);
        setControlText("SLEOUTPUT", documentFile_);
    }
}

// The table name is required for kind "2" as well, although only the document is read then.
bool MAINDIALOG::tableChosen() const
{
    return !controlText("SLEINPUTPATH").empty() && !tableFile_.empty() && !documentFile_.empty();
}

void MAINDIALOG::choiceChanged()
{
    // Cleared before showFiles(), which would otherwise prefer the old name to the one worked out
    // from the current table.
    readBackFile_.clear();
    showFiles();
    statusBar_->clearMessage();
}

void MAINDIALOG::keepSetting(std::string_view key, std::string_view value)
{
    const rt::Status written = storeSetting(kXmlConvertSection, key, kXmlConvertSettings, value);
    // A setting that cannot be stored does not stop the work. The user is warned at the first
    // failure, and settingsWarned_ silences the later ones, so choosing one file does not bring up
    // three boxes.
    if (written || settingsWarned_)
        return;
    settingsWarned_ = true;
    gui::showMessageBox({this, std::string(kWarningCaption),
                         written.error() + "\n" + std::string(kChoicesNotKeptText), gui::MsgIcon::Warning});
}

void MAINDIALOG::done(int result)
{
    // A request to close is ignored during a conversion, because the engine still calls back into
    // this dialog. Disabling the Close button alone would not stop a request that comes from the
    // keyboard.
    if (!converting_)
        ResourceDialog::done(result);
}

void MAINDIALOG::enableControls(bool enabled)
{
    // Set together with the controls so that done() and the buttons agree. Without the lock, a
    // click delivered by the event pump could start a second conversion inside the first.
    converting_ = !enabled;
    for (const char* name : {"OKBUTTON", "CANCELBUTTON", "PBINPUT", "COMBOCONVTYPE"})
        control(name)->setEnabled(enabled);
}

void MAINDIALOG::OKBUTTON()
{
    const std::string kind = conversionKind();
    const bool supported = kind == "1" || kind == "2";
    // An unsupported kind skips this check, so the user learns that the kind is not available
    // instead of being sent to choose a table first.
    if (supported && !tableChosen()) {
        gui::showMessageBox({this, std::string(kInformationCaption), std::string(kChooseTableFirstText),
                             gui::MsgIcon::Information});
        gui::focusControl(control("PBINPUT"));
        return;
    }
    enableControls(false);
    keepSetting("ConvType", kind);
    XMLBASE engine(controlText("SLEINPUTPATH"), tableFile_, documentFile_);
    bool declined = false;
    attach(engine, *this, declined);
    engine.CCONVTYPE = kind;
    // Where the keyboard goes once the controls are back: the control that leads on.
    const char* next = "OKBUTTON";
    if (supported) {
        if (auto done = convertTableOrDocument(engine, kind); !done) {
            UPDATESTATUSBAR(std::string(declined ? kConversionStoppedText : kConversionFailedText));
            // The file the kind reads is not there: the message says how to get one.
            const bool inputMissing = !rt::FileSpec(kind == "2" ? engine.FULLPATH() : engine.SOURCEFILE()).exists();
            // After a refusal only the status bar tells the outcome. Otherwise a missing input
            // file gets a new NotFound error, made of the engine's text and a hint on the next
            // line, while other failures are shown unchanged.
            if (!declined)
                showFailure(this, inputMissing ? rt::fail(rt::ErrorKind::NotFound,
                                                          done.error() + "\n" +
                                                              std::string(kind == "2" ? kWriteDocumentFirstText
                                                                                      : kChooseAnotherTableText))
                                               : done);
            // A missing document leads to the combo box, where the kind that writes one can be
            // picked; a missing table leads to the button that chooses another.
            if (inputMissing)
                next = kind == "2" ? "COMBOCONVTYPE" : "PBINPUT";
        } else if (kind == "2") {
            // The document itself decides the table name, so after a successful reading the name
            // it held replaces the one guessed from the chosen table.
            readBackFile_ = readBackTableName(engine.CDATASETNAME);
            showFiles();
        }
    } else {
        unsupported(this);
        next = "COMBOCONVTYPE";
    }
    // Reached on success, failure and unsupported kinds alike, so the source table does not stay
    // open.
    engine.CLOSE();
    // The controls are enabled before the focus is set, since a disabled control cannot take it.
    enableControls(true);
    gui::focusControl(control(next));
}

// ---- MAKEXMLINOUT ------------------------------------------------------------------

MAKEXMLINOUT::MAKEXMLINOUT(QWidget* owner) : ResourceDialog(kMakeXmlInOutForm, owner, gui::DialogMode::Modal)
{
    setCaption("Dialog Caption");
}

MAKEXMLINOUT::~MAKEXMLINOUT() = default;

std::string MAKEXMLINOUT::statusText() const
{
    return controlText("STATUSTXT");
}

void MAKEXMLINOUT::UPDATESTATUSBAR(const std::string& text)
{
    setControlText("STATUSTXT", text);
}

void MAKEXMLINOUT::ABBRUCH()
{
    // The engine goes first, because its callbacks refer to this dialog. Later PROCESSXSDAPPEND or
    // PROCESSXSDSTOP calls then find no engine and report that the schema file was not started.
    OXMLNEU.reset();
    endDialog(0);
}

std::unique_ptr<XMLBASE> MAKEXMLINOUT::makeEngine(std::string_view kind, std::string_view path,
                                                  std::string_view sourceFile, std::string_view fileName)
{
    auto engine = std::make_unique<XMLBASE>(path, sourceFile, fileName);
    // The engine keeps references to this dialog and to declined_, so it must not outlive the
    // dialog. Attaching also clears declined_ for the new run.
    attach(*engine, *this, declined_);
    engine->CCONVTYPE = std::string(kind);
    return engine;
}

// Passes the status through unchanged, so calls can be wrapped in a return. A failure sets
// failed_, which blocks the remaining schema steps, and is shown unless the user declined to
// replace a table.
rt::Status MAKEXMLINOUT::reported(rt::Status status)
{
    if (!status) {
        failed_ = true;
        if (!declined_)
            showFailure(this, status);
    }
    return status;
}

// Runs a whole conversion in one call with an engine of its own and ends the dialog whatever the
// outcome. `dataSetName` matters only for kind "3".
rt::Status MAKEXMLINOUT::PROCESSXML(std::string_view kind, std::string_view path, std::string_view sourceFile,
                                    std::string_view fileName, std::string_view dataSetName)
{
    gui::processPendingEvents();
    auto engine = makeEngine(kind, path, sourceFile, fileName);
    rt::Status done;
    if (kind == "1" || kind == "2") {
        done = convertTableOrDocument(*engine, kind);
    } else if (kind == "3") {
        done = engine->OPENDBF();
        // Set after OPENDBF, which takes a data-set name from the table itself and would overwrite
        // one given earlier.
        engine->CDATASETNAME = std::string(dataSetName);
        // Header, table block and footer follow in this order, each only if the step before it
        // succeeded, so `done` ends up holding the first failure.
        if (done)
            done = engine->OPENPAGEXSD();
        if (done)
            done = engine->WRITESCHEMAXSD();
        if (done)
            done = engine->CLOSEPAGEXSD();
    } else {
        unsupported(this);
        done = rt::fail(rt::ErrorKind::Invalid, std::string(kUnsupportedText));
    }
    // An unsupported kind has already shown its own message; passing it to reported() would bring
    // up a second one.
    if (kind == "1" || kind == "2" || kind == "3")
        done = reported(done);
    engine->CLOSE();
    ABBRUCH();
    return done;
}

// Begins a schema file over several tables: this call, then PROCESSXSDAPPEND for each table, then
// PROCESSXSDSTOP. Only the header is written here, so the table named here also needs its own
// append call to get a block.
rt::Status MAKEXMLINOUT::PROCESSXSDSTART(std::string_view kind, std::string_view path,
                                         std::string_view sourceFile, std::string_view fileName,
                                         std::string_view dataSetName)
{
    gui::processPendingEvents();
    // Forgets a failure of an earlier run, which would otherwise block the appends of this one.
    failed_ = false;
    OXMLNEU = makeEngine(kind, path, sourceFile, fileName);
    if (kind != "3") {
        unsupported(this);
        failed_ = true;
        OXMLNEU->CLOSE();
        return rt::fail(rt::ErrorKind::Invalid, std::string(kUnsupportedText));
    }
    // The table is sought from the schema file's folder: a folder that is not there is named
    // as such, not the table as missing.
    std::error_code error;
    // The overload with an error code does not throw; a folder that cannot be examined counts as
    // not there.
    if (!std::filesystem::is_directory(rt::toNativePath(path), error)) {
        failed_ = true;
        OXMLNEU->CLOSE();
        return reported(rt::fail(rt::ErrorKind::NotFound, "The folder " + std::string(path) +
                                                              " for the schema file does not exist; nothing was "
                                                              "written. Create the folder or name another one."));
    }
    rt::Status done = OXMLNEU->OPENDBF();
    OXMLNEU->CDATASETNAME = std::string(dataSetName);
    if (done)
        done = OXMLNEU->OPENPAGEXSD();
    // Closes only the source table. The engine stays in OXMLNEU, because the appends go on writing
    // to the schema file it has begun.
    OXMLNEU->CLOSE();
    return reported(done);
}

rt::Status MAKEXMLINOUT::PROCESSXSDAPPEND(std::string_view path, std::string_view sourceFile,
                                          std::string_view dataSetName)
{
    gui::processPendingEvents();
    // No message box here: a failure that set failed_ has already been shown, so the remaining
    // tables of a run fail quietly through the returned status.
    if (failed_ || !OXMLNEU)
        return rt::fail(rt::ErrorKind::Invalid, "The schema file was not started.");
    // The same engine moves on to the next table; a blank path or file name leaves the previous
    // one in force.
    OXMLNEU->MAKEDBPATHNEU(path, sourceFile);
    rt::Status done = OXMLNEU->OPENDBF();
    // As in the other schema steps, the caller's name must come after OPENDBF to replace the one
    // taken from the table.
    OXMLNEU->CDATASETNAME = std::string(dataSetName);
    if (done)
        done = OXMLNEU->WRITESCHEMAXSD();
    OXMLNEU->CLOSE();
    return reported(done);
}

rt::Status MAKEXMLINOUT::PROCESSXSDSTOP()
{
    gui::processPendingEvents();
    // This result stands when the run failed or was never started; the footer is then not written.
    rt::Status done = rt::fail(rt::ErrorKind::Invalid, "The schema file was not started.");
    if (!failed_ && OXMLNEU) {
        done = reported(OXMLNEU->CLOSEPAGEXSD());
        OXMLNEU->CLOSE();
    }
    // Ends the dialog in every case and releases the engine, so a new schema file has to begin
    // with PROCESSXSDSTART.
    ABBRUCH();
    return done;
}

}  // namespace velm::exchange
