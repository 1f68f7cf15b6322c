#pragma once
// The converter's two dialogs. MAINDIALOG "Velm XML Converter" is the converter's own
// window: the user picks a dBase table with "...", chooses the kind of conversion and
// starts it with Proceed; the choices persist in "XmlConvert.ini". MAKEXMLINOUT is a small
// progress dialog whose operations run one conversion, or build one schema file over
// several tables, while it is shown, and then end it.
//
// Both show the engine's progress texts and report every failure of a conversion in a
// message box naming the file or field; the texts are English.

#include <memory>
#include <string>
#include <string_view>

#include "exchange/xml_convert.h"
#include "platform/gui/resource_dialog.h"
#include "platform/runtime/result.h"

class QStatusBar;

namespace velm::exchange {

// The conversion kinds of the combo box: value and text shown.
struct ConversionKind {
    std::string_view value;
    std::string_view text;
};
inline constexpr ConversionKind kConversionKinds[] = {
    {"1", "DBF -> XML"}, {"2", "XML -> DBF"}, {"3", "DBF -> MYSQL"}, {"4", "MYSQL -> DBF"}};

inline constexpr std::string_view kUnsupportedText = "Sorry, unsupported function";
inline constexpr std::string_view kErrorCaption = "Error";
// The box shown once when the settings file cannot be written; the dialog works on.
inline constexpr std::string_view kWarningCaption = "Warning";
inline constexpr std::string_view kChoicesNotKeptText = "Your choices will not be kept for the next start.";
// The status line after a conversion that failed or that the user stopped, in place of
// the last progress text.
inline constexpr std::string_view kConversionFailedText = "Conversion failed";
inline constexpr std::string_view kConversionStoppedText = "Conversion cancelled";
// Proceed before a table is chosen: what to do instead.
inline constexpr std::string_view kInformationCaption = "Information";
// Added to the message of a conversion whose input file is not there.
inline constexpr std::string_view kChooseAnotherTableText = "Choose the input table with \"...\".";
inline constexpr std::string_view kWriteDocumentFirstText =
    "Write the document first with \"DBF -> XML\", or choose another table with \"...\".";
inline constexpr std::string_view kChooseTableFirstText =
    "No table is chosen yet.\nChoose the input table with \"...\" first, then press Proceed.";

class MAINDIALOG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit MAINDIALOG(QWidget* owner = nullptr);
    ~MAINDIALOG() override;

    // Fills the combo box and presets the edits and the kind from the settings. A kind the
    // settings do not hold (a first start, or a value that names no kind) shows the first,
    // "DBF -> XML"; a table named without its document gets the document named after it.
    void POSTINIT();
    // "...": chooses the input table.
    void PBINPUT() { GETFILENAME(1); }
    // Kind 1 shows only "*.dbf" files; a chosen file fills the three edits and is stored
    // in the settings at once, a cancelled choice changes nothing.
    void GETFILENAME(int kind);
    // The file edits show what the chosen kind reads and writes: the table and its
    // document, or for "XML -> DBF" the document and the table read back from it.
    // Proceed: runs the chosen conversion with the controls disabled meanwhile. Before a
    // table is chosen it says so and puts the focus on "..."; after an unsupported kind the
    // focus is on the kind. An input file that is not there is named with the way to one
    // (the focus on "..." or, for a document not yet written, on the kind).
    void OKBUTTON();
    // Close: ends the dialog with 1.
    void CANCELBUTTON() { endDialog(1); }
    void UPDATESTATUSBAR(const std::string& text);

    // The kind chosen in the combo box ("1" to "4"; empty when none is chosen).
    std::string conversionKind() const;
    std::string statusText() const;

    VELM_METHODS_FROM_TABLE()

protected:
    // Escape does not end the dialog while a conversion runs.
    void done(int result) override;

private:
    static const gui::MethodTable<MAINDIALOG>& methods();
    void enableControls(bool enabled);
    void showFiles();
    // Whether the three file fields name a table (and so its document).
    bool tableChosen() const;
    // The table or the kind changed: the last conversion's progress no longer applies.
    void choiceChanged();
    // Stores one choice in the settings. The first one that cannot be stored is said in a
    // box (the choices will not be kept); the dialog goes on without them.
    void keepSetting(std::string_view key, std::string_view value);

    QStatusBar* statusBar_ = nullptr;
    bool converting_ = false;
    bool settingsWarned_ = false;
    std::string chosenFile_;  // the last chosen file, as the program names it
    std::string tableFile_;     // the chosen table's file name ("HORSES.DBF")
    std::string documentFile_;  // its document's file name ("HORSES.XML")
    std::string readBackFile_;  // the table the document was read back into last, if any
};

class MAKEXMLINOUT : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit MAKEXMLINOUT(QWidget* owner = nullptr);
    ~MAKEXMLINOUT() override;

    // One conversion of kind "1" (table to document), "2" (document to table) or "3"
    // (schema file of one table), then the dialog ends.
    rt::Status PROCESSXML(std::string_view kind, std::string_view path, std::string_view sourceFile,
                          std::string_view fileName, std::string_view dataSetName);
    // A schema file over several tables: the header (kind "3" only), one block per table,
    // then the footer; PROCESSXSDSTOP ends the dialog. After a failure the later steps do
    // nothing and the schema file is not left behind.
    rt::Status PROCESSXSDSTART(std::string_view kind, std::string_view path, std::string_view sourceFile,
                               std::string_view fileName, std::string_view dataSetName);
    rt::Status PROCESSXSDAPPEND(std::string_view path, std::string_view sourceFile,
                                std::string_view dataSetName);
    rt::Status PROCESSXSDSTOP();
    void UPDATESTATUSBAR(const std::string& text);
    // Ends the dialog; an unfinished schema file is dropped.
    void ABBRUCH();

    std::string statusText() const;

private:
    std::unique_ptr<XMLBASE> makeEngine(std::string_view kind, std::string_view path,
                                        std::string_view sourceFile, std::string_view fileName);
    rt::Status reported(rt::Status status);

    std::unique_ptr<XMLBASE> OXMLNEU;
    bool failed_ = false;
    bool declined_ = false;  // the user kept an existing table
};

}  // namespace velm::exchange
