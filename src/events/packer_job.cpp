#include "events/packer_job.h"

#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/terminal_text.h"
#include "platform/win/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <system_error>
#include <thread>

namespace velm::events {
namespace {

namespace fs = std::filesystem;

constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr int kPollsPerRefresh = 50;  // the dialog's value is written anew once a second

// The command file: the archive's path whole, as one line ended by CR LF, put in place in
// one step (the packer never reads half of it). A path that holds a line break (or a NUL)
// cannot be said in one line and is refused before anything is started.
bool writeCommandFile(const fs::path& file, const fs::path& archive, std::string& reason)
{
    const std::string path = archive.string();
    if (path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        reason = "Der Name " + rt::FileSpec(archive).shownPath() +
                 " enth\xE4lt einen Zeilenumbruch und kann dem Packprogramm nicht \xFC" "bergeben werden.";
        return false;
    }
    if (auto written = rt::replaceFile(file, path + "\r\n"); !written) {
        reason = rt::reasonOrMessage(written.failure());
        return false;
    }
    return true;
}

// What the packer wrote to its error output, without its name before each line ("VelmZip:
// Das Archiv kann nicht gelesen werden: ..."), as one text of at most a few lines; control
// characters become blanks. Empty when it wrote nothing.
std::string packerReason(const fs::path& errorFile)
{
    constexpr std::size_t kMostShown = 1000;
    std::ifstream in(errorFile, std::ios::binary);
    std::string text(kMostShown, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // The packer writes its messages in the character set of the locale both programs run in.
    text = rt::fromTerminalText(text);
    const std::string prefix = std::string(kPackerName) + ": ";
    std::string reason;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind(prefix, 0) == 0)
            line.erase(0, prefix.size());
        for (char& c : line)
            if (static_cast<unsigned char>(c) < ' ')
                c = ' ';
        line = rt::AllTrim(line);
        if (line.empty())
            continue;
        if (!reason.empty())
            reason += '\n';
        reason += line;
    }
    return reason;
}

bool cancelled(const toolkit::INFODIALOG& progress)
{
    return progress.LCLOSE && progress.dialogResult() == 1;
}

}  // namespace

PackerJob runPackerJob(const fs::path& programFolder, std::string_view commandName, const fs::path& archive,
                       toolkit::INFODIALOG& progress, std::string_view waitText)
{
    const fs::path commandFile = rt::scratchFolder() / commandName;
    const fs::path errorFile = rt::scratchFolder() / (std::string(kPackerName) + ".err");
    PackerJob job;
    if (!writeCommandFile(commandFile, archive, job.reason)) {
        job.end = PackerJob::End::CommandFileFailed;
        return job;
    }
    const auto removeCommandFile = [&] {
        std::error_code ignored;
        fs::remove(commandFile, ignored);
        fs::remove(errorFile, ignored);
    };
    // The packer runs in a group of its own, so that a cancel also ends what it started; its
    // error output holds its reason when it fails.
    auto started = win::startProgram(programFolder / kPackerName, {commandFile.string()},
                                     win::ProcessGroup::Own, errorFile);
    if (!started) {
        removeCommandFile();
        job.end = PackerJob::End::Failed;
        job.reason = "Das Packprogramm " + rt::FileSpec(programFolder / kPackerName).shownPath() +
                     " kann nicht gestartet werden.";
        return job;
    }
    progress.SHOWBUTTON();
    for (int poll = 1;; ++poll) {
        gui::processPendingEvents();
        if (cancelled(progress)) {
            win::stopProgram(*started);
            removeCommandFile();
            job.end = PackerJob::End::Cancelled;
            return job;
        }
        if (const auto exitCode = win::waitForProgram(*started, std::chrono::milliseconds(0))) {
            std::error_code error;
            const bool commandFileGone = !fs::exists(commandFile, error);
            const std::string reason = packerReason(errorFile);
            removeCommandFile();
            if (*exitCode == 0 && commandFileGone) {
                job.end = PackerJob::End::Finished;
                return job;
            }
            job.end = PackerJob::End::Failed;
            job.reason =
                "Das Packprogramm hat seine Arbeit nicht beendet (Code " + std::to_string(*exitCode) + ").";
            if (!reason.empty())
                job.reason += "\n" + reason;
            return job;
        }
        if (poll % kPollsPerRefresh == 0)
            progress.UPDATEDATA(waitText, "");
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace velm::events
