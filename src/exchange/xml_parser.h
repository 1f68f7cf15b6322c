#pragma once
// XMLPARSER: reads one XML file of the exchange, created per file. Mode 2 reads the
// regional federation's event file into the scratch copies of the event and exam tables
// that the host opens (OPENDBINTERFACE); the caller then takes the event number from
// CSNUMMER. Mode 1 reads the international federation's entry file into the active
// tournament event (entry_import.h), asking the user through the EntryImportUi given.
//
// READDATA tells why a read failed, by kind: NotFound with an empty message for a file
// that is no event file (another root, the program's own report, no event); InUse when
// the owner refused the event number (the owner has told the user); Invalid with the
// message to show for a file that is damaged, too large, not UTF-8 or otherwise wrong.

#include "data/dbinterface.h"
#include "exchange/entry_import.h"
#include "exchange/exchange_host.h"
#include "exchange/file_object.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace velm::exchange {

inline constexpr std::string_view kOpeningFileText =
    "\xD6"
    "ffne Datei..";
inline constexpr std::string_view kEntryFileFailedText = "Die Aufl\xF6sung der XML-Datei ist fehlgeschlagen";
// Files above this size are refused before they are read into memory.
inline constexpr std::uint64_t kMaxFileBytes = 50ull * 1024 * 1024;

class XMLPARSER {
public:
    // Asked with the file's event number before anything is written; false refuses it.
    using NumberCheck = std::function<bool(const std::string& number)>;

    // Opens the file for reading; a file that cannot be opened reads as an empty text.
    XMLPARSER(const std::filesystem::path& file, ExchangeHost& host, NumberCheck acceptNumber);

    rt::Status READDATA(int mode = 1);
    // Mode 2: the whole event-file import.
    rt::Status VELMREADHEADER();
    // Closes the file; the reader is not used afterwards.
    void CLOSE();

    // The entry files' attribute lookup: the text between the first two quotation marks
    // at or after the first occurrence of `key` (a plain, case-sensitive search; the key
    // may stand inside a longer name). Empty when the key is missing; without a closing
    // quotation mark the value runs to the end of the text.
    static std::string READENTRY(std::string_view key, std::string_view text);

    // Mode 2: the event number read from the file.
    std::string CSNUMMER;

    // Mode 1 asks its questions and the competition mapping through this; without it mode
    // 1 reads nothing.
    void setEntryImportUi(EntryImportUi* ui) { entryUi_ = ui; }
    // Mode 1: what the last successful read wrote.
    EntryImportOutcome entryOutcome;

private:
    rt::Result<std::string> readFileText();
    rt::Status readEntryFile();

    ExchangeHost& host_;
    NumberCheck acceptNumber_;
    std::unique_ptr<FILEOBJECT> OFILE;
    std::filesystem::path CFILE;
    EntryImportUi* entryUi_ = nullptr;
};

}  // namespace velm::exchange
