#pragma once
// The folders the system keeps for the user who runs the program (application data,
// documents) and the computer's name. The folders are the system's unless set here: a
// test points them at its own temporary folders before it runs code that writes there.

#include <filesystem>
#include <string>

namespace velm::win {

struct UserFolders {
    std::filesystem::path applicationData;  // empty: the system's folder for this program
    std::filesystem::path documents;        // empty: the user's documents folder
};

// The one set of user folders of the process.
UserFolders& userFolders();

// The user's application-data folder of this program (not created here).
std::filesystem::path applicationDataFolder();
// The user's documents folder (the home folder when the system names none).
std::filesystem::path documentsFolder();

// The computer's name, at most 31 characters; empty when the system cannot tell it.
std::string computerName();

}  // namespace velm::win
