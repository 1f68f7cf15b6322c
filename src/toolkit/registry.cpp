/*
 * Keeps registry-style keys and values in one text file per root and caches none of them between
 * calls. An operation on _CLASS_REGISTRY joins its sub-key argument to the working sub-key, loads
 * the root's file into a RootFile, works on the keys in memory and, for a change, writes the whole
 * file back. Changes take a StoreLock before the load and keep it past the save, so that no edit
 * of another process slips in between; reads take no lock. The outcome goes into the last error,
 * which the next operation replaces.
 */
#include "toolkit/registry.h"

#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "platform/win/user_folders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace velm::toolkit {
namespace {

namespace fs = std::filesystem;

// Counted with a terminating zero: a text or sub-key name of 2047 characters still fits, one of
// 2048 does not.
constexpr std::size_t kBufferSize = 2048;
constexpr std::size_t kLongestWrittenText = 2046;
// load() compares the first line exactly, in binary mode, so even a carriage return at its end
// makes an existing file count as no registry file.
constexpr std::string_view kFileHeader = "VELM-REGISTRY 1";

// A function-local static is built at the first call, so the order of static initialisation does
// not matter. An empty path stands for the default folder.
fs::path& folderOverride()
{
    static fs::path folder;
    return folder;
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Blanks cut; then trailing and leading backslashes removed while more than one character
// is left.
std::string normaliseSubkey(std::string_view text)
{
    text = trimBlanks(text);
    while (text.size() > 1 && text.back() == '\\')
        text.remove_suffix(1);
    while (text.size() > 1 && text.front() == '\\')
        text.remove_prefix(1);
    return std::string(text);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && rt::Upper(a) == rt::Upper(b);
}

// Decides which roots take writes; storeValue, CREATEKEY, DELETEVALUE and DELETESUBKEY ask it
// before they save.
bool isReadOnly(RegistryRoot root)
{
    return root != RegistryRoot::CurrentUser;
}

// The names are part of the storage format: after a change the existing file of that root is no
// longer found. The default case serves LocalMachine.
const char* rootFileName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT.reg";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER.reg";
    case RegistryRoot::Users: return "HKEY_USERS.reg";
    case RegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG.reg";
    case RegistryRoot::DynData: return "HKEY_DYN_DATA.reg";
    default: return "HKEY_LOCAL_MACHINE.reg";
    }
}

// The key path as stored: components separated by single backslashes.
std::string keyPath(std::string_view path)
{
    // Empty components are dropped: "\A\\B\" gives "A\B", and "\" gives the empty path, which
    // stands for the root itself.
    std::string result;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!result.empty())
                result += '\\';
            result.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

// Tabs separate fields and a line feed ends a record, so neither may appear raw in a name or text.
// Doubling the backslash lets unescape() tell a typed backslash and t from a tab.
std::string escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escape(). A backslash before any other character yields that character, which also
// undoes the doubling; a single one at the very end is kept.
std::string unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += text[i];
        }
    }
    return out;
}

// Keeps empty fields, so a value with an empty name still gives three. Must run before unescape(),
// or a tab inside a value would split it. The views point into the caller's line.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// isNumber decides whether number or text counts and is saved, as a D or an S record.
struct StoredValue {
    std::string name;
    bool isNumber = false;
    std::string text;
    std::int32_t number = 0;
};

// The path is in keyPath() form, which find(), create(), children() and remove() rely on when they
// compare.
struct StoredKey {
    std::string path;
    std::vector<StoredValue> values;

    // The pointer goes into the vector, so adding or erasing a value makes it stale.
    StoredValue* findValue(std::string_view name)
    {
        for (auto& value : values) {
            if (sameName(value.name, name))
                return &value;
        }
        return nullptr;
    }
};

// The keys of one root as its file holds them.
class RootFile {
public:
    explicit RootFile(RegistryRoot root) : file_(registryFolder() / rootFileName(root)) {}

    // Reads the file; false when a file is there that is not a registry file (it then reads
    // as an empty root and must not be overwritten).
    bool load()
    {
        keys_.clear();
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            return true;  // no file yet: an empty root
        std::string line;
        if (!std::getline(in, line) || line != kFileHeader)
            return false;
        // Values belong to the K record above them; those before the first K are skipped. create()
        // may move the keys in memory, so the pointer is taken afresh at each K record.
        StoredKey* current = nullptr;
        while (std::getline(in, line)) {
            const auto fields = splitTabs(line);
            if (fields.size() == 2 && fields[0] == "K") {
                current = &create(unescape(fields[1]));
            } else if (current != nullptr && fields.size() == 3 && (fields[0] == "S" || fields[0] == "D")) {
                StoredValue value;
                value.name = unescape(fields[1]);
                value.isNumber = fields[0] == "D";
                // Reading stops at the first character that is no digit: "12x" gives 12 and "x"
                // gives 0.
                if (value.isNumber)
                    value.number =
                        static_cast<std::int32_t>(std::strtol(std::string(fields[2]).c_str(), nullptr, 10));
                else
                    value.text = unescape(fields[2]);
                // Of two values whose names differ only in case the first wins, which keeps names
                // unique within a key.
                if (!current->findValue(value.name))
                    current->values.push_back(std::move(value));
            }
            // Anything else is skipped: a damaged line loses only itself.
        }
        return true;
    }

    // Writes only what keys_ holds, so lines that load() skipped are gone after a save. Each key's
    // values follow its K record, as load() expects.
    bool save() const
    {
        std::string content(kFileHeader);
        content += '\n';
        for (const auto& key : keys_) {
            content += "K\t" + escape(key.path) + "\n";
            for (const auto& value : key.values) {
                if (value.isNumber)
                    content += "D\t" + escape(value.name) + "\t" + std::to_string(value.number) + "\n";
                else
                    content += "S\t" + escape(value.name) + "\t" + escape(value.text) + "\n";
            }
        }
        return replaceFile(content);
    }

    // The empty path never gives null: the root key is added in memory when the file has none. Any
    // pointer returned goes stale at the next create() or remove().
    StoredKey* find(std::string_view path)
    {
        const std::string wanted = keyPath(path);
        if (wanted.empty())
            return &create("");
        for (auto& key : keys_) {
            if (sameName(key.path, wanted))
                return &key;
        }
        return nullptr;
    }

    // The key, created with every missing key above it.
    StoredKey& create(std::string_view path)
    {
        const std::string wanted = keyPath(path);
        for (auto& key : keys_) {
            if (sameName(key.path, wanted))
                return key;
        }
        // For "A\B\C" the recursion climbs to the nearest existing key, then adds the missing ones
        // downwards; children() needs an entry for each level. Adding this key last makes
        // keys_.back() the right one to return.
        if (const auto cut = wanted.rfind('\\'); cut != std::string::npos)
            create(std::string_view(wanted).substr(0, cut));
        keys_.push_back(StoredKey{wanted, {}});
        return keys_.back();
    }

    std::vector<std::string> children(std::string_view path) const
    {
        const std::string parent = keyPath(path);
        std::vector<std::string> names;
        for (const auto& key : keys_) {
            // The root's own entry has an empty path and would otherwise pass as its own child.
            if (key.path.empty())
                continue;
            const auto cut = key.path.rfind('\\');
            const std::string_view above =
                cut == std::string::npos ? std::string_view{} : std::string_view(key.path).substr(0, cut);
            // Only direct children match: under "A" the key "A\B" is listed as "B", while "A\B\C"
            // has "A\B" above it.
            if (sameName(above, parent))
                names.push_back(cut == std::string::npos ? key.path : key.path.substr(cut + 1));
        }
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return rt::Upper(a) < rt::Upper(b); });
        return names;
    }

    // Takes out this one key with its values. Keys below it would stay behind without a parent, so
    // DELETESUBKEY asks children() first.
    void remove(std::string_view path)
    {
        const std::string wanted = keyPath(path);
        std::erase_if(keys_, [&](const StoredKey& key) { return sameName(key.path, wanted); });
    }

private:
    bool replaceFile(const std::string& content) const
    {
        if (!win::makeUserFolder(file_.parent_path()))
            return false;
        return rt::replaceFile(file_, content, rt::ReplaceOptions{0600}).ok();
    }

    fs::path file_;
    std::vector<StoredKey> keys_;
};

// Exclusive use of the registry folder for one read-modify-write, across processes. The
// folder holds the user's settings: private when it is created here.
class StoreLock {
public:
    StoreLock()
    {
        // A folder that cannot be made leaves the lock unheld; the write after it fails then.
        (void)win::makeUserFolder(registryFolder());
        if (auto lock = rt::FolderLock::acquire(registryFolder()))
            lock_.emplace(std::move(*lock));
    }

private:
    // Ties the lock to the scope of the StoreLock, which therefore has to be declared before the
    // load and live past the save.
    std::optional<rt::FolderLock> lock_;
};

// None, PerformanceData and numbers outside the enumeration answer false; HKEY() then falls back
// to LocalMachine.
bool isPredefinedRoot(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
    case RegistryRoot::CurrentUser:
    case RegistryRoot::LocalMachine:
    case RegistryRoot::Users:
    case RegistryRoot::CurrentConfig:
    case RegistryRoot::DynData: return true;
    default: return false;
    }
}

// Stores one value under `path` of the root's file, creating the key and the value when
// missing; answers the registry error code.
std::int32_t storeValue(RegistryRoot root, const std::string& path, std::string_view valueName,
                        StoredValue stored)
{
    if (isReadOnly(root))
        return regerror::kAccessDenied;
    // With a lock taken after the load, another process could save in between and this save would
    // overwrite its change.
    StoreLock lock;
    RootFile file(root);
    if (!file.load())
        return regerror::kBadDatabase;
    // No further key may be created below this line, as key and value point into the vectors of
    // file.
    StoredKey& key = file.create(path);
    StoredValue* value = key.findValue(valueName);
    if (value == nullptr) {
        key.values.emplace_back();
        value = &key.values.back();
    }
    // An existing value keeps its stored spelling: writing "PATH" over "Path" changes only type
    // and data. A new entry has an empty name here and takes the caller's.
    stored.name = value->name.empty() ? std::string(valueName) : value->name;
    *value = std::move(stored);
    return file.save() ? regerror::kSuccess : regerror::kCantWrite;
}

}  // namespace

void setRegistryFolder(const fs::path& folder)
{
    folderOverride() = folder;
}

fs::path registryFolder()
{
    if (!folderOverride().empty())
        return folderOverride();
    return win::applicationDataFolder() / "registry";
}

// ---- _CLASS_REGISTRY -------------------------------------------------------------------

_CLASS_REGISTRY::_CLASS_REGISTRY()
{
    WORKING_SUBKEY("");
    keyClass_.clear();
    LASTERROR(0);
    _CLASS_REGISTRY::HKEY(RegistryRoot::LocalMachine);
}

const std::string& _CLASS_REGISTRY::WORKING_SUBKEY(std::string_view subkey)
{
    workingSubkey_ = normaliseSubkey(subkey);
    return workingSubkey_;
}

RegistryRoot _CLASS_REGISTRY::HKEY(RegistryRoot root)
{
    root_ = isPredefinedRoot(root) ? root : RegistryRoot::LocalMachine;
    return root_;
}

// The argument is relative even with a leading backslash: under the working sub-key "Software",
// "\Tools" gives "Software\Tools", and "" or "\" gives "Software".
std::string _CLASS_REGISTRY::BUILD_FULL_SUBKEY(std::string_view subkey) const
{
    std::string text = normaliseSubkey(subkey);
    if (text == "\\")
        text.clear();
    if (text.empty())
        return workingSubkey_;
    if (workingSubkey_.empty())
        return text;
    return workingSubkey_ + "\\" + text;
}

std::int32_t _CLASS_REGISTRY::CREATEKEY(std::string_view subkey)
{
    const std::string path = BUILD_FULL_SUBKEY(subkey);
    if (isReadOnly(root_))
        return LASTERROR(regerror::kAccessDenied);
    StoreLock lock;
    RootFile file(root_);
    if (!file.load())
        return LASTERROR(regerror::kBadDatabase);
    // An existing key keeps its values and still counts as success.
    file.create(path);
    return LASTERROR(file.save() ? regerror::kSuccess : regerror::kCantWrite);
}

std::int32_t _CLASS_REGISTRY::WRITESTRING(std::string_view subkey, std::string_view valueName,
                                          std::string_view text)
{
    text = text.substr(0, kLongestWrittenText);
    return LASTERROR(
        storeValue(root_, BUILD_FULL_SUBKEY(subkey), valueName,
                   StoredValue{.name = {}, .isNumber = false, .text = std::string(text), .number = 0}));
}

// Shares storeValue() with WRITESTRING, so a text value of the same name turns into a number, and
// the other way round.
std::int32_t _CLASS_REGISTRY::WRITEINT(std::string_view subkey, std::string_view valueName,
                                       std::int32_t number)
{
    return LASTERROR(storeValue(root_, BUILD_FULL_SUBKEY(subkey), valueName,
                                StoredValue{.name = {}, .isNumber = true, .text = {}, .number = number}));
}

std::string _CLASS_REGISTRY::GETSTRING(std::string_view subkey, std::string_view valueName)
{
    RootFile file(root_);
    // The result is not needed: a file that is no registry file reads as an empty root, and
    // nothing is saved here.
    file.load();
    StoredKey* key = file.find(BUILD_FULL_SUBKEY(subkey));
    if (key == nullptr) {
        LASTERROR(regerror::kFileNotFound);
        return {};
    }
    const StoredValue* value = key->findValue(valueName);
    if (value == nullptr) {
        LASTERROR(regerror::kFileNotFound);
        return {};
    }
    // Numbers are not converted: the result is empty but the code is kSuccess, so only LASTERROR()
    // tells this from a missing value.
    if (value->isNumber) {
        LASTERROR(regerror::kSuccess);
        return {};
    }
    if (value->text.size() + 1 > kBufferSize) {
        LASTERROR(regerror::kMoreData);
        return {};
    }
    LASTERROR(regerror::kSuccess);
    std::string_view text = value->text;
    // The text ends at its first zero character, as a C string would; without one, find() gives
    // npos and all of it is kept.
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

std::int32_t _CLASS_REGISTRY::GETINT(std::string_view subkey, std::string_view valueName)
{
    RootFile file(root_);
    file.load();
    StoredKey* key = file.find(BUILD_FULL_SUBKEY(subkey));
    const StoredValue* value = key != nullptr ? key->findValue(valueName) : nullptr;
    if (value == nullptr) {
        LASTERROR(regerror::kFileNotFound);
        return 0;
    }
    // "123" needs 3 + 1 = 4 bytes and reports kSuccess, "1234" reports kMoreData; the result is 0
    // both times.
    if (!value->isNumber) {
        // A text value queried into four bytes: it fits only when it is that short.
        LASTERROR(value->text.size() + 1 > 4 ? regerror::kMoreData : regerror::kSuccess);
        return 0;
    }
    LASTERROR(regerror::kSuccess);
    return value->number;
}

// Lists sub-keys, not values. An empty list with kSuccess means a key without sub-keys, with
// kFileNotFound a missing key.
std::vector<std::string> _CLASS_REGISTRY::GET_SUBKEY_VALUENAMES(std::string_view subkey)
{
    RootFile file(root_);
    file.load();
    const std::string path = BUILD_FULL_SUBKEY(subkey);
    if (file.find(path) == nullptr) {
        LASTERROR(regerror::kFileNotFound);
        return {};
    }
    std::vector<std::string> names = file.children(path);
    std::erase_if(names, [](const std::string& name) { return name.size() + 1 > kBufferSize; });
    LASTERROR(regerror::kSuccess);
    return names;
}

std::int32_t _CLASS_REGISTRY::DELETEVALUE(std::string_view subkey, std::string_view valueName)
{
    const std::string path = BUILD_FULL_SUBKEY(subkey);
    StoreLock lock;
    RootFile file(root_);
    if (!file.load())
        return LASTERROR(regerror::kBadDatabase);
    // Looked up before the read-only test, so a missing key under a read-only root answers
    // kFileNotFound rather than kAccessDenied.
    StoredKey* key = file.find(path);
    if (key == nullptr)
        return LASTERROR(regerror::kFileNotFound);
    if (isReadOnly(root_))
        return LASTERROR(regerror::kAccessDenied);
    // An unchanged count means that no value matched, and the file is not rewritten.
    const auto before = key->values.size();
    std::erase_if(key->values, [&](const StoredValue& value) { return sameName(value.name, valueName); });
    if (key->values.size() == before)
        return LASTERROR(regerror::kFileNotFound);
    return LASTERROR(file.save() ? regerror::kSuccess : regerror::kCantWrite);
}

std::int32_t _CLASS_REGISTRY::DELETESUBKEY(std::string_view subkey)
{
    const std::string path = keyPath(BUILD_FULL_SUBKEY(subkey));
    StoreLock lock;
    RootFile file(root_);
    if (!file.load())
        return LASTERROR(regerror::kBadDatabase);
    // The root key itself is never deleted: find() always yields a key for the empty path, so the
    // answer is kAccessDenied.
    if (path.empty() || isReadOnly(root_)) {
        LASTERROR(file.find(path) == nullptr ? regerror::kFileNotFound : regerror::kAccessDenied);
        return LASTERROR();
    }
    if (file.find(path) == nullptr) {
        LASTERROR(regerror::kFileNotFound);
    } else if (!file.children(path).empty()) {
        LASTERROR(regerror::kAccessDenied);  // Windows removes only keys without sub-keys
    } else {
        file.remove(path);
        LASTERROR(file.save() ? regerror::kSuccess : regerror::kCantWrite);
    }
    return LASTERROR();
}

// Replaces the last error, so the code of an earlier write has to be read before this call.
std::int32_t _CLASS_REGISTRY::FLUSH()
{
    return LASTERROR(regerror::kSuccess);
}

// ---- subclasses ------------------------------------------------------------------------

CLASS_HKCR::CLASS_HKCR()
{
    // The qualified call is needed: a plain HKEY(root) would pick the override below, which stores
    // nothing, and the object would stay on LocalMachine.
    _CLASS_REGISTRY::HKEY(RegistryRoot::ClassesRoot);
}
RegistryRoot CLASS_HKCR::HKEY(RegistryRoot)
{
    return RegistryRoot::None;
}

CLASS_HKCU::CLASS_HKCU()
{
    // Of the three subclasses this is the one whose writes are accepted, as isReadOnly() exempts
    // CurrentUser alone.
    _CLASS_REGISTRY::HKEY(RegistryRoot::CurrentUser);
}
RegistryRoot CLASS_HKCU::HKEY(RegistryRoot)
{
    return RegistryRoot::None;
}

CLASS_HKLM::CLASS_HKLM()
{
    // The base constructor has chosen this root already; setting it again keeps the class
    // independent of that default.
    _CLASS_REGISTRY::HKEY(RegistryRoot::LocalMachine);
}
RegistryRoot CLASS_HKLM::HKEY(RegistryRoot)
{
    return RegistryRoot::None;
}

}  // namespace velm::toolkit
