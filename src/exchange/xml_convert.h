#pragma once
// XMLBASE: the table-to-XML converter. It writes one dBase table as the converter's XML
// document (root "ZODedoVuz": the table's field list, then one element per record) and as
// an XML Schema file over one or more tables, and reads such a document back into a new
// ANSI table "<first four letters of the table name>xx.DBF" beside it.
//
// The engine shows nothing: failures come back as rt::Status with a text naming the file
// or field, progress texts go to the owner's status callback, and the question whether an
// existing target may be replaced goes to a callback as well. Text inside is the
// program's Windows-1252; the files are UTF-8 with CR LF line ends.
//
// Nothing half-written is ever left: the document, the schema file and the new table are
// written under temporary names and take their own name only when complete.

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

// A folder text ending in exactly one backslash (blanks around it dropped; empty -> "\").
std::string ADDBACKSLASH(std::string_view folder);

// A table's name in the document and the schema file: its file name in upper case with
// every ".DBF" removed.
std::string dataSetNameOf(std::string_view fileName);

// The file name of the table a document is read back into, for the table name the document
// holds: its first four letters and "xx.DBF" ("HORSES" -> "HORSxx.DBF"); empty when those
// are no letters, digits or "_".
std::string readBackTableName(std::string_view tableName);

// A failure in the converter's own language: `what` ("The table X cannot be opened") and
// the cause's reason in English, so that no message mixes two languages; the cause's kind
// and system error are kept.
rt::Error failedBecause(const rt::Error& cause, const std::string& what);

// The code page of the table's text, as the document's <Table> names it (CodePage="...");
// a document without it holds an ANSI table.
inline constexpr std::string_view kAnsiCodePage = "1252";
inline constexpr std::string_view kOemCodePage = "850";
inline constexpr std::string_view kOem437CodePage = "437";
// The schema file's type of a date value: eight digits YYYYMMDD.
inline constexpr std::string_view kDateType = "dbfDate";

// One field of the converter's field list: name, type letter, length, decimals.
struct XmlField {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// The stored text of a number field (right-aligned, its decimals filled) for a value of a
// document, or none when the field's type cannot hold it: one rule for the document written
// and the document read.
std::optional<std::string> storedNumber(const std::string& value, const XmlField& field);

class XMLBASE {
public:
    using StatusSink = std::function<void(const std::string&)>;
    // Asked before an existing table is replaced by one read from a document.
    using ReplaceQuestion = std::function<bool(const std::filesystem::path&)>;

    // Path, source table file name and document file name; each is trimmed of trailing
    // blanks and taken only when something remains.
    XMLBASE(std::string_view path, std::string_view sourceFile, std::string_view fileName);
    ~XMLBASE();
    XMLBASE(const XMLBASE&) = delete;
    XMLBASE& operator=(const XMLBASE&) = delete;

    void FILEPATH(std::string_view path) { filePath_ = ADDBACKSLASH(path); }
    const std::string& FILEPATH() const { return filePath_; }
    void SOURCEPATH(std::string_view path) { sourcePath_ = ADDBACKSLASH(path); }
    const std::string& FILENAME() const { return fileName_; }
    void FILENAME(std::string_view name) { fileName_ = std::string(name); }
    std::string FULLPATH() const { return filePath_ + fileName_; }
    std::string SOURCEFILE() const { return filePath_ + sourceFile_; }
    // The two files as the user's system names them, for messages.
    std::string shownTarget() const;
    std::string shownSource() const;

    // Progress texts ("Processing record n of m", "Loading Data", ...), at most every 50 ms.
    void OOWNER(StatusSink sink) { status_ = std::move(sink); }
    // Runs pending window messages; called with the status text.
    void setYield(std::function<void()> yield) { yield_ = std::move(yield); }
    void setReplaceQuestion(ReplaceQuestion question) { replace_ = std::move(question); }

    // Memo values are written only while true ("DBF -> XML" sets it).
    bool LMEMO = false;
    std::string CCONVTYPE;
    std::string CDATASETNAME;
    const std::vector<XmlField>& AFIELDLIST() const { return fields_; }

    // Switches to another source table (path and file name, each taken when not blank).
    void MAKEDBPATHNEU(std::string_view path, std::string_view sourceFile);

    // ---- writer --------------------------------------------------------------------
    // Opens SOURCEFILE shared and read-only and takes its field list and data-set name.
    rt::Status OPENDBF();
    // Writes the whole document to FULLPATH.
    rt::Status CREATEPAGE();
    // The schema file at FULLPATH: header, one block per table, footer.
    rt::Status OPENPAGEXSD();
    rt::Status WRITESCHEMAXSD();
    rt::Status CLOSEPAGEXSD();
    // Closes the server over the source table.
    void CLOSE();

    // The source table's code page as the document names it.
    std::string_view codePageText() const;

    static std::string XMLFIELDTYPE(const XmlField& field);
    static std::string XMLFIELDTYPEXSD(const XmlField& field);

    // ---- reader --------------------------------------------------------------------
    // Reads the document at FULLPATH into a new table in FILEPATH. The document is
    // checked whole before anything is created.
    rt::Status READPAGE();
    // The table READPAGE writes for a table name (empty when the name gives no safe one).
    std::filesystem::path targetTableFor(std::string_view tableName) const;

private:
    struct Output;
    rt::Status openOutput();
    rt::Status writeLine(std::string_view programText, int step = -1);
    // The same for a line already in UTF-8, as the document holds it.
    rt::Status writeUtf8Line(std::string_view utf8, int step = -1);
    // A text field's value (program text) as UTF-8 with the characters of the table's own
    // code page.
    std::string tableTextAsUtf8(std::string_view programText) const;
    rt::Status finishOutput();
    void dropOutput();
    void report(const std::string& text, bool force = false);
    // A field's text in the document, or why the files could not give it.
    rt::Result<std::string> fieldValue(int position, const XmlField& field) const;

    std::string filePath_;
    std::string sourcePath_;
    std::string fileName_;
    std::string sourceFile_;
    std::vector<XmlField> fields_;
    rt::CodePage page_ = rt::CodePage::Windows1252;  // the code page of the table's text
    std::unique_ptr<dbs::DbServer> server_;
    std::unique_ptr<Output> output_;
    unsigned indent_ = 0;
    StatusSink status_;
    std::function<void()> yield_;
    ReplaceQuestion replace_;
    std::chrono::steady_clock::time_point lastReport_{};
};

}  // namespace velm::exchange
