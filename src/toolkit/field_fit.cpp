/*
 * Refuses a text that a character field would cut, and names the width that field stores.
 */
#include "toolkit/field_fit.h"

#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"

namespace velm::toolkit {

std::string tooLongForFieldText(std::string_view text, int width)
{
    // The literal is split after \xF6 because the following c is a hex digit and would be read
    // into the escape.
    return "Der Eintrag \"" + std::string(text) + "\" ist zu lang: gespeichert werden h\xF6" "chstens " +
           std::to_string(width) + " Zeichen. Bitte k\xFCrzen Sie ihn.";
}

bool fitsField(const dbs::DataServer& server, std::string_view field, std::string_view text)
{
    const int position = server.FIELDPOS(field);
    // Position 0 means there is no such field and so no width to check; the text passes.
    if (position == 0)
        return true;
    const dbs::FieldInfo info = server.fieldInfo(position);
    const std::string kept = rt::RTrim(text);
    if (info.type != 'C' || static_cast<int>(kept.size()) <= info.length)
        return true;
    (void)STOPBOX(tooLongForFieldText(kept, info.length));
    return false;
}

}  // namespace velm::toolkit
