/*
 * Runs the import of one exchange file from the opened file to the written tables. The constructor
 * opens the file, READDATA picks the path by mode under a wait dialog, and both paths load the
 * whole text through readFileText before parsing it. The event path parses, checks, asks the owner
 * about the number and only then writes; each step returns its failure at once. CLOSE gives up the
 * file object, so reading has to come before it.
 */
#include "exchange/xml_parser.h"

#include "exchange/event_file_import.h"
#include "exchange/imported_letters.h"
#include "exchange/report_reader.h"

namespace velm::exchange {
namespace {

const char* const kTooLargeText =
    "Die Datei ist gr\xF6\xDF"
    "er als 50 MB und wird nicht eingelesen.";

// Shows the host's wait dialog while it lives.
class WaitDialog {
public:
    WaitDialog(ExchangeHost& host, std::string_view text) : host_(host) { host_.beginWait(text); }
    ~WaitDialog() { host_.endWait(); }
    WaitDialog(const WaitDialog&) = delete;
    WaitDialog& operator=(const WaitDialog&) = delete;

    void step()
    {
        host_.stepWait();
        host_.processPendingEvents();
    }

private:
    ExchangeHost& host_;
};

// The import tables, closed on every path.
class ImportTables {
public:
    // The tables are opened here, but a failure to open them is only recorded; the caller must
    // look at tables.failure before using them.
    explicit ImportTables(ExchangeHost& host) : tables(host.OPENDBINTERFACE()) {}
    ~ImportTables() { tables.CLOSEALL(); }
    ImportTables(const ImportTables&) = delete;
    ImportTables& operator=(const ImportTables&) = delete;

    data::DBINTERFACE tables;
};

}  // namespace

XMLPARSER::XMLPARSER(const std::filesystem::path& file, ExchangeHost& host, NumberCheck acceptNumber)
    : host_(host), acceptNumber_(std::move(acceptNumber)), OFILE(std::make_unique<FILEOBJECT>(file)),
      CFILE(file)
{
    OFILE->OPEN(FILEOBJECT::kReadMode);
}

rt::Status XMLPARSER::READDATA(int mode)
{
    // Lives until READDATA returns, so the wait ends on failures too.
    WaitDialog wait(host_, kOpeningFileText);
    if (mode == 2)
        return VELMREADHEADER();
    if (mode == 1)
        return readEntryFile();
    return rt::fail(rt::ErrorKind::Invalid, "");
}

rt::Result<std::string> XMLPARSER::readFileText()
{
    // A file that is not open counts as an empty text, not as an error, and is left to the parsers
    // to judge.
    if (!OFILE || OFILE->FILEHANDLE() != FILEOBJECT::Handle::Open)
        return std::string();
    const std::uint64_t size = OFILE->GOBOTTOM();
    host_.processPendingEvents();
    // Tested before READSTR asks for the memory; a file of exactly 52,428,800 bytes is still
    // accepted.
    if (size > kMaxFileBytes)
        return rt::fail(rt::ErrorKind::Invalid, kTooLargeText);
    OFILE->GOTOP();
    std::string text = OFILE->READSTR(static_cast<std::size_t>(size));
    if (OFILE->ERROR())
        return rt::fail(rt::ErrorKind::IO, OFILE->ERRSTRING());
    return text;
}

rt::Status XMLPARSER::VELMREADHEADER()
{
    // Fresh scratch tables first: a refused file leaves them empty, not with the last import.
    ImportTables import(host_);
    if (!import.tables.failure.empty())
        return rt::fail(rt::ErrorKind::IO, import.tables.failure);
    auto text = readFileText();
    if (!text)
        return text.failure();
    ImportedLetters letters;
    auto report = parseEventReport(*text, &letters);
    if (!report)
        return report.failure();
    auto plan = checkEventFile(*report);
    if (!plan)
        return plan.failure();
    // Set before the owner is asked, so CSNUMMER holds the number even when it is refused or the
    // writing fails.
    CSNUMMER = plan->number;
    // Without a check function every number is accepted. The message stays empty because the owner
    // has already told the user.
    if (acceptNumber_ && !acceptNumber_(CSNUMMER))
        return rt::fail(rt::ErrorKind::InUse, "");
    // The tables are closed before the result is looked at, and so before the box is shown; the
    // destructor's CLOSEALL then runs a second time.
    auto skipped = writeEventFile(*report, *plan, import.tables, letters);
    import.tables.CLOSEALL();
    if (!skipped)
        return skipped.failure();
    // What was not taken, and the letters stored as their plain letters, in one box.
    std::string list;
    if (!skipped->empty()) {
        list = std::string(kSkippedIntro);
        for (const std::string& line : *skipped)
            list += "\n" + line;
    }
    if (!letters.empty())
        list += (list.empty() ? "" : "\n\n") + letters.closingText();
    if (!list.empty())
        host_.INFOBOX(list, kSkippedCaption);
    return {};
}

std::string XMLPARSER::READENTRY(std::string_view key, std::string_view text)
{
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t open = text.find('"', at);
    if (open == std::string_view::npos)
        return {};
    // For the key "name=" in <A name="Bo">, the quotation marks are at 8 and 11, so 11 - 8 - 1 = 2
    // characters are taken: "Bo".
    const std::size_t close = text.find('"', open + 1);
    return std::string(
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

rt::Status XMLPARSER::readEntryFile()
{
    if (!entryUi_)
        return rt::fail(rt::ErrorKind::Invalid, std::string(kEntryFileFailedText));
    auto text = readFileText();
    if (!text)
        return text.failure();
    auto outcome = importEntryFile(*text, CFILE.filename().string(), host_, *entryUi_);
    if (!outcome)
        return outcome.failure();
    // Replaced only on success; after a failed read it still holds the earlier outcome.
    entryOutcome = *outcome;
    return {};
}

void XMLPARSER::CLOSE()
{
    // A second call finds no file object and does nothing.
    if (OFILE)
        OFILE->CLOSE();
    OFILE.reset();
}

}  // namespace velm::exchange
