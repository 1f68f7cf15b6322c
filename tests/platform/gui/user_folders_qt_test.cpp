// The user's folders of the platform layer are the ones Qt takes for its own dialogs'
// state, standard paths and temporary files, so that one run writes under one home
// whatever HOME, XDG_CONFIG_HOME, the desktop's user folders and TMPDIR say.

#include "platform/runtime/settings.h"
#include "platform/win/user_folders.h"

#include "support/scoped_environment.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStandardPaths>
#include <fstream>
#include <optional>

namespace velm::gui {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;

fs::path qtPath(const QString& path)
{
    return fs::path(path.toStdString());
}

TEST(UserFoldersQtTest, OneRunWritesUnderTheHomeQtWritesUnder)
{
    test::TempDir root;
    const fs::path home = root / "home";
    const fs::path config = root / "config";
    const fs::path temp = root / "temp";
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Documents");
    fs::create_directories(home / "Dokumente");
    fs::create_directories(config);
    fs::create_directories(temp);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    win::userFolders() = {};
    const struct {
        const char* what;
        std::optional<std::string> configuration;
        std::optional<std::string> tmpdir;
    } cases[] = {
        {"HOME alone", std::nullopt, std::nullopt},
        {"a German desktop with its own configuration folder", config.string(), temp.string()},
        {"TMPDIR with a trailing slash", std::nullopt, temp.string() + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment homeVariable("HOME", home.string());
        const ScopedEnvironment configurationVariable("XDG_CONFIG_HOME", c.configuration);
        const ScopedEnvironment tmpdirVariable("TMPDIR", c.tmpdir);
        EXPECT_EQ(win::homeFolder(), qtPath(QDir::homePath()));
        // Qt keeps its dialogs' state in "QtProject.conf" of this folder.
        EXPECT_EQ(win::applicationDataFolder().parent_path(),
                  qtPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        EXPECT_EQ(win::documentsFolder(),
                  qtPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        rt::resetSettings();
        EXPECT_EQ(rt::settings().scratchFolder.parent_path().parent_path(), qtPath(QDir::tempPath()));
    }
    rt::resetSettings();
}

}  // namespace
}  // namespace velm::gui
