/*
 * Picks one code-page mark from a print's source tables and puts it on the scratch table that
 * gathers their text.
 */
#include "platform/dbserver/print_mark.h"

#include "platform/dbserver/dbserver.h"

namespace velm::dbs {

unsigned char printMarkOf(std::initializer_list<const DbServer*> sources)
{
    for (const DbServer* source : sources)
        if (source && source->isOpen() && source->textPage().marked != 0)
            return source->codePageMark();
    return 0;
}

rt::Status takePrintMark(DbServer& scratch, std::initializer_list<const DbServer*> sources)
{
    const unsigned char mark = printMarkOf(sources);
    // A scratch table that is not open skips the comparison and goes straight to takeCodePageMark.
    if (mark == 0 || (scratch.isOpen() && scratch.codePageMark() == mark))
        return {};
    if (!scratch.takeCodePageMark(mark))
        return scratch.failure();
    return {};
}

}  // namespace velm::dbs
