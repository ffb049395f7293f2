#pragma once
// The built Resources folder opened through the engine's file layer and repository, as the
// game opens it: the main folder, and every folder and zip archive below it as a group.
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace KAV {
class KCRepository;
class KCResource;
}

namespace content {

class MountedResources {
public:
  // Makes the build folder the start-up directory (the engine then works in Resources).
  void Mount();
  // The same directory and a repository of its own, with nothing loaded yet: for code that
  // loads what it needs itself, as the pack manager does.
  void Open();
  void Unmount();

  KAV::KCResource* Find(const std::string& name) const;
  // The parsed document of a resource (compressed or not), or null.
  pugi::xml_document* Xml(const std::string& name) const;
  // The bytes of a resource as the engine reads them (a folder file without its
  // terminating 0), or nothing.
  std::optional<std::vector<uint8_t>> Bytes(const std::string& name) const;

  // Key -> text of every row of a strings file (empty when it does not read).
  std::map<std::string, std::string> Strings(const std::string& name) const;

  // The gameplay settings as the game reads them: key -> resource name of each part of the
  // level scene (empty when the file does not read).
  std::map<std::string, std::string> GameplayResourceNames() const;

  // The resource name of a file given relative to Resources: "dir file", or "file" at the top.
  static std::string NameOf(const std::string& relative);

  std::vector<std::string> groups;  // every group mounted, in mount order

private:
  std::filesystem::path saved_;
  KAV::KCRepository* savedRepository_ = nullptr;
  bool mounted_ = false;
};

} // namespace content
