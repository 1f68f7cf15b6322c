#include "events/packer_job.h"

#include "platform/gui/event_pump.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/settings.h"
#include "platform/win/process.h"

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

bool writeCommandFile(const fs::path& file, const fs::path& archive, std::string& reason)
{
    std::error_code error;
    fs::remove(file, error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        reason = rt::systemErrorText(errno);
        return false;
    }
    out << archive.string() << "\r\n";
    out.close();
    if (!out) {
        reason = "Die Datei " + file.string() + " konnte nicht geschrieben werden.";
        return false;
    }
    return true;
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
    PackerJob job;
    if (!writeCommandFile(commandFile, archive, job.reason)) {
        job.end = PackerJob::End::CommandFileFailed;
        return job;
    }
    const auto removeCommandFile = [&] {
        std::error_code ignored;
        fs::remove(commandFile, ignored);
    };
    // The packer runs in a group of its own, so that a cancel also ends what it started.
    auto started =
        win::startProgram(programFolder / kPackerName, {commandFile.string()}, win::ProcessGroup::Own);
    if (!started) {
        removeCommandFile();
        job.end = PackerJob::End::Failed;
        job.reason =
            "Das Packprogramm " + (programFolder / kPackerName).string() + " kann nicht gestartet werden.";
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
            if (*exitCode == 0 && commandFileGone) {
                job.end = PackerJob::End::Finished;
                return job;
            }
            removeCommandFile();
            job.end = PackerJob::End::Failed;
            job.reason =
                "Das Packprogramm hat seine Arbeit nicht beendet (Code " + std::to_string(*exitCode) + ").";
            return job;
        }
        if (poll % kPollsPerRefresh == 0)
            progress.UPDATEDATA(waitText, "");
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace velm::events
