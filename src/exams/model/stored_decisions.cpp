#include "exams/model/stored_decisions.h"

#include "data/apr.h"
#include "data/table_access.h"
#include "exams/model/stored_grades.h"
#include "platform/runtime/strings.h"

#include <map>

namespace velm::exams {

namespace {

std::string passText(bool passed)
{
    return passed ? "bestanden" : "nicht bestanden";
}

std::string listed(const std::vector<DifferingDecision>& decisions)
{
    std::string text(kDifferingDecisionsIntro);
    for (const DifferingDecision& decision : decisions)
        text += "\r\n" + decisionLine(decision);
    return text;
}

}  // namespace

std::optional<bool> decisionByGradesIfOther(const ExamDefinition& exam, const GradeRecord& row)
{
    const std::optional<bool> passed = readAsWindow(exam, row).passed;
    if (passed && *passed != row.BESTANDEN)
        return passed;
    return std::nullopt;
}

std::string decisionLine(const DifferingDecision& decision)
{
    return "Pr\xFC" "fung " + decision.exam + ": " + decision.name + " (gespeichert: " + passText(decision.stored) +
           ", nach den Noten: " + passText(decision.byGrades) + ")";
}

std::vector<DifferingDecision> differingDecisions(const data::DataHost& host, const DecisionScope& scope)
{
    std::vector<DifferingDecision> found;
    auto opened = data::openForReading<data::APR>(host);
    if (!opened.readable())
        return found;
    data::APR& results = *opened.server;
    std::map<std::string, ExamDefinition> exams;
    const auto examOf = [&](const std::string& number) -> const ExamDefinition& {
        auto known = exams.find(number);
        if (known == exams.end())
            known = exams.emplace(number, readExamDefinition(host, number)).first;
        return known->second;
    };
    const auto look = [&] {
        if (scope.licenceOnly && rt::AllTrim(results.KFSA()) != "1")
            return;
        const std::string exam = rt::AllTrim(results.PRNUM());
        const GradeRecord row = readGradeRecord(results);
        if (const std::optional<bool> byGrades = decisionByGradesIfOther(examOf(exam), row))
            found.push_back({exam, rt::AllTrim(results.NNAME()) + ", " + rt::AllTrim(results.VNAME()),
                             row.BESTANDEN, *byGrades, results.textPage()});
    };
    if (scope.record != 0) {
        if (results.GOTO(scope.record) && !results.eof())
            look();
    } else {
        if (!scope.examNumber.empty()) {
            results.SETORDER(1);
            results.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope.examNumber));
            results.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope.examNumber));
        }
        for (results.GOTOP(); !results.eof(); results.SKIP(1))
            look();
    }
    results.CLOSE();
    return found;
}

rt::HeldTexts heldNames(const std::vector<DifferingDecision>& decisions)
{
    rt::HeldTexts held;
    for (const DifferingDecision& decision : decisions)
        held.push_back({decision.name, decision.page});
    return held;
}

std::string printDecisionsQuestion(const std::vector<DifferingDecision>& decisions)
{
    return listed(decisions) +
           "\r\n\r\nGedruckt wird die gespeicherte Entscheidung. Damit die Entscheidung nach den Noten gilt, "
           "w\xE4hlen Sie den Teilnehmer und speichern Sie ihn.\r\nTrotzdem drucken?";
}

std::string reportDecisionsQuestion(const std::vector<DifferingDecision>& decisions)
{
    return listed(decisions) +
           "\r\n\r\nGemeldet wird die gespeicherte Entscheidung. Damit die Entscheidung nach den Noten gilt, "
           "\xF6" "ffnen Sie die Pr\xFC" "fung, w\xE4hlen Sie den Teilnehmer und speichern Sie ihn.\r\n"
           "Trotzdem ausgeben?";
}

}  // namespace velm::exams
