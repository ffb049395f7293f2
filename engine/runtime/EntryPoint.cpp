// Process entry of the game: the command line into gCommandLine, then the game's main
// callback. The engine's result codes stay inside; the shell sees 0 or a failure.
#include "engine/platform/Folders.h"
#include "engine/platform/MessageBox.h"
#include "engine/resources/FileSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Delegates.h"

int main(int argc, char** argv) {
    KAV::platform::ServeMessageBoxProcess(argc, argv);
    KAV::StoreCommandLine(argc, argv);
    // The game's files sit beside the program, wherever it is started from.
    KAV::KCFileSystem::SetStartFolder(KAV::platform::ProgramFolder());
    const int result = KAV::FireDelegate(KAV::EngineDelegate::OnMain);
    return KAV::ProcessExitStatus(result);
}
