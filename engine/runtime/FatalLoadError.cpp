#include "engine/runtime/FatalLoadError.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "engine/platform/MessageBox.h"

namespace KAV {

namespace {

std::mutex gHandlerMutex;
FatalLoadErrorHandler gHandler;

}  // namespace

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

    platform::ShowMessageBox(fileName, FatalLoadErrorText(fileName), platform::MessageBoxKind::Error);
    // Loaders may call this on a worker thread, so no static destructors run under the
    // other threads' feet: flush what was written, then leave at once.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(255);
}

}  // namespace KAV
