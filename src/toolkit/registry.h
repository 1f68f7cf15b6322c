#pragma once
// The registry class _CLASS_REGISTRY and its subclasses CLASS_HKCR, CLASS_HKCU and
// CLASS_HKLM, which fix the root key.
//
// There is no Windows registry here. Each root key is a small file of its own in the
// registry folder (by default "registry" in the user's application-data folder), holding
// keys with their text (REG_SZ) and number (REG_DWORD) values. Only HKEY_CURRENT_USER can be
// written; the machine-wide roots (HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS,
// HKEY_CURRENT_CONFIG, HKEY_DYN_DATA) are read-only: their writes fail with
// ERROR_ACCESS_DENIED, and they read what their files hold (nothing when there is none).
// Keys and value names are found without regard to case; every operation records a Windows
// result code as the object's last error. A root file that is not a registry file reads as an
// empty root and is never overwritten (writes fail with ERROR_BADDB).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm::toolkit {

// Registry root key handles, with the values Windows gives them.
enum class RegistryRoot : std::uint32_t {
    None = 0,
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    PerformanceData = 0x80000004u,
    CurrentConfig = 0x80000005u,
    DynData = 0x80000006u,
};

// Windows result codes used by the registry class.
namespace regerror {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kFileNotFound = 2;
inline constexpr std::int32_t kAccessDenied = 5;
inline constexpr std::int32_t kMoreData = 234;
inline constexpr std::int32_t kNoMoreItems = 259;
inline constexpr std::int32_t kBadDatabase = 1009;  // a root file that is not a registry file
inline constexpr std::int32_t kCantWrite = 1013;
}  // namespace regerror

// The folder of the registry files. Set it to a temporary folder in tests; an empty path
// restores the default (win::applicationDataFolder() followed by "registry").
void setRegistryFolder(const std::filesystem::path& folder);
std::filesystem::path registryFolder();

class _CLASS_REGISTRY {
public:
    _CLASS_REGISTRY();
    virtual ~_CLASS_REGISTRY() = default;

    const std::string& WORKING_SUBKEY() const { return workingSubkey_; }
    // Stores the text with blanks cut and outer backslashes removed; yields it.
    const std::string& WORKING_SUBKEY(std::string_view subkey);
    RegistryRoot HKEY() const { return root_; }
    // Stores one of the six predefined roots, anything else as HKEY_LOCAL_MACHINE; yields
    // the stored root.
    virtual RegistryRoot HKEY(RegistryRoot root);
    std::int32_t LASTERROR() const { return lastError_; }
    std::int32_t LASTERROR(std::int32_t code) { return lastError_ = code; }

    // The key path under the root for a sub-key argument, relative to the working sub-key.
    std::string BUILD_FULL_SUBKEY(std::string_view subkey) const;

    std::int32_t CREATEKEY(std::string_view subkey);
    std::int32_t CREATESUBKEY(std::string_view subkey) { return CREATEKEY(subkey); }
    // Text values are cut to 2046 characters.
    std::int32_t WRITESTRING(std::string_view subkey, std::string_view valueName, std::string_view text);
    std::int32_t WRITEINT(std::string_view subkey, std::string_view valueName, std::int32_t number);
    // The text value with trailing blanks cut; empty when missing or of another type.
    std::string GETSTRING(std::string_view subkey, std::string_view valueName);
    // The number value; 0 when missing or of another type.
    std::int32_t GETINT(std::string_view subkey, std::string_view valueName);
    // Names of the sub-keys directly under the key, in the order Windows lists them.
    std::vector<std::string> GET_SUBKEY_VALUENAMES(std::string_view subkey);
    std::int32_t DELETEVALUE(std::string_view subkey, std::string_view valueName);
    std::int32_t DELETEVALUENAME(std::string_view subkey, std::string_view valueName)
    {
        return DELETEVALUE(subkey, valueName);
    }
    // Removes a key that has no sub-keys; returns LASTERROR afterwards.
    std::int32_t DELETESUBKEY(std::string_view subkey);
    // Every write reaches its file at once; this only reports success.
    std::int32_t FLUSH();

private:
    std::string workingSubkey_;
    std::string keyClass_;
    std::int32_t lastError_ = 0;
    RegistryRoot root_ = RegistryRoot::LocalMachine;
};

class CLASS_HKCR : public _CLASS_REGISTRY {
public:
    CLASS_HKCR();
    // The root of this class stays; the assignment yields the empty handle.
    RegistryRoot HKEY(RegistryRoot root) override;
    using _CLASS_REGISTRY::HKEY;
};

class CLASS_HKCU : public _CLASS_REGISTRY {
public:
    CLASS_HKCU();
    RegistryRoot HKEY(RegistryRoot root) override;
    using _CLASS_REGISTRY::HKEY;
};

class CLASS_HKLM : public _CLASS_REGISTRY {
public:
    CLASS_HKLM();
    RegistryRoot HKEY(RegistryRoot root) override;
    using _CLASS_REGISTRY::HKEY;
};

}  // namespace velm::toolkit
