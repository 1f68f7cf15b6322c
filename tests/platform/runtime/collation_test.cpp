#include "platform/runtime/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velm::rt {
namespace {

// Each row is a list in the order a German reader expects; sorting any shuffle of it must
// give it back.
TEST(Collation, SortsAsAGermanReaderExpects)
{
    const std::vector<std::vector<std::string>> rows = {
        // Umlauts with their base letters, not after Z.
        {"Albers,Ben", "\xC4rmelkanal,\xD6zlem", "Claasen,Dirk", "Oberst,Olaf", "\xD6zt\xFCrk-Beck,Ayse",
         "\xDC" "bel,Udo", "Ulm,Uwe", "Wedekind,Wilma"},
        // An umlaut ranks as its letter: "Ärmel" before "Armin" (e before i).
        {"Arm", "\xC4rmel", "Armin"},
        // ß as ss; the plain letters first where nothing else differs.
        {"Strasse", "Stra\xDF" "e", "Strassen"},
        {"Muller", "M\xFCller", "Mullerin"},
        // Accents of other languages, Æ and Œ.
        {"\xC6sop", "Aeton", "Cafe", "Caf\xE9", "Cafes", "\x8Cuvre", "Ofen"},
        // Case plays no part in the order of different letters.
        {"adler", "Bauer", "cramer", "Dorn"},
        // Signs and digits before letters; a shorter name before a longer one.
        {"1. Reitverein", "Meier", "Meier,Anna", "Meierhof,Bea"},
    };
    for (const auto& expected : rows) {
        std::vector<std::string> sorted(expected.rbegin(), expected.rend());
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::string& a, const std::string& b) { return collate(a, b) < 0; });
        EXPECT_EQ(sorted, expected);
    }
}

TEST(Collation, TextsThatDifferOnlyInCaseRankEqualAndOrderIsAntisymmetric)
{
    EXPECT_EQ(collate("MEIER", "meier"), 0);
    EXPECT_EQ(collate("\xC4rmel", "\xE4RMEL"), 0);
    EXPECT_EQ(collate("", ""), 0);
    EXPECT_LT(collate("", "a"), 0);
    EXPECT_LT(collate("Muller", "M\xFCller"), 0);
    EXPECT_GT(collate("M\xFCller", "Muller"), 0);
}

}  // namespace
}  // namespace velm::rt
