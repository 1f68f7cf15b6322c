/*
 * Translates between a layout's kind of code page and the run time's page, looks fields up by name
 * and adds up the length of a record. The two translations undo each other for the three pages
 * they name.
 */
#include "platform/dbserver/table_layout.h"

#include "platform/runtime/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace velm::dbs {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return rt::equalsNoCaseAscii(a, b);
}

}  // namespace

rt::CodePage textPageOf(TableCodePage codePage)
{
    switch (codePage) {
    case TableCodePage::Ansi: return rt::CodePage::Windows1252;
    case TableCodePage::Oem437: return rt::CodePage::Oem437;
    case TableCodePage::Oem: break;
    }
    return rt::CodePage::Oem850;
}

TableCodePage tableCodePageOf(rt::CodePage page)
{
    switch (page) {
    case rt::CodePage::Windows1252: return TableCodePage::Ansi;
    case rt::CodePage::Oem437: return TableCodePage::Oem437;
    case rt::CodePage::Oem850: break;
    }
    return TableCodePage::Oem;
}

const FieldDef* TableLayout::field(std::string_view name) const
{
    // The pointer leads into fields, so it is good only until that vector changes.
    for (const auto& f : fields)
        if (sameName(f.name, name))
            return &f;
    return nullptr;
}

int TableLayout::recordLength() const
{
    int length = 1;
    for (const auto& f : fields) {
        // D, L and M count with fixed widths whatever length the field declares: C of 20, D and L
        // give 1 + 20 + 8 + 1 = 30.
        switch (f.type) {
        case 'D': length += 8; break;
        case 'L': length += 1; break;
        case 'M': length += 10; break;
        default: length += f.length; break;
        }
    }
    return length;
}

}  // namespace velm::dbs
