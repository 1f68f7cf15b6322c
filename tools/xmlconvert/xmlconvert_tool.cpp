#include "xmlconvert/xmlconvert_tool.h"

#include "exchange/xml_convert.h"
#include "exchange/xml_convert_dialogs.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"

namespace velm::xmlconvert {

namespace {

namespace fs = std::filesystem;

// A file of the command line as the converter names it: its folder (ending in one
// backslash) and its name, in program text.
struct NamedFile {
    std::string folder;
    std::string name;
};

NamedFile named(const fs::path& file)
{
    const rt::FileSpec spec(fs::absolute(file));
    return {exchange::ADDBACKSLASH(spec.drive() + spec.path()), spec.fileName() + spec.extension()};
}

rt::Status writeSchemaSteps(exchange::MAKEXMLINOUT& dialog, const fs::path& schema,
                            const std::vector<fs::path>& tables)
{
    const NamedFile target = named(schema);
    const NamedFile first = named(tables.front());
    // The start opens the first table from the schema file's folder.
    const std::string firstFromSchema =
        rt::FileSpec(fs::absolute(tables.front()).lexically_relative(fs::absolute(schema).parent_path()))
            .fullPath();
    if (auto started = dialog.PROCESSXSDSTART("3", target.folder, firstFromSchema, target.name,
                                              exchange::dataSetNameOf(first.name));
        !started) {
        dialog.ABBRUCH();
        return started;
    }
    for (const fs::path& table : tables) {
        const NamedFile source = named(table);
        if (auto appended =
                dialog.PROCESSXSDAPPEND(source.folder, source.name, exchange::dataSetNameOf(source.name));
            !appended) {
            dialog.ABBRUCH();
            return appended;
        }
    }
    return dialog.PROCESSXSDSTOP();
}

}  // namespace

rt::Status writeSchemaFile(const fs::path& schema, const std::vector<fs::path>& tables)
{
    if (tables.empty())
        return rt::fail(rt::ErrorKind::Invalid, "No table is named for the schema file.");
    exchange::MAKEXMLINOUT dialog;
    rt::Status result = rt::fail(rt::ErrorKind::Other, "The schema file was not written.");
    gui::postCommand(&dialog, [&] { result = writeSchemaSteps(dialog, schema, tables); });
    dialog.showModal();
    return result;
}

int runXmlConvert(const std::vector<std::string>& args, std::ostream& err)
{
    if (args.empty()) {
        exchange::MAINDIALOG dialog;
        dialog.showModal();
        return 0;
    }
    if (args.front() != "--xsd" || args.size() < 3) {
        err << kUsage;
        return 2;
    }
    const std::vector<fs::path> tables(args.begin() + 2, args.end());
    // A failure is told by its message box (on standard error when there is no display).
    return writeSchemaFile(args[1], tables) ? 0 : 1;
}

}  // namespace velm::xmlconvert
