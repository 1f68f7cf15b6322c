#include "print/list_catalogue.h"

#include "data/text_helpers.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <vector>

namespace velm::print {

namespace {

const std::vector<xbase::FieldDef>& catalogueFields()
{
    static const std::vector<xbase::FieldDef> fields{
        {"Typ", 'C', 3, 0},       {"DIS", 'C', 3, 0},       {"FileNam", 'C', 8, 0},
        {"Kurz", 'C', 40, 0},     {"Bezeich1", 'C', 70, 0}, {"Bezeich2", 'C', 70, 0},
        {"Bezeich3", 'C', 70, 0}, {"Res1", 'C', 35, 0},     {"Res2", 'C', 35, 0},
        {"Res3", 'C', 35, 0},     {"Gruppe", 'C', 70, 0},   {"Grunum", 'C', 3, 0},
        {"Html", 'C', 10, 0},     {"LIST_ID", 'C', 19, 0},
    };
    return fields;
}

const std::vector<xbase::FieldDef>& standardListFields()
{
    static const std::vector<xbase::FieldDef> fields{
        {"Typ", 'C', 3, 0}, {"DIS", 'C', 3, 0}, {"FileNam", 'C', 8, 0}};
    return fields;
}

bool isLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

rt::Result<AreaHandle> openArea(const std::filesystem::path& file, std::string_view alias, bool shared)
{
    xbase::UseOptions options;
    options.alias = std::string(alias);
    options.shared = shared;
    auto area = xbase::WorkArea::open(file, options);
    if (!area)
        return rt::failAs(area.failure(), "Die Tabelle " + file.filename().string() +
                                              " kann nicht ge\xF6" "ffnet werden: " + area.error());
    if (auto top = (*area)->table().goTop(); !top)
        return top.failure();
    return std::move(*area);
}

// Fills a newly made catalogue of another locale with every list of the German one.
rt::Status fillFromBaseCatalogue(const std::filesystem::path& file, const std::filesystem::path& base)
{
    auto area = openArea(file, "LDF", false);
    if (!area)
        return area.failure();
    if (auto selected = xbase::DbSelectArea((*area)->number()); !selected)
        return selected;
    auto appended = xbase::DbApp(base);
    (*area)->close();
    // Without a German catalogue the new one stays empty.
    if (!appended && !appended.is(rt::ErrorKind::NotFound))
        return rt::failAs(appended.failure(), "Die Listen aus Listdef.DBF fehlen: " + appended.error());
    data::WARTESEKUNDEN(0.5);
    return {};
}

}  // namespace

rt::Result<std::filesystem::path> listCatalogueFile(const std::filesystem::path& dataFolder,
                                                    std::string_view localeCode)
{
    std::string code = rt::AllTrim(localeCode);
    if (!std::all_of(code.begin(), code.end(), isLetterOrDigit))
        return rt::fail(rt::ErrorKind::Invalid, "Ung\xFCltiger Sprachcode \"" + code + "\"");
    if (code.empty() || code == "DE")
        return dataFolder / "Listdef.DBF";
    return dataFolder / ("Listdef" + code + ".DBF");
}

rt::Result<AreaHandle> CREATELISTDEF(const std::filesystem::path& dataFolder, std::string_view localeCode,
                                     bool exclusive)
{
    auto file = listCatalogueFile(dataFolder, localeCode);
    if (!file)
        return file.failure();
    const std::filesystem::path base = dataFolder / "Listdef.DBF";
    // The tables are made with the OEM code-page mark, as the other stations make them.
    auto made = xbase::Table::createNew(*file, catalogueFields(), false);
    if (!made)
        return made.failure();
    if (*made && *file != base && !exclusive) {
        if (auto filled = fillFromBaseCatalogue(*file, base); !filled)
            return filled.failure();
    }
    return openArea(*file, "LDF", !exclusive);
}

rt::Result<AreaHandle> OPENLISTSTAT(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / "Liststat.DBF";
    if (auto made = xbase::Table::createNew(file, standardListFields(), false); !made)
        return made.failure();
    return openArea(file, "LDS", true);
}

std::uint32_t CURRENTRECNO()
{
    return xbase::currentArea() ? xbase::RecNo() : 0;
}

std::string fieldText(xbase::Table& table, std::string_view name)
{
    const xbase::FieldValue value = table.fieldGet(name);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

}  // namespace velm::print
