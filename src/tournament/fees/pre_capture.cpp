#include "tournament/fees/pre_capture.h"

#include "data/tournament/tournament_table.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::fees {

bool isPreCaptureDataSet(std::string_view eventNumber)
{
    const auto key = data::tournament::competitionEventKey(eventNumber);
    const std::string number = key ? *key : std::string(eventNumber);
    return rt::Val(rt::LTrim(number)) == 0 && number != "000000000";
}

}  // namespace velm::tournament::fees
