#pragma once
// A fresh resources folder per test: a temporary start-up directory holding
// "Resources", a new file-layer record and a new repository. Each test program is
// one process and runs its tests one after another, so changing directory is safe.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"

namespace KAV::test {

class ResourceFixture : public ::testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/kavro-resources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        KCFileSystem::Shutdown();
        files_ = KCFileSystem::Get();
        res_ = files_->resourcesPath;
        gRepository = new KCRepository();
        repo_ = gRepository;
    }

    void TearDown() override {
        delete gRepository;
        gRepository = nullptr;
        KCFileSystem::Shutdown();
        std::filesystem::current_path(saved_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A file under the resources folder (folders made as needed).
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = res_ + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    std::string ReadBack(const std::string& relative) {
        std::ifstream in(res_ + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A shell command run inside the resources folder; its exit status.
    int Shell(const std::string& command) {
        const std::string line = "cd '" + res_ + "' && " + command + " >/dev/null 2>&1";
        return std::system(line.c_str());
    }

    // The project's packer on a file of the resources folder.
    void Pack(const std::string& input, const std::string& output) {
        ASSERT_EQ(Shell("'" KAVRO_BINARY_DIR "/tools/kavlzo' '" + input + "' '" + output + "'"), 0);
    }

    static std::string Bytes(const KCResource& resource) {
        return std::string(reinterpret_cast<const char*>(resource.RawData()), resource.size);
    }

    std::string root_;
    std::filesystem::path saved_;
    std::string res_;
    KCFileSystem* files_ = nullptr;
    KCRepository* repo_ = nullptr;
};

// Text that compresses, of a given length.
inline std::string SampleText(size_t length) {
    std::string text;
    for (size_t i = 0; text.size() < length; ++i) text += "<item id=\"" + std::to_string(i % 97) + "\"/>\n";
    text.resize(length);
    return text;
}

}  // namespace KAV::test
