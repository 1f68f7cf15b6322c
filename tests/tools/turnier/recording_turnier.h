#pragma once
// VelmTurnier's main window with the documents it opens recorded instead of handed to the
// desktop.

#include "turnier/turnier_window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velm::turnier {

class RecordingTurnier : public VELMTURNIERWINDOW {
public:
    data::DocumentOpenHooks documentOpening() const override
    {
        data::DocumentOpenHooks hooks;
        hooks.waitSeconds = 0;
        hooks.shellOpen = [this](const std::filesystem::path& document) {
            opened.push_back(document.filename().string());
            return viewer;
        };
        return hooks;
    }
    // The file names of the documents opened, in order.
    mutable std::vector<std::string> opened;
    bool viewer = true;  // false: no program opens PDF files
};

}  // namespace velm::turnier
