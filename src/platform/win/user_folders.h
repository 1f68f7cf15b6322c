#pragma once
// The folders the system keeps for the user who runs the program (home, application data,
// documents) and the computer's name. The folders are the system's unless set here: a
// test points them at its own temporary folders before it runs code that writes there.
//
// Every folder of the user derives from the home folder that the system's user database
// names for the user running the program; no environment variable is read, so every
// program of the system finds the same folders whatever it was started with.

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

// The home folder of the user running the program, from the user database; empty when it
// names none.
std::filesystem::path homeFolder();

// The user's application-data folder of the system's programs: the registry stand-in,
// the sibling programs' settings files (XmlConvert.ini) and the error log live here.
// "<home>/.config/velm"; without a home folder a per-user folder under /tmp. A fresh
// account has none: a writer makes it with makeUserFolder first.
std::filesystem::path applicationDataFolder();
// Makes `folder` (the application-data folder or one inside it) with every missing folder
// above it, before a file is written there; the folders made here are private to the user.
rt::Status makeUserFolder(const std::filesystem::path& folder);
// The user's documents folder: "<home>/Documents" when it exists, else the home folder
// (/tmp without one).
std::filesystem::path documentsFolder();

// The computer's name, at most 31 characters; empty when the system cannot tell it.
std::string computerName();

}  // namespace velm::win
