#include "engine/runtime/FatalLoadError.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "engine/platform/MessageBox.h"

namespace KAV {

namespace {

std::mutex gHandlerMutex;
FatalLoadErrorHandler gHandler;

// The serving thread and a report handed to it.
std::mutex gServeMutex;
std::condition_variable gNeverSignalled;
bool gServing = false;
std::thread::id gServingThread;
bool gHanded = false;
std::string gHandedFile;

[[noreturn]] void ShowAndStop(const std::string& fileName) {
    platform::ShowMessageBox(fileName, FatalLoadErrorText(fileName), platform::MessageBoxKind::Error);
    // Other threads may still be at work, so no static destructors run under their feet
    // and nothing is saved: flush what was written, then leave at once.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(255);
}

// Takes the handed report, if any.
bool TakeHanded(std::string& fileName) {
    std::lock_guard<std::mutex> lock(gServeMutex);
    if (!gHanded) return false;
    fileName = gHandedFile;
    return true;
}

}  // namespace

void BeginServingFatalReports() {
    std::lock_guard<std::mutex> lock(gServeMutex);
    gServing = true;
    gServingThread = std::this_thread::get_id();
}

void EndServingFatalReports() {
    std::string fileName;
    {
        std::lock_guard<std::mutex> lock(gServeMutex);
        if (!gServing || gServingThread != std::this_thread::get_id()) return;
        gServing = false;
        if (!gHanded) return;
        fileName = gHandedFile;
    }
    ShowAndStop(fileName);
}

void ServeFatalLoadError() {
    std::string fileName;
    if (TakeHanded(fileName)) ShowAndStop(fileName);
}

std::string FatalLoadErrorText(const std::string& fileName) {
    return "Ошибка загрузки \"" + fileName + "\".\n" +
           "Файл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел";
}

void SetFatalLoadErrorHandler(FatalLoadErrorHandler handler) {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    gHandler = std::move(handler);
}

void FatalLoadError(const std::string& fileName) {
    FatalLoadErrorHandler handler;
    {
        std::lock_guard<std::mutex> lock(gHandlerMutex);
        handler = gHandler;
    }
    if (handler) handler(fileName);  // expected to throw; a return falls through to the stop

    {
        std::unique_lock<std::mutex> lock(gServeMutex);
        if (gServing && gServingThread != std::this_thread::get_id()) {
            // A box shown here would sit beside the frames the main thread goes on
            // drawing; the serving thread shows it and ends the process instead.
            if (!gHanded) {
                gHanded = true;
                gHandedFile = fileName;
            }
            for (;;) gNeverSignalled.wait(lock);
        }
    }
    ShowAndStop(fileName);
}

}  // namespace KAV
