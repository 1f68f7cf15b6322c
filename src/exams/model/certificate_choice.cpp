#include "exams/model/certificate_choice.h"

#include "platform/runtime/strings.h"

#include <array>

namespace velm::exams {

namespace {

// How an identifier is compared with a rule's values.
enum class Match {
    Exact,       // same characters, same case
    UpperCase,   // the identifier in upper case equals the value
    BeginsWith,  // the identifier begins with the value
};

struct Rule {
    std::array<std::string_view, 5> values;  // unused slots stay empty
    Match certificateMatch;
    Match blankFormMatch;
    std::string_view certificate;
    std::string_view blankForm;
    bool licenceVariant = false;  // badge 225 with a licence confirmation: "FS5KFSA"
};

// Tried in this order; the first rule whose value matches gives the template. "K" and
// "L" of the upper-case row can only be reached by "k" and "l": the exact row before it
// takes the upper-case letters.
constexpr Rule kRules[] = {
    {{"B"}, Match::Exact, Match::Exact, "ABZ2", "ABZ2-1", true},
    {{"I", "J", "K", "L"}, Match::Exact, Match::Exact, "ABZ2M", "ABZ2M-1"},
    {{"M"}, Match::Exact, Match::Exact, "ABZ3", "ABZ3-1"},
    {{"G", "H", "O"}, Match::Exact, Match::Exact, "ABZ3M", "ABZ3M-1"},
    {{"N", "WAR' 4", "WAR' 2", "K", "L"}, Match::UpperCase, Match::UpperCase, "ABZ4", "ABZ4-1"},
    {{"A"}, Match::Exact, Match::Exact, "ABZ4M", "ABZ4M-1"},
    {{"WAR' 3"}, Match::UpperCase, Match::UpperCase, "ABZ5", "ABZ5-1"},
    {{"NU"}, Match::Exact, Match::Exact, "ABZ6", "ABZ6-1"},
    {{"C", "D"}, Match::Exact, Match::Exact, "ABZ7", "ABZ7-1"},
    {{"E", "F"}, Match::Exact, Match::Exact, "ABZ8", "ABZ8-1"},
    {{"B19"}, Match::Exact, Match::Exact, "ABZ2", "ABZ2-1", true},
    {{"A19"}, Match::Exact, Match::Exact, "ABZ4M", "ABZ4M-1"},
    {{"G19", "H19", "O19"}, Match::Exact, Match::Exact, "ABZ3M", "ABZ3M-1"},
    {{"I19", "J19", "K19", "L19"}, Match::Exact, Match::Exact, "ABZ2M", "ABZ2M-1"},
    {{"V19"}, Match::Exact, Match::Exact, "ABZ6", "ABZ6-1"},
    {{"C19"}, Match::Exact, Match::Exact, "ABZ7", "ABZ7-1"},
    {{"D19"}, Match::BeginsWith, Match::Exact, "ABZ8", "ABZ8-1"},
    {{"E19", "F19"}, Match::BeginsWith, Match::Exact, "ABZ9", "ABZ9-1"},
    // The example mark sequences a fresh data folder gets (no federation identifier):
    // their badges print on the general certificate, so that each can be tried out.
    {{"BASIS", "BAND"}, Match::Exact, Match::Exact, "BEST", "BEST-1"},
};

// Without an identifier the badge type decides.
struct BadgeTemplate {
    double badgeValue;
    std::string_view certificate;  // "" where the badge has no certificate of its own
    std::string_view blankForm;    // "" where the badge has no blank form of its own
};
constexpr BadgeTemplate kByBadge[] = {
    {226, "KFSA", "KFSA-1"},
    {227, "KFSB", "KFSB-1"},
    {231, "BESTPFU", ""},
    {232, "BESTPFR", ""},
};
constexpr std::string_view kDefaultCertificate = "BEST";
constexpr std::string_view kDefaultBlankForm = "BEST-1";
constexpr double kLicenceBadge = 225;
constexpr std::string_view kLicenceCertificate = "FS5KFSA";

bool matches(Match how, const std::string& code, std::string_view value)
{
    switch (how) {
    case Match::Exact: return code == value;
    case Match::UpperCase: return rt::Upper(code) == value;
    case Match::BeginsWith: return code.starts_with(value);
    }
    return false;
}

const Rule* firstRule(const std::string& code, bool certificate)
{
    for (const Rule& rule : kRules) {
        const Match how = certificate ? rule.certificateMatch : rule.blankFormMatch;
        for (std::string_view value : rule.values) {
            if (!value.empty() && matches(how, code, value))
                return &rule;
        }
    }
    return nullptr;
}

std::string_view byBadge(double badgeValue, bool certificate)
{
    for (const BadgeTemplate& entry : kByBadge) {
        if (entry.badgeValue != badgeValue)
            continue;
        const std::string_view name = certificate ? entry.certificate : entry.blankForm;
        if (!name.empty())
            return name;
    }
    return certificate ? kDefaultCertificate : kDefaultBlankForm;
}

}  // namespace

std::string GETURKUNDENAME(std::string_view sequenceId, double badgeValue, bool licenceCertificate)
{
    const std::string code = rt::AllTrim(sequenceId);
    if (code.empty())
        return std::string(byBadge(badgeValue, true));
    const Rule* rule = firstRule(code, true);
    if (!rule)
        return {};
    if (rule->licenceVariant && badgeValue == kLicenceBadge && licenceCertificate)
        return std::string(kLicenceCertificate);
    return std::string(rule->certificate);
}

std::string GETURKUNDENAME2(std::string_view sequenceId, double badgeValue)
{
    const std::string code = rt::AllTrim(sequenceId);
    if (code.empty())
        return std::string(byBadge(badgeValue, false));
    const Rule* rule = firstRule(code, false);
    return rule ? std::string(rule->blankForm) : std::string();
}

}  // namespace velm::exams
