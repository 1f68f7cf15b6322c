/*
 * Wraps the current row of a starters table: each reader goes through text(), so blanks, digits
 * and numbers are judged on the same stored text.
 */
#include "tournament/results/starter_fields.h"

#include "data/grade_text.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::results {

std::string StarterFields::text(std::string_view field) const
{
    return dbs::asText(starters_.FIELDGET(field));
}

std::string StarterFields::trimmed(std::string_view field) const
{
    return rt::AllTrim(text(field));
}

double StarterFields::number(std::string_view field) const
{
    // Read as the grades, the lists and the result file read it: "40,10" is 40.1.
    return data::gradeValue(text(field));
}

bool StarterFields::isEmpty(std::string_view field) const
{
    return rt::EmptyText(text(field));
}

bool StarterFields::startsWithDigit(std::string_view field) const
{
    return results::startsWithDigit(text(field));
}

void StarterFields::put(std::string_view field, const std::string& value) const
{
    // While a refusal is waiting to be taken, later ones are dropped, so the earliest cause is
    // reported.
    if (!starters_.FIELDPUT(field, dbs::FieldValue(value)) && refused_)
        refused_ = starters_.failure();
}

rt::Status StarterFields::takeRefusal() const
{
    rt::Status refused = std::move(refused_);
    // A moved-from status has no dependable value; put() needs a success here.
    refused_ = {};
    return refused;
}

}  // namespace velm::tournament::results
