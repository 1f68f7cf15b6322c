#include "data/table_server.h"

#include "data/table_messages.h"
#include "data/unasked_open.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

namespace velm::data {

namespace {

// Full paths made absolute against the current directory and normalised compare exactly:
// the same path in other letter case names another file (as it does on a file system
// that tells case apart).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    const auto fullA = std::filesystem::absolute(a, error).lexically_normal();
    const auto fullB = std::filesystem::absolute(b, error).lexically_normal();
    return fullA == fullB;
}

std::string chosenDriver(const std::vector<std::string>& given, const char* declared)
{
    for (const auto& driver : given)
        if (driver == "DBFCDX" || driver == "DBFNTX")
            return driver;
    // A list naming no driver the table layer knows: its first entry, so the open says why.
    return given.empty() ? std::string(declared) : given.front();
}

}  // namespace

OpenArgs OpenArgs::named(std::string_view windowsPath)
{
    OpenArgs args;
    args.file = rt::toNativePath(windowsPath);
    return args;
}

OpenArgs OpenArgs::named(const rt::FileSpec& spec)
{
    return named(spec.fullPath());
}

TableServer::TableServer(const ServerDecl& decl, const DataHost* host, const OpenArgs& args)
    : TableServer(decl, PREINIT(decl, host), args)
{}

TableServer::TableServer(const ServerDecl& decl, TableChoice choice, const OpenArgs& args)
    : decl_(decl), folder_(std::move(choice.folder)), name_(std::move(choice.name)),
      indexBuilt_(choice.indexBuilt), tableCreated_(choice.tableCreated)
{
    if (choice.failure)
        refuseOpen(*choice.failure);
    else
        openChosen(args, choice.writesRefused);
    if (decl_.recordLabel)
        nameRecordsBy(decl_.recordLabel, {decl_.recordKey.begin(), decl_.recordKey.end()});
    if (decl_.POSTINIT)
        decl_.POSTINIT(*this);
}

void TableServer::openChosen(const OpenArgs& args, const std::optional<rt::Error>& writesRefused)
{
    bool otherFile = false;
    if (args.file) {
        if (samePath(*args.file, folder_ / name_)) {
            defaultFile_ = true;
        } else {
            // The caller names another table: the server keeps that file's folder and name.
            std::error_code error;
            const auto given = std::filesystem::absolute(*args.file, error);
            folder_ = given.parent_path();
            name_ = given.filename().string();
            otherFile = true;
        }
    }
    dbs::OpenSpec spec;
    spec.file = dbs::existingOrGiven(folder_ / name_);
    spec.shared = args.shared.value_or(true);
    spec.readOnly = args.readOnly.value_or(false);
    spec.driver = chosenDriver(args.driver, decl_.driver);
    if (!otherFile)
        writesRefused_ = writesRefused;
    if (writesRefused && !spec.readOnly && !otherFile) {
        refuseOpen(*writesRefused, spec.file);
        return;
    }
    if (!open(spec))
        return;

    // An index whose tags cannot be read at all leaves the table without orders, and so does
    // the missing index of a table the host takes no writes into (which is not built for it):
    // the layout's tags then come from the records, as the orders of any untrusted index do.
    const bool heldBack = writesRefused_.has_value();
    if ((isDamaged() || heldBack) && ORDERCOUNT() == 0 && !layout().tags.empty())
        (void)takeOrdersFromRecords(layout());
    if (decl_.base != ServerBase::Plain)
        CONCURRENCYCONTROL(dbs::ccNone);
    if (decl_.designerFrame) {
        attachIndexList();
        GOTOP();
        return;
    }
    const bool orderOne =
        decl_.base == ServerBase::BadgeBase || (decl_.base == ServerBase::MainServer && decl_.selectsOrder1);
    if (orderOne && ORDERCOUNT() > 0)
        SETORDER(1);
    if (decl_.NORDER > 0 && ORDERCOUNT() >= decl_.NORDER)
        SETORDER(decl_.NORDER);
    if (decl_.base != ServerBase::MainServer)
        GOTOP();
}

void TableServer::attachIndexList()
{
    // The lists name the files the classes were laid out against: only a file of exactly
    // that name in the folder searched is attached. The production index opened with the
    // table already; naming it again adds no order twice.
    bool selects = defaultFile_;
    for (const auto& entry : INDEXLIST()) {
        std::filesystem::path folder = folder_;
        if (defaultFile_ && !entry.folder.empty())
            folder = rt::toNativePath(entry.folder);
        const auto file = dbs::findIndexFile(folder / entry.fileName);
        if (file)
            selects = SETINDEX(*file);
    }
    if (selects && decl_.NORDER > 0)
        SETORDER(decl_.NORDER);
}

std::optional<std::filesystem::path> TableServer::defaultTable(const ServerDecl& decl, const DataHost& host)
{
    const TableChoice choice = nameTable(decl, &host);
    if (choice.failure)
        return std::nullopt;
    return dbs::existingOrGiven(choice.folder / choice.name);
}

TableChoice TableServer::nameTable(const ServerDecl& decl, const DataHost* host)
{
    TableChoice choice;
    choice.name = decl.layout().fileName;
    auto refuse = [&choice](rt::Error error) {
        choice.failure = std::move(error);
        return choice;
    };
    switch (decl.folder) {
    case FolderSource::DataPath:
    case FolderSource::StartDataPath:
        if (!host)
            return refuse(rt::fail(rt::ErrorKind::NotFound, "Kein Datenordner angegeben."));
        choice.folder = decl.folder == FolderSource::DataPath ? host->CDATAPATH() : host->startDataPath();
        // An empty folder would put the table wherever the process happens to run.
        if (choice.folder.empty())
            return refuse(rt::fail(rt::ErrorKind::NotFound, "Kein Datenordner angegeben."));
        break;
    case FolderSource::Scratch: choice.folder = rt::scratchFolder(); break;
    case FolderSource::Designer: choice.folder = rt::toNativePath("C:\\BX20\\Data\\"); break;
    }

    if (decl.perEvent) {
        const std::string active = host ? host->CVANUMMER() : std::string();
        auto number = checkedEventNumber(active);
        // An active event whose stored number another program kept in a form Velm does not
        // use is named as such: the user typed nothing that could be entered again.
        if (!number && !rt::AllTrim(active).empty())
            return refuse(rt::fail(rt::ErrorKind::Invalid, activeEventNumberText(active)));
        if (!number)
            return refuse(number.failure());
        choice.name = *number + decl.layout().fileName;
    }
    return choice;
}

TableChoice TableServer::PREINIT(const ServerDecl& decl, const DataHost* host)
{
    TableChoice choice = nameTable(decl, host);
    if (choice.failure)
        return choice;
    auto refuse = [&choice](rt::Error error) {
        choice.failure = std::move(error);
        return choice;
    };
    const std::filesystem::path path = choice.folder / choice.name;
    if (host)
        choice.writesRefused = host->writeRefusal(path);
    switch (decl.creation) {
    case Creation::IfMissing: {
        // Making a table is a write: a missing table the host takes no writes into (the
        // results table of an event another station deleted) is not made again.
        if (choice.writesRefused && !rt::findExisting(path))
            return refuse(*choice.writesRefused);
        // Nor does a table the host takes no writes into (one the start-up check holds back)
        // get the index it lacks, whatever its header says of it: the build would write the
        // index file and the header's mark, and its damage (an index file its header names
        // but that is gone) would be gone with them. Its orders come from its records
        // (openChosen) until a check takes it in hand.
        if (choice.writesRefused)
            break;
        // Nor is anything built in a table nobody has asked for: one no check of this session
        // has looked at is read with orders from its records (data/unasked_open.h).
        if (UnaskedOpen unasked = unaskedOpen(path, decl.layout(), host); !unasked.buildsIndex) {
            choice.writesRefused = std::move(unasked.writesRefused);
            break;
        }
        auto outcome = dbs::ensureTable(path, decl.layout());
        if (!outcome) {
            // A write-protected table whose index file is gone can be read all the same: it
            // opens for reading only, its orders from its records as a held table's, and
            // takes no writes, saying why.
            if (outcome.failure().kind == rt::ErrorKind::ReadOnly && rt::findExisting(path)) {
                choice.writesRefused = outcome.failure();
                break;
            }
            return refuse(outcome.failure());
        }
        choice.indexBuilt = outcome->indexBuilt;
        choice.tableCreated = outcome->tableCreated;
        break;
    }
    case Creation::Anew: {
        // Only a table in the private scratch folder skips the wait for the disk.
        const auto kind = decl.folder == FolderSource::Scratch ? dbs::NewTable::Scratch : dbs::NewTable::Kept;
        if (auto status = dbs::recreateTable(path, decl.layout(), kind); !status)
            return refuse(status.failure());
        break;
    }
    case Creation::None: break;
    }
    return choice;
}

std::optional<std::string> TableServer::missingLayoutField() const
{
    if (!isOpen())
        return std::nullopt;
    for (const auto& field : layout().fields)
        if (FIELDPOS(field.name) == 0)
            return field.name;
    return std::nullopt;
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

std::vector<FieldDesc> fieldDescriptions(const ServerDecl& decl)
{
    const char* specClass = decl.specClassPrefix ? decl.specClassPrefix : decl.className;
    const FieldSpecTable rows = decl.fieldSpecs ? decl.fieldSpecs() : describeFields(decl.layout());
    std::vector<FieldDesc> descs;
    for (const auto& row : rows)
        descs.push_back({row.field, row.field, makeFieldSpec(specClass, decl.caption, row)});
    return descs;
}

const char* TableServer::specClassPrefix() const
{
    return decl_.specClassPrefix ? decl_.specClassPrefix : decl_.className;
}

std::vector<FieldDesc> TableServer::FIELDDESC() const
{
    return fieldDescriptions(decl_);
}

IndexList TableServer::INDEXLIST() const
{
    return decl_.indexList ? decl_.indexList() : IndexList{};
}

bool TableServer::describeField(std::string_view field, dbs::FieldSpec& spec) const
{
    for (const auto& row : fieldSpecs())
        if (rt::Upper(row.field) == rt::Upper(field)) {
            spec = makeFieldSpec(specClassPrefix(), decl_.caption, row);
            return true;
        }
    return false;
}

HyperLabel TableServer::fieldLabel(std::string_view field) const
{
    for (const auto& row : fieldSpecs())
        if (row.field == field)
            return makeFieldSpec(specClassPrefix(), decl_.caption, row).label;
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
