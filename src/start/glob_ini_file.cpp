#include "start/glob_ini_file.h"

#include "platform/runtime/date.h"
#include "platform/runtime/settings.h"
#include "platform/win/process.h"

namespace velm::start {
namespace {

// The folder of the program file, ending with a separator.
std::filesystem::path workDir()
{
    std::filesystem::path folder = rt::settings().programFolder;
    if (folder.empty())
        folder = win::executableFolder();
    return folder / "";
}

std::string todayText()
{
    return rt::DToC(rt::Today());
}

}  // namespace

GLOBINIFILE::GLOBINIFILE(shell::ShellState& mainWindow) : main_(mainWindow)
{
    OBASESPEC.emplace(workDir());
    CAPPLPATH = OBASESPEC->drive() + OBASESPEC->path();
    main_._CAPPLPATH = CAPPLPATH;
    main_._CBACKUPPATH = CAPPLPATH + "BCKData";
    OBASESPEC->PATHUP();
    OINIFILE.emplace(CAPPLPATH + std::string(kIniFileName));
}

std::string GLOBINIFILE::baseFolder() const
{
    return OBASESPEC ? OBASESPEC->fullPath() : std::string();
}

GLOBINIFILE& GLOBINIFILE::SETSTART()
{
    if (!OINIFILE)
        return *this;
    const std::string base = baseFolder();
    main_.CDATAPATH = OINIFILE->GETSTRING("Datei", "DataFiles", base + "DATA");
    main_.CBITMAPPATH = OINIFILE->GETSTRING("Datei", "Bitmap", base + "Bitmap");
    main_.CREPORTPATH = OINIFILE->GETSTRING("Report", "Berichte", base + "AppsLocal\\Report\\Velm");
    OINIFILE->SETSTRING("Sytem", "LastLog", todayText());
    return *this;
}

GLOBINIFILE& GLOBINIFILE::CHANGESERVER()
{
    if (!OINIFILE)
        return *this;
    const std::string base = baseFolder();
    OINIFILE->SETSTRING("Datei", "DataFiles", base + "DATA");
    OINIFILE->SETSTRING("Datei", "Bitmap", base + "Bitmap");
    OINIFILE->SETSTRING("Report", "Berichte", base + "AppsLocal\\Report\\Velm");
    OINIFILE->SETSTRING("Sytem", "LastLog", todayText());
    return *this;
}

GLOBINIFILE& GLOBINIFILE::DESTROY()
{
    OINIFILE.reset();
    OBASESPEC.reset();
    return *this;
}

}  // namespace velm::start
