#pragma once
// Test fixture helpers: every test works in its own temporary data, scratch and program
// folders and never touches the user's own.

#include <gtest/gtest.h>
#include <filesystem>

namespace velm::test {

// A temporary folder removed with its contents when the object ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Fixture that points the run-time settings at fresh program, data and scratch folders
// (the data folder is the program folder's sibling "DATA", as the program expects) and
// restores the defaults afterwards.
class IsolatedFolders : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path programFolder() const { return root_.path() / "Velm"; }
    std::filesystem::path dataFolder() const { return root_.path() / "DATA"; }
    std::filesystem::path scratchFolder() const { return root_.path() / "Temp"; }
    const std::filesystem::path& root() const { return root_.path(); }

private:
    TempDir root_;
};

}  // namespace velm::test
