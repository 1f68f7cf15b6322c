// The judges' marks per movement of a dressage starter (RESULTNORMMARKS3/5,
// RESULTKUERMARKS3/5 and the four-collective-marks sheets): the marks of each judge from the
// marks table, the sum of all marks, the judges' penalties and the freestyle sums that the
// program lines read right afterwards.

#include "exchange/result_export.h"

#include "data/tournament/competition_key.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <vector>

namespace velm::exchange {
namespace {

std::string withComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

bool GENXML::seekMarks(char slot)
{
    dbs::DbServer* marks = tables_.marks;
    if (!marks)
        return false;
    dbs::DbServer& starters = tables_.starters;
    const std::string division = field(starters, "ABTEILUNG");
    const std::string rest = std::string(1, slot);
    // Marks another program stored under "5 " or head number "12  " belong to the starter of
    // "05" and "0012" as well.
    for (const std::string& competition : data::tournament::competitionNumberForms(field(starters, "PRNUM")))
        if (data::tournament::seekKeyNumberForms(*marks, competition + division, field(starters, "KOPFNR"), 4, rest))
            return true;
    return false;
}

void GENXML::marksSheet(bool five, bool freestyle, bool fourCollectiveMarks, bool writeLines)
{
    State& s = *s_;
    const std::span<const JudgeSlot> judgeSlotsOfSheet = judgeSlots(five);
    // Start values of the judges' figures. Read only for the starter's sums (no marks block
    // is written), the penalty texts stay as the dressage lines began them.
    s.NPOINTS = {};
    for (JudgeFigures& judge : s.judges)
        judge.technical = judge.artistic = {};
    if (writeLines && !freestyle) {
        for (JudgeFigures& judge : s.judges)
            judge.penaltyPoints = "0";
    } else if (writeLines) {
        for (const JudgeSlot& slot : judgeSlotsOfSheet) {
            s.judge(slot.letter).penaltyPoints.clear();
            if (five)
                s.judge(slot.letter).penaltyPercentage = "0";
        }
    }
    if (!fourCollectiveMarks && writeLines) {
        dbs::DbServer* sheets = tables_.testSheets;
        const bool newScheme = sheets && !sheets->eof() && trimmed(*sheets, "FEI") == "P";
        s.LARTISTIMARKNEW = newScheme;
        s.NCOLLMARKMAX = newScheme ? 4 : 1;
    }
    dbs::DbServer* sheets = tables_.testSheets;
    const bool onSheet = sheets && !sheets->eof();
    const int count = onSheet ? static_cast<int>(number(*sheets, "ANZLEK")) : 0;
    const int technicalCount = onSheet ? static_cast<int>(number(*sheets, "ENDEA")) : 0;
    // Read only for the starter's sums, the marks of a test that was not found are not read.
    if (!writeLines && count <= 0)
        return;
    if (!fourCollectiveMarks && s.LAUFGABENOTOK)
        return;
    if (count <= 0) {
        dbs::DbServer& pr1 = tables_.pr1;
        sink_.stopBox("Diese Aufgabe wurde nicht gefunden!\r\n" + field(pr1, "PRNR") + "  -  " +
                          trimmed(pr1, "AUFGABE") + "\r\n" +
                          (onSheet ? trimmed(*sheets, "AUFGABE") : std::string()),
                      {});
        if (!fourCollectiveMarks)
            s.LAUFGABENOTOK = true;  // once per competition
        return;
    }

    // The marks of each judge found, in slot order.
    dbs::DbServer* marks = tables_.marks;
    struct JudgeMarks {
        std::string position;
        std::vector<std::string> marks;
    };
    std::vector<JudgeMarks> lists;
    int number = 0;
    for (const JudgeSlot& slot : judgeSlotsOfSheet) {
        ++number;
        JudgeMarks& list = lists.emplace_back();
        list.position = GETJUDGEPOSNEW(number, field(tables_.pr1, ("SPK" + std::to_string(number)).c_str()));
        if (!seekMarks(slot.letter))
            continue;
        JudgeFigures& judge = s.judge(slot.letter);
        for (int k = 1; k <= count; ++k) {
            const std::string mark = dbs::asText(marks->FIELDGET(k + 3));
            list.marks.push_back(mark);
            const rt::Decimal value = figure(mark);
            s.NPOINTS += value;
            if (freestyle)
                (k <= technicalCount ? judge.technical : judge.artistic) += value;
        }
        const std::string points = field(*marks, "NOTE49");
        const rt::Decimal penalty = figure(points);
        if (freestyle && penalty.sign() > 0) {
            s.NPOINTS -= penalty;
            judge.artistic -= penalty;
        }
        if (!writeLines)
            continue;
        if (freestyle) {
            judge.penaltyPoints = penalty.sign() > 0 ? points : "0";
        } else if (!penalty.isZero()) {
            const std::string text = penalty.abs().toString();
            judge.penaltyPoints = fourCollectiveMarks ? withComma(text) : text;
        }
        if (!freestyle || five) {
            const std::string text = figure(field(*marks, "NOTE50")).abs().toString();
            judge.penaltyPercentage = fourCollectiveMarks ? withComma(text) : text;
        }
    }
    const std::size_t lead = five ? 1 : 0;  // the judge at H
    if (!writeLines || lists[lead].marks.empty())
        return;

    auto numbered = [&](const char* element, int shown, int mark) {
        add(std::string("<") + element + " Number=\"" + std::to_string(shown) + "\">");
        add("<Marks>");
        for (const JudgeMarks& list : lists)
            if (!list.marks.empty())
                add("<Mark Position=" + xmlValue(list.position) +
                    " Total=" + xmlValue(list.marks[static_cast<std::size_t>(mark - 1)]) + "/>");
        add("</Marks>");
        add(std::string("</") + element + ">");
    };
    if (!freestyle) {
        const int collective = fourCollectiveMarks ? 4 : (five ? 1 : s.NCOLLMARKMAX);
        add("<TestDetails>");
        add("<Exercises>");
        for (int i = 1; i <= count - collective; ++i)
            numbered("Exercise", i, i);
        add("</Exercises>");
        add("<CollectiveMarks>");
        for (int j = 1; j <= collective; ++j)
            if (count - collective + j >= 1)
                numbered("CollectiveMark", j, count - collective + j);
        add("</CollectiveMarks>");
        add("</TestDetails>");
        return;
    }
    add("<FreestyleTestDetails>");
    add("<TechnicalMarks>");
    const int technical = std::min(technicalCount, count);
    for (int j = 1; j <= technical; ++j)
        numbered("TechnicalMark", j, j);
    add("</TechnicalMarks>");
    add("<ArtisticMarks>");
    for (int k = technical + 1; k <= count; ++k)
        numbered("ArtisticMark", s.LARTISTIMARKNEW ? k - technical : k, k);
    add("</ArtisticMarks>");
    add("</FreestyleTestDetails>");
}

}  // namespace velm::exchange
