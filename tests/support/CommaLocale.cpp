/*
 * Builds a small numeric locale with localedef, points LOCPATH at its folder and switches
 * LC_NUMERIC to it. The locale and the environment belong to the whole process, so other threads
 * see the change too.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace KAV::test {

namespace {

constexpr const char* kName = "kavro_comma";

}  // namespace

CommaLocale::CommaLocale() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The process id keeps test processes running side by side out of each other's folders.
    folder_ = (fs::temp_directory_path(ec) / ("kavro_locale_" + std::to_string(getpid()))).string();
    fs::create_directories(folder_, ec);
    const std::string source = folder_ + "/comma.src";
    {
        // The inner block closes the stream, so the text is on disk before localedef reads it.
        std::ofstream out(source);
        out << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    }
    // Only LC_NUMERIC is defined: -c writes the locale despite the missing categories.
    const std::string command = "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + folder_ +
                                "/" + kName + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return;

    const char* locPath = std::getenv("LOCPATH");
    hadLocPath_ = locPath != nullptr;
    if (hadLocPath_) previousLocPath_ = locPath;
    setenv("LOCPATH", folder_.c_str(), 1);
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the returned string.
    previous_ = current != nullptr ? current : "C";
    if (std::setlocale(LC_NUMERIC, kName) == nullptr) return;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Formatting a number proves that the comma really reaches printf.
    active_ = std::string(probe) == "1,5";
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
    if (hadLocPath_) {
        setenv("LOCPATH", previousLocPath_.c_str(), 1);
    } else {
        unsetenv("LOCPATH");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace KAV::test
