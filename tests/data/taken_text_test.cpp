// A form's text taken from a stored row: saved unchanged it keeps the letters that row's table
// holds, or the save is refused in words that tell the user to retype it; a text the user
// typed is checked as typed text.

#include "data/taken_text.h"

#include "platform/runtime/held_text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velm::data {
namespace {

class TakenTextTest : public test::IsolatedFolders {};

struct FormCase {
    const char* name;
    std::uint32_t taken;  // the record of the 852 table the form took the name from
    // What the form holds at the save; empty: the name as taken.
    const char* typed;
    const char* stored;  // the bytes the 850 table then holds; none: the save is refused
};

TEST_F(TakenTextTest, ATakenTextIsSavedWithItsLettersOrRefusedInTheWordsOfASave)
{
    const FormCase cases[] = {
        {"taken with a letter 850 lacks", 1, "", nullptr},
        {"taken with letters 850 holds alike", 2, "", "Krak\xA2w"},
        {"taken, then retyped in plain letters", 1, "Lodz", "Lodz"},
    };
    const auto sourceFile = dataFolder() / "FROM.DBF";
    const auto targetFile = dataFolder() / "INTO.DBF";
    // "Łódź" and "Kraków" as a program that marks its table with code page 852 stores them.
    test::makeMarkedTable(sourceFile, 0x64, {"\x9D\xA2\x64\xAB", "Krak\xA2w"});
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::makeMarkedTable(targetFile, 0x02, {});
        dbs::DbServer source(dbs::OpenSpec{sourceFile, true, false});
        ASSERT_TRUE(source.GOTO(c.taken));
        const dbs::SourcedText taken = dbs::sourcedText(source, "NAME");
        const std::string text = *c.typed ? std::string(c.typed) : taken.text;
        {
            dbs::DbServer target(dbs::OpenSpec{targetFile, false, false});
            ASSERT_TRUE(target.APPEND()) << target.STATUS();
            const bool written = putFormText(target, target.FIELDPOS("NAME"), text, taken);
            if (c.stored) {
                ASSERT_TRUE(written) << target.STATUS();
                ASSERT_TRUE(target.COMMIT()) << target.STATUS();
            } else {
                ASSERT_FALSE(written);
                const std::string refusal = rt::shownUtf8(target.STATUS(), rt::heldTexts(target.statusError()));
                EXPECT_EQ(refusal.rfind("Das Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141) aus Feld NAME von "
                                        "Datensatz 1 der Tabelle \"FROM.DBF\" kann nicht in Feld NAME der Tabelle "
                                        "\"INTO.DBF\" gespeichert werden",
                                        0),
                          0u)
                    << refusal;
                EXPECT_NE(refusal.find("\r\nBitte \xC3\xA4ndern Sie den Text in der Tabelle \"FROM.DBF\" (etwa "
                                       "\xE2\x80\x9EL\xE2\x80\x9C statt dieses Zeichens), \xC3\xBC" "bernehmen Sie ihn "
                                       "neu und speichern Sie noch einmal. Es wurde nichts gespeichert."),
                          std::string::npos)
                    << refusal;
                EXPECT_EQ(refusal.find("kopiert"), std::string::npos) << refusal;
                EXPECT_EQ(rt::RTrim(dbs::asText(target.FIELDGET("NAME"))), "");
            }
        }
        const std::string file = test::tableFileBytes(targetFile);
        if (c.stored) {
            EXPECT_NE(file.find(c.stored), std::string::npos);
        }
        EXPECT_EQ(file.find("\x9D\xA2"), std::string::npos);  // never the bytes of "Łó" as 850's "Øó"
    }
}

}  // namespace
}  // namespace velm::data
