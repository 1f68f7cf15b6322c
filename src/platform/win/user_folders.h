#pragma once
// The folders the system keeps for the user who runs the program (home, application data,
// documents) and the computer's name. The folders are the system's unless set here: a
// test points them at its own temporary folders before it runs code that writes there.
//
// The folders follow the desktop's conventions, as Qt's own dialogs and settings do, so
// that everything one run writes for the user lies under one home: the home folder is
// HOME (the user database's only when HOME names no absolute folder), the configuration
// folder XDG_CONFIG_HOME (else "<home>/.config") and the documents folder the one the
// desktop's user folders name ("user-dirs.dirs", "Dokumente" on a German desktop). This is
// the one place that reads these variables.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>

namespace velm::win {

struct UserFolders {
    std::filesystem::path applicationData;  // empty: the program's folder in the user's configuration
    std::filesystem::path documents;        // empty: the user's documents folder
};

// The one set of user folders of the process.
UserFolders& userFolders();

// The home folder of the user running the program: HOME when it names an absolute path,
// else the home the user database names; empty when neither names one.
std::filesystem::path homeFolder();

// The user's configuration folder: XDG_CONFIG_HOME when it names an absolute path, else
// "<home>/.config"; empty without a home folder.
std::filesystem::path configurationFolder();

// The user's application-data folder of the system's programs: the registry stand-in,
// the sibling programs' settings files (XmlConvert.ini) and the error log live here.
// "velm" in the configuration folder; without a home folder a per-user folder under /tmp.
// A fresh account has none: a writer makes it with makeUserFolder first.
std::filesystem::path applicationDataFolder();
// Makes `folder` (the application-data folder or one inside it) with every missing folder
// above it, before a file is written there; the folders made here are private to the user.
rt::Status makeUserFolder(const std::filesystem::path& folder);
// The user's documents folder: the desktop's (XDG_DOCUMENTS_DIR of "user-dirs.dirs" in the
// configuration folder, else "<home>/Documents") when it exists, else the home folder
// (/tmp without one): files are exported there, which a missing folder would refuse.
std::filesystem::path documentsFolder();

// The computer's name, at most 31 characters; empty when the system cannot tell it.
std::string computerName();

}  // namespace velm::win
