/*
 * Opens the list catalogue and the standard-list table of a data folder, making whichever file is
 * missing. CREATELISTDEF gets the file from listCatalogueFile, has it created from a fixed layout
 * if need be, fills a new catalogue of another locale from the German one and returns an open
 * server; OPENLISTSTAT goes the same way without locale or fill. The fill holds its table
 * exclusively and closes it before the shared open that follows. Errors come back as results with
 * German text for the caller to show.
 */
#include "print/list_catalogue.h"

#include "data/text_helpers.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/dbserver/table_files.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::print {

namespace {

// Both tables are made with the OEM code-page mark, as the other stations make them.
const dbs::TableLayout& catalogueLayout()
{
    // The field list serves twice: ensureTable makes the file from it, and fillFromBaseCatalogue
    // walks it to copy each record, so a field added here is also copied if the German table has
    // it. Typ and DIS are three characters wide, the width to which LISTENBASE pads its codes
    // before comparing.
    static const dbs::TableLayout layout{
        .fileName = "Listdef.DBF",
        .fields = {{"Typ", 'C', 3, 0},
                   {"DIS", 'C', 3, 0},
                   {"FileNam", 'C', 8, 0},
                   {"Kurz", 'C', 40, 0},
                   {"Bezeich1", 'C', 70, 0},
                   {"Bezeich2", 'C', 70, 0},
                   {"Bezeich3", 'C', 70, 0},
                   {"Res1", 'C', 35, 0},
                   {"Res2", 'C', 35, 0},
                   {"Res3", 'C', 35, 0},
                   {"Gruppe", 'C', 70, 0},
                   {"Grunum", 'C', 3, 0},
                   {"Html", 'C', 10, 0},
                   {"LIST_ID", 'C', 19, 0}},
        .tags = {},
    };
    return layout;
}

const dbs::TableLayout& standardListLayout()
{
    static const dbs::TableLayout layout{
        .fileName = "Liststat.DBF",
        .fields = {{"Typ", 'C', 3, 0}, {"DIS", 'C', 3, 0}, {"FileNam", 'C', 8, 0}},
        .tags = {},
    };
    return layout;
}

constexpr std::string_view kNoDataFolder = "Es ist kein Datenordner eingestellt.";

bool isLetterOrDigit(char c)
{
    // Plain ASCII ranges, so an umlaut, a dot or a path separator in a locale code fails the test.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The failure of a list table, named with its file and the reason.
std::string unopenable(const std::filesystem::path& file, std::string_view reason)
{
    // The literal is split after \xF6 because a hex escape takes in every hex digit that follows,
    // and the next letter, f, is one.
    return "Die Tabelle " + file.filename().string() +
           " kann nicht ge\xF6"
           "ffnet werden: " +
           std::string(reason);
}

rt::Result<ListTable> openTable(const std::filesystem::path& file, bool shared)
{
    auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{.file = file, .shared = shared});
    // A failed open still yields an object; its status must be read here, before the server is
    // destroyed on return.
    if (!table->isOpen())
        return rt::fail(table->statusKind(), unopenable(file, table->STATUS()));
    table->CONCURRENCYCONTROL(dbs::ccNone);
    table->GOTOP();
    return table;
}

// Fills a newly made catalogue of another locale with every list of the German one, field
// by field by name. Without a German catalogue the new one stays empty.
rt::Status fillFromBaseCatalogue(const std::filesystem::path& file, const std::filesystem::path& base)
{
    auto source = std::make_unique<dbs::DbServer>(dbs::OpenSpec{.file = base, .readOnly = true});
    if (!source->isOpen()) {
        // Only a missing German file counts as success with nothing to copy; any other open error
        // ends the creation.
        if (source->statusKind() == rt::ErrorKind::NotFound)
            return {};
        return rt::fail(source->statusKind(), "Listdef.DBF: " + source->STATUS());
    }
    // Opened exclusively, so that no other station works with a half-filled catalogue.
    auto target = openTable(file, false);
    if (!target)
        return target.failure();
    dbs::DbServer& copy = **target;
    for (bool more = source->GOTOP(); more && !source->eof(); more = source->SKIP()) {
        if (source->deleted())
            continue;
        if (!copy.APPEND())
            return rt::fail(copy.statusKind(), file.filename().string() + ": " + copy.STATUS());
        // A copy: a list's name another program stored with a letter Windows-1252 lacks keeps
        // its bytes.
        for (const auto& field : catalogueLayout().fields)
            if (source->FIELDPOS(field.name) > 0 &&
                !copy.putCopiedField(copy.FIELDPOS(field.name), source->FIELDGET(field.name), dbs::sourceOf(*source)))
                return rt::fail(copy.statusKind(), file.filename().string() + ": " + copy.STATUS());
    }
    if (!copy.COMMIT())
        return rt::fail(copy.statusKind(), file.filename().string() + ": " + copy.STATUS());
    // Closes the exclusive handle before the pause, since CREATELISTDEF opens the same file shared
    // right afterwards.
    target->reset();
    data::WARTESEKUNDEN(0.5);
    return {};
}

}  // namespace

rt::Result<std::filesystem::path> listCatalogueFile(const std::filesystem::path& dataFolder,
                                                    std::string_view localeCode)
{
    std::string code = rt::AllTrim(localeCode);
    // An empty code passes this test and then gets the German file. After trimming, " AT " gives
    // "ListdefAT.DBF", while "A/T" is refused.
    if (!std::all_of(code.begin(), code.end(), isLetterOrDigit))
        return rt::fail(rt::ErrorKind::Invalid, "Ung\xFCltiger Sprachcode \"" + code + "\"");
    if (code.empty() || code == "DE")
        return dataFolder / "Listdef.DBF";
    return dataFolder / ("Listdef" + code + ".DBF");
}

rt::Result<ListTable> CREATELISTDEF(const std::filesystem::path& dataFolder, std::string_view localeCode,
                                    bool exclusive)
{
    auto file = listCatalogueFile(dataFolder, localeCode);
    if (!file)
        return file.failure();
    // Without a data folder the catalogue would be made in the working folder.
    if (dataFolder.empty())
        return rt::fail(rt::ErrorKind::Invalid, unopenable(*file, kNoDataFolder));
    const std::filesystem::path base = dataFolder / "Listdef.DBF";
    auto made = dbs::ensureTable(*file, catalogueLayout());
    if (!made)
        return rt::failAs(made.failure(), unopenable(*file, made.error()));
    // The fill needs three things: this call made the file, it is not the German one, and the open
    // is shared. A catalogue that already existed is opened as it stands.
    if (made->tableCreated && *file != base && !exclusive) {
        if (auto filled = fillFromBaseCatalogue(*file, base); !filled)
            return filled.failure();
    }
    return openTable(*file, !exclusive);
}

rt::Result<ListTable> OPENLISTSTAT(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path file = dataFolder / "Liststat.DBF";
    if (dataFolder.empty())
        return rt::fail(rt::ErrorKind::Invalid, unopenable(file, kNoDataFolder));
    if (auto made = dbs::ensureTable(file, standardListLayout()); !made)
        return rt::failAs(made.failure(), unopenable(file, made.error()));
    return openTable(file, true);
}

std::string fieldText(const dbs::DbServer& table, std::string_view name)
{
    const dbs::FieldValue value = table.FIELDGET(name);
    // A field value held as anything but text also gives an empty string, not a converted number.
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

}  // namespace velm::print
