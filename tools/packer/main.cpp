// VelmZip: started by the main program by its absolute path with the command file's path
// as its one argument. The backup folder is "BCKData" beside the program. Exits with 0
// when the work is done, otherwise prints the reason (in the terminal's character set) and
// exits with 1.

#include "events/packer/packer.h"
#include "platform/runtime/terminal_text.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[0] || !*argv[0]) {
        std::cerr << "VelmZip: Aufruf mit dem Pfad der Auftragsdatei.\n";
        return 2;
    }
    const std::filesystem::path program = std::filesystem::absolute(argv[0]);
    const std::filesystem::path backupFolder = program.parent_path() / "BCKData";
    const velm::packer::Failure failure = velm::packer::runCommandFile(argv[1], backupFolder);
    if (!failure.empty()) {
        std::cerr << velm::rt::terminalText("VelmZip: " + failure + "\n");
        return 1;
    }
    return 0;
}
