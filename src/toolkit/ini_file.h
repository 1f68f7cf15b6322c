#pragma once
// The program's INI-file classes:
// - FABCONFIGFILEDUNAP: typed reads and writes (dates, logical values, numbers) expressed
//   through the text reads and writes of a subclass;
// - FABINIFILEDUNAP: an INI file named by its path. Every text or integer read writes the
//   value just read back into the file, so a missing key is created with its default the
//   first time it is read, and the file grows to hold every key the program asked for.
//   Failed writes (a read-only program folder) go unnoticed, and the read still returns the
//   value;
// - FABWININIFILEDN: the same interface over "WIN.INI" in the Windows folder, which does not
//   exist here: reads give their defaults and writes change nothing.
//
// Sections, keys and values are Windows-1252 text. A single value is read through a buffer
// of 2048 bytes, so at most 2047 characters come back; a longer stored value is never
// shortened by the write-back.

#include "platform/runtime/value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::toolkit {

class FABCONFIGFILEDUNAP {
public:
    virtual ~FABCONFIGFILEDUNAP() = default;

    virtual std::string GETSTRING(std::string_view section, std::string_view key,
                                  std::string_view defaultValue = " ") = 0;
    virtual FABCONFIGFILEDUNAP& WRITESTRING(std::string_view section, std::string_view key,
                                            std::string_view value) = 0;
    virtual FABCONFIGFILEDUNAP& SETSTRING(std::string_view section, std::string_view key,
                                          std::string_view value);

    // GETSTRING upper-cased (Windows-1252 letters included).
    std::string GETSTRINGUPPER(std::string_view section, std::string_view key,
                               std::string_view defaultValue = " ");

    // Typed read: the default is turned into text (a date into its eight digits YYYYMMDD,
    // anything else into its text form), read with GETSTRING and converted to the wanted
    // type (the default's type when none is given): text as it is; a date from eight digits
    // (else the empty date); a logical true exactly for ".T." in any case; a number from the
    // leading number of the text; any other type gives NIL.
    rt::Value GETVALUE(std::string_view section, std::string_view key,
                       const rt::Value& defaultValue = rt::Value(" "),
                       std::optional<rt::ValueKind> wanted = std::nullopt);
    FABCONFIGFILEDUNAP& SETVALUE(std::string_view section, std::string_view key, const rt::Value& value);
    // A date as its eight digits, any other value in its text form (true is ".T.").
    virtual FABCONFIGFILEDUNAP& WRITEVALUE(std::string_view section, std::string_view key,
                                           const rt::Value& value);

protected:
    FABCONFIGFILEDUNAP() = default;
};

class FABINIFILEDUNAP : public FABCONFIGFILEDUNAP {
public:
    // The path as the program gives it (a Windows-style or native path, Windows-1252 text),
    // kept unchanged. A bare file name without a folder (such as "WIN.INI") names a file of
    // the Windows folder, which does not exist here: such an object reads its defaults and
    // writes nothing. Without a path, likewise.
    FABINIFILEDUNAP() = default;
    explicit FABINIFILEDUNAP(std::string_view filePath);

    const std::string& FULLPATH() const { return fullPath_; }
    // The file name with its extension, without drive and folder.
    std::string FILENAME() const;

    // Read with write-back; trailing blanks of the result cut. The default is a single
    // blank, which reads as empty text.
    std::string GETSTRING(std::string_view section, std::string_view key,
                          std::string_view defaultValue = " ") override;
    // The integer the value begins with (0 when it does not begin with one), the default
    // when the key is missing; written back as decimal text. A stored number outside the
    // unsigned 32-bit range (a negative one, say) is returned as it is and left unchanged.
    virtual std::int64_t GETINT(std::string_view section, std::string_view key,
                                std::int64_t defaultValue = 0);
    // Key names of a section and section names of the file, in file order (2048-byte lists).
    virtual std::vector<std::string> GETENTRIES(std::string_view section);
    virtual std::vector<std::string> GETSECTIONS();
    // {key, value} of every key of the section, each value read (and so written back) with
    // GETSTRING without a default.
    std::vector<std::pair<std::string, std::string>> GETSECTION(std::string_view section);

    FABINIFILEDUNAP& WRITESTRING(std::string_view section, std::string_view key,
                                 std::string_view value) override;
    virtual FABINIFILEDUNAP& WRITEINT(std::string_view section, std::string_view key, std::int64_t value);
    FABINIFILEDUNAP& SETINT(std::string_view section, std::string_view key, std::int64_t value);
    virtual FABINIFILEDUNAP& DELETEENTRY(std::string_view section, std::string_view key);
    virtual FABINIFILEDUNAP& DELETESECTION(std::string_view section);

    // Whether the last write, write-back or removal reached the file. The program's own
    // code does not look at it; callers that must tell the user may.
    bool lastWriteSucceeded() const { return lastWriteOk_; }

protected:
    // The native file behind the path, or nothing when there is none (a bare name).
    std::optional<std::filesystem::path> nativeFile() const;
    void noteWrite(bool ok) { lastWriteOk_ = ok; }

private:
    std::string fullPath_;
    bool lastWriteOk_ = true;
};

class FABWININIFILEDN : public FABINIFILEDUNAP {
public:
    FABWININIFILEDN();

    // Profile reads without write-back; there is no WIN.INI, so they give the defaults.
    std::string GETSTRING(std::string_view section, std::string_view key,
                          std::string_view defaultValue = " ") override;
    std::int64_t GETINT(std::string_view section, std::string_view key,
                        std::int64_t defaultValue = 0) override;
    std::vector<std::string> GETENTRIES(std::string_view section) override;
    std::vector<std::string> GETSECTIONS() override;
    // Writes and removals change nothing and count as failed.
    FABWININIFILEDN& WRITESTRING(std::string_view section, std::string_view key,
                                 std::string_view value) override;
    FABWININIFILEDN& WRITEINT(std::string_view section, std::string_view key, std::int64_t value) override;
    FABWININIFILEDN& DELETEENTRY(std::string_view section, std::string_view key) override;
    FABWININIFILEDN& DELETESECTION(std::string_view section) override;
};

}  // namespace velm::toolkit
