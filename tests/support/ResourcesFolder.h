#pragma once
// A temporary start-up folder with its "Resources" folder for one test: the file layer
// starts afresh inside it, and gRepository is a new empty repository until the end.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace KAV {
class KCRepository;
}

namespace KAV::test {

// Writes a PNG of w x h pixels coloured by argb(x, y); true on success.
bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& argb);

class ResourcesFolder {
public:
    ResourcesFolder();
    // The old repository and working folder come back; the folder is removed.
    ~ResourcesFolder();
    ResourcesFolder(const ResourcesFolder&) = delete;
    ResourcesFolder& operator=(const ResourcesFolder&) = delete;

    // The resources folder, ending in a slash.
    const std::string& Path() const { return path_; }
    // Writes the bytes to a file below the resources folder (folders made as needed).
    void Write(const std::string& relative, const std::string& bytes) const;

private:
    std::string root_;
    std::filesystem::path saved_;
    std::string path_;
    KCRepository* savedRepository_ = nullptr;
};

}  // namespace KAV::test
