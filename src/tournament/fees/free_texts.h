#pragma once
// The free texts the account-sheet report prints: the text for BG01 (MAHNTXT1), for BG02
// (MAHNTXT2) and an independent one (FREITXT1). They are kept in three places written
// together: the first record of the scratch settings copy (vaa.dbf), the event's record in
// VA.DBF and the first record of VAA.DBF in the data folder; they are read from VAA.DBF.

#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm::data {
class DataHost;
}

namespace velm::tournament::fees {

inline constexpr int kFreeTextLength = 250;
inline constexpr std::string_view kFreeTextLockedText =
    "Der Text konnte nicht gespeichert werden, weil ein Benutzer diesen Eintrag gesperrt hat. Bitte "
    "versuchen Sie es sp\xE4ter noch einmal.";

// The field of text 1, 2 or 3.
std::string_view freeTextField(int number);

// The trimmed text from the first record of VAA.DBF, with the table's page and record as its
// source (so that an editor shows and takes the letters the table holds); empty when there is
// none.
rt::Result<dbs::SourcedText> readFreeText(const data::DataHost& host, int number);

// Writes the text into the three records, each locked first in the order scratch copy, VA
// record, VAA record and released in the reverse order. A record held elsewhere writes
// nothing anywhere (Locked, with the message above). Without a VA record of the event
// nothing is written and nothing said. `readBy` is the page the editor read the text by
// (data::putFormText): VAA.DBF's, where a letter of that page Windows-1252 lacks (the dotless
// i of a code-page-850 table) stands as its stand-in and is stored as that letter in each
// table that holds it so; a table that would hold another letter refuses it, naming the field
// and the letter, and nothing is written anywhere.
rt::Status storeFreeText(const data::DataHost& host, const std::filesystem::path& settingsCopy, int number,
                         std::string_view text, rt::TextPage readBy = rt::CodePage::Windows1252);

}  // namespace velm::tournament::fees
