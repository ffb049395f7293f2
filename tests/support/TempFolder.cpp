/*
 * Makes a uniquely named folder under the system's temporary one and works on paths relative to
 * it. The constructor throws when it cannot make the folder, while the destructor ignores errors,
 * since it must not throw.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace KAV::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kavro-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have taken the write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path target = path_ + relative;
    fs::create_directories(target.parent_path());
    // An existing file is cut to nothing first, so no old tail remains after shorter bytes.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string TempFolder::Read(const std::string& relative) const {
    std::ifstream in(path_ + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> TempFolder::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        const std::string relative = fs::relative(entry.path(), path_).string();
        // The map sorts by path, so two snapshots compare equal whatever order the directory was
        // walked in.
        out[relative] = entry.is_directory() ? std::string("<folder>") : Read(relative);
    }
    return out;
}

}  // namespace KAV::test
