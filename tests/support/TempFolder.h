#pragma once
// A temporary folder for one test, removed with everything in it at the end, and a
// snapshot of what it holds for comparing before and after.
#include <map>
#include <string>

namespace KAV::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in a slash.
    const std::string& Path() const { return path_; }
    // Writes the bytes to a file below it, making the folders on the way.
    void Write(const std::string& relative, const std::string& bytes) const;
    // The file's bytes; "" when it cannot be read.
    std::string Read(const std::string& relative) const;
    // Every entry below, by relative path: a file's bytes, "<folder>" for a folder.
    std::map<std::string, std::string> Snapshot() const;

private:
    std::string path_;
};

}  // namespace KAV::test
