#include "exams/model/certificate_choice.h"

#include "data/installation_data.h"
#include "platform/runtime/strings.h"

#include <gtest/gtest.h>

#include <map>

namespace velm::exams {
namespace {

struct TemplateCase {
    const char* sequence;
    double badge;
    bool licence;
    const char* certificate;  // GETURKUNDENAME
    const char* blankForm;    // GETURKUNDENAME2
};

// Every rule in its order, with the neighbours that tell it apart from the next one.
const TemplateCase kCases[] = {
    // 1: no identifier, the badge type decides.
    {"", 226, false, "KFSA", "KFSA-1"},
    {"          ", 227, false, "KFSB", "KFSB-1"},
    {"", 231, false, "BESTPFU", "BEST-1"},
    {"", 232, false, "BESTPFR", "BEST-1"},
    {"", 225, true, "BEST", "BEST-1"},
    {"", 0, false, "BEST", "BEST-1"},
    // 2 and 12: "B" and "B19", the licence confirmation of badge 225.
    {"B", 225, true, "FS5KFSA", "ABZ2-1"},
    {"B", 225, false, "ABZ2", "ABZ2-1"},
    {"B", 226, true, "ABZ2", "ABZ2-1"},
    {"B19", 225, true, "FS5KFSA", "ABZ2-1"},
    {"B19", 100, false, "ABZ2", "ABZ2-1"},
    // 3
    {"I", 0, false, "ABZ2M", "ABZ2M-1"},
    {"J", 0, false, "ABZ2M", "ABZ2M-1"},
    {"K", 0, false, "ABZ2M", "ABZ2M-1"},
    {"L", 0, false, "ABZ2M", "ABZ2M-1"},
    // 4
    {"M", 0, false, "ABZ3", "ABZ3-1"},
    // 5
    {"G", 0, false, "ABZ3M", "ABZ3M-1"},
    {"H", 0, false, "ABZ3M", "ABZ3M-1"},
    {"O", 0, false, "ABZ3M", "ABZ3M-1"},
    // 6: compared in upper case; "k" and "l" reach it, "K" and "L" are taken by 3.
    {"N", 0, false, "ABZ4", "ABZ4-1"},
    {"n", 0, false, "ABZ4", "ABZ4-1"},
    {"war' 4", 0, false, "ABZ4", "ABZ4-1"},
    {"WAR' 2", 0, false, "ABZ4", "ABZ4-1"},
    {"k", 0, false, "ABZ4", "ABZ4-1"},
    {"l", 0, false, "ABZ4", "ABZ4-1"},
    // 7: surrounding blanks do not count, case does.
    {"A", 0, false, "ABZ4M", "ABZ4M-1"},
    {" A ", 0, false, "ABZ4M", "ABZ4M-1"},
    {"a", 0, false, "", ""},
    // 8
    {"War' 3", 0, false, "ABZ5", "ABZ5-1"},
    // 9
    {"NU", 0, false, "ABZ6", "ABZ6-1"},
    {"nu", 0, false, "", ""},
    // 10
    {"C", 0, false, "ABZ7", "ABZ7-1"},
    {"D", 0, false, "ABZ7", "ABZ7-1"},
    // 11
    {"E", 0, false, "ABZ8", "ABZ8-1"},
    {"F", 0, false, "ABZ8", "ABZ8-1"},
    // 13 .. 17
    {"A19", 0, false, "ABZ4M", "ABZ4M-1"},
    {"G19", 0, false, "ABZ3M", "ABZ3M-1"},
    {"H19", 0, false, "ABZ3M", "ABZ3M-1"},
    {"O19", 0, false, "ABZ3M", "ABZ3M-1"},
    {"I19", 0, false, "ABZ2M", "ABZ2M-1"},
    {"J19", 0, false, "ABZ2M", "ABZ2M-1"},
    {"K19", 0, false, "ABZ2M", "ABZ2M-1"},
    {"L19", 0, false, "ABZ2M", "ABZ2M-1"},
    {"V19", 0, false, "ABZ6", "ABZ6-1"},
    {"C19", 0, false, "ABZ7", "ABZ7-1"},
    // 18 and 19: certificates by the beginning, blank forms exactly.
    {"D19", 0, false, "ABZ8", "ABZ8-1"},
    {"D19X", 0, false, "ABZ8", ""},
    {"E19", 0, false, "ABZ9", "ABZ9-1"},
    {"F19", 0, false, "ABZ9", "ABZ9-1"},
    {"F19B", 0, false, "ABZ9", ""},
    // The example mark sequences of a fresh data folder print on the general certificate.
    {"BASIS", 101, false, "BEST", "BEST-1"},
    {"BAND", 193, false, "BEST", "BEST-1"},
    {"basis", 101, false, "", ""},
    // 20: anything else.
    {"E1", 0, false, "", ""},
    {"b19", 225, true, "", ""},
    {"X", 0, false, "", ""},
};

TEST(CertificateChoice, EveryRuleInBothColumns)
{
    for (const TemplateCase& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.sequence + "\" badge " + std::to_string(c.badge));
        EXPECT_EQ(GETURKUNDENAME(c.sequence, c.badge, c.licence), c.certificate);
        EXPECT_EQ(GETURKUNDENAME2(c.sequence, c.badge), c.blankForm);
    }
}

// The example badge types of a fresh data folder print the certificate of their kind: the
// type without a mark sequence the general one, and none of them the confirmation of the
// carriage-driving licence A or B, which belongs to badge types 226 and 227.
TEST(CertificateChoice, ExampleBadgeTypesPrintTheCertificateOfTheirKind)
{
    struct Expected {
        std::string_view shortName;
        std::string_view certificate;
        std::string_view blankForm;
    };
    const Expected kExpected[] = {
        {"BASIS", "BEST", "BEST-1"},  {"RA A", "ABZ4M", "ABZ4M-1"},  {"RA A19", "ABZ4M", "ABZ4M-1"},
        {"RA B19", "ABZ2", "ABZ2-1"}, {"VOLTI E", "ABZ8", "ABZ8-1"}, {"WB 1", "BEST", "BEST-1"},
        {"WB 2", "BEST", "BEST-1"},   {"WB 3", "BEST", "BEST-1"},    {"FS5 KUTSCHE", "ABZ2", "ABZ2-1"},
        {"LONGE", "BEST", "BEST-1"},
    };
    const auto& examples = data::badgeTypeSeedRows();
    ASSERT_EQ(examples.size(), std::size(kExpected));
    for (const data::SeedRow& row : examples) {
        std::map<std::string_view, std::string_view> column(row.begin(), row.end());
        SCOPED_TRACE(std::string(column["KURZ"]));
        const Expected* expected = nullptr;
        for (const Expected& candidate : kExpected)
            if (candidate.shortName == column["KURZ"])
                expected = &candidate;
        ASSERT_NE(expected, nullptr);
        const double badge = rt::Val(column["ID"]);
        EXPECT_EQ(GETURKUNDENAME(column["NOFOL"], badge, false), expected->certificate);
        EXPECT_EQ(GETURKUNDENAME2(column["NOFOL"], badge), expected->blankForm);
    }
}

}  // namespace
}  // namespace velm::exams
