#pragma once
// Which report template prints a certificate (GETURKUNDENAME) or a blank certificate form
// (GETURKUNDENAME2) for an exam: by the exam's mark-sequence identifier and, where it has
// none, by the badge type. The result is the template's base name without ".rpt", or ""
// when no rule applies.

#include <string>
#include <string_view>

namespace velm::exams {

// `sequenceId`: the exam's mark-sequence identifier as stored (surrounding blanks are
// ignored); `badgeValue`: the participant's badge identifier read as a number;
// `licenceCertificate`: a driving-licence confirmation ("FA 5 KFS A") is being printed.
std::string GETURKUNDENAME(std::string_view sequenceId, double badgeValue, bool licenceCertificate);
std::string GETURKUNDENAME2(std::string_view sequenceId, double badgeValue);

}  // namespace velm::exams
