/*
 * Gives a test its own start-up folder by moving the process into a new temporary one, restarting
 * the file layer there and installing an empty gRepository. The working folder and gRepository
 * belong to the whole process, so code running meanwhile sees the change too.
 */
#include "support/ResourcesFolder.h"

#include <stb_image_write.h>
#include <stdlib.h>

#include <fstream>
#include <vector>

#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"

namespace KAV::test {

bool WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& argb) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y);
            // Four bytes per pixel, row by row: x 2, y 1 in a picture 8 wide starts at byte (8 +
            // 2) * 4 = 40.
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            p[3] = uint8_t(c >> 24);
        }
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

ResourcesFolder::ResourcesFolder() {
    char pattern[] = "/tmp/kavro-resources-XXXXXX";
    // root_ stays empty on failure, which tells the destructor to leave gRepository alone.
    if (mkdtemp(pattern) == nullptr) return;
    root_ = pattern;
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    // Shut down after the folder change, so that the Get below starts the file layer in the new
    // folder.
    KCFileSystem::Shutdown();
    path_ = KCFileSystem::Get()->resourcesPath;
    savedRepository_ = gRepository;
    gRepository = new KCRepository();
}

ResourcesFolder::~ResourcesFolder() {
    if (!root_.empty()) {
        delete gRepository;
        gRepository = savedRepository_;
    }
    KCFileSystem::Shutdown();
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
    std::filesystem::remove_all(root_, ec);
}

void ResourcesFolder::Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = path_ + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace KAV::test
