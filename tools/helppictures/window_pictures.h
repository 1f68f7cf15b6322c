#pragma once
// The pictures of Velm's windows that the handbook shows. They are taken from the real
// windows on a fresh data folder, so that the handbook shows the windows as the program
// builds them.

#include <QString>

#include <filesystem>

namespace velm::helpdocs {

// Writes the pictures (PNG, named as the handbook names them) into `folder`. Runs in a
// QApplication on the offscreen platform. An empty text when all were written, else why not.
QString writeWindowPictures(const std::filesystem::path& folder);

}  // namespace velm::helpdocs
