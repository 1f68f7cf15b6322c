#include "data/table_server.h"

#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"


namespace velm::data {

TableServer::TableServer(const ServerDecl& decl, const DataHost* host, const OpenArgs& args)
    : decl_(decl), name_(decl.layout().fileName)
{
    if (!PREINIT(host))
        return;
    if (args.file) {
        // The caller names another table: the server keeps that file's folder and name.
        folder_ = args.file->parent_path();
        name_ = args.file->filename().string();
    }
    dbs::OpenSpec spec;
    spec.file = dbs::existingOrGiven(folder_ / name_);
    spec.shared = args.shared.value_or(true);
    spec.readOnly = args.readOnly.value_or(false);
    if (!open(spec))
        return;

    switch (decl_.base) {
    case ServerBase::BadgeBase:
        CONCURRENCYCONTROL(dbs::ccNone);
        if (ORDERCOUNT() > 0)
            SETORDER(1);
        break;
    case ServerBase::MainServer:
        CONCURRENCYCONTROL(dbs::ccNone);
        if (ORDERCOUNT() > 0)
            SETORDER(1);
        break;
    case ServerBase::Plain:
        break;
    }
    if (decl_.NORDER > 0 && ORDERCOUNT() >= decl_.NORDER)
        SETORDER(decl_.NORDER);
    if (decl_.base != ServerBase::MainServer)
        GOTOP();
}

bool TableServer::PREINIT(const DataHost* host)
{
    switch (decl_.folder) {
    case FolderSource::DataPath:
    case FolderSource::StartDataPath:
        if (!host) {
            setStatus("Kein Datenordner angegeben.", rt::ErrorKind::NotFound);
            return false;
        }
        folder_ = decl_.folder == FolderSource::DataPath ? host->CDATAPATH()
                                                         : host->startDataPath();
        // An empty folder would put the table wherever the process happens to run.
        if (folder_.empty()) {
            setStatus("Kein Datenordner angegeben.", rt::ErrorKind::NotFound);
            return false;
        }
        break;
    case FolderSource::Scratch:
        folder_ = rt::scratchFolder();
        break;
    case FolderSource::Designer:
        folder_ = rt::toNativePath("C:\\BX20\\Data\\");
        break;
    }

    if (decl_.perEvent) {
        auto number = checkedEventNumber(host ? host->CVANUMMER() : std::string());
        if (!number) {
            setStatus(number.error(), number.kind());
            return false;
        }
        name_ = *number + decl_.layout().fileName;
    }

    const std::filesystem::path path = folder_ / name_;
    switch (decl_.creation) {
    case Creation::IfMissing: {
        auto outcome = dbs::ensureTable(path, layout());
        if (!outcome) {
            setStatus(outcome.error(), outcome.kind());
            return false;
        }
        indexBuilt_ = outcome->indexBuilt;
        tableCreated_ = outcome->tableCreated;
        break;
    }
    case Creation::Anew:
        if (auto status = dbs::recreateTable(path, layout()); !status) {
            setStatus(status.error(), status.kind());
            return false;
        }
        break;
    case Creation::None:
        break;
    }
    return true;
}

HyperLabel TableServer::HYPERLABEL() const
{
    return {decl_.className, decl_.caption, {}, decl_.caption};
}

const FieldSpecTable& TableServer::fieldSpecs() const
{
    if (decl_.fieldSpecs)
        return decl_.fieldSpecs();
    // A server without a table of its own describes its layout as created.
    if (!layoutSpecs_)
        layoutSpecs_ = describeFields(layout());
    return *layoutSpecs_;
}

std::vector<FieldDesc> TableServer::FIELDDESC() const
{
    std::vector<FieldDesc> descs;
    for (const auto& row : fieldSpecs())
        descs.push_back({row.field, row.field, makeFieldSpec(decl_.className, decl_.caption, row)});
    return descs;
}

IndexList TableServer::INDEXLIST() const
{
    return decl_.indexList ? decl_.indexList() : IndexList{};
}

bool TableServer::describeField(std::string_view field, dbs::FieldSpec& spec) const
{
    for (const auto& row : fieldSpecs())
        if (rt::Upper(row.field) == rt::Upper(field)) {
            spec = makeFieldSpec(decl_.className, decl_.caption, row);
            return true;
        }
    return false;
}

HyperLabel TableServer::fieldLabel(std::string_view field) const
{
    for (const auto& row : fieldSpecs())
        if (row.field == field)
            return makeFieldSpec(decl_.className, decl_.caption, row).label;
    return {std::string(field), {}, {}, {}};
}

std::string TableServer::text(std::string_view field) const
{
    return dbs::asText(FIELDGET(field));
}

double TableServer::number(std::string_view field) const
{
    return dbs::asNumber(FIELDGET(field));
}

rt::Date TableServer::date(std::string_view field) const
{
    return dbs::asDate(FIELDGET(field));
}

bool TableServer::logical(std::string_view field) const
{
    return dbs::asLogical(FIELDGET(field));
}

bool TableServer::putText(std::string_view field, std::string_view value)
{
    return FIELDPUT(field, std::string(value));
}

bool TableServer::putNumber(std::string_view field, double value)
{
    return FIELDPUT(field, value);
}

bool TableServer::putDate(std::string_view field, const rt::Date& value)
{
    return FIELDPUT(field, value);
}

bool TableServer::putLogical(std::string_view field, bool value)
{
    return FIELDPUT(field, value);
}

}  // namespace velm::data
