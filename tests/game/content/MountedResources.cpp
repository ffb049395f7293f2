/*
 * Swaps the process over to the built Resources folder for a test and back again. Open changes the
 * current directory, restarts the file system and installs a fresh global repository; Mount does
 * the same and then loads the main folder and the groups. The lookups go through that global
 * repository, so they need one of the two calls first, and Unmount puts back the previous
 * repository and directory.
 */
#include "MountedResources.h"

#include "ContentFiles.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/resources/Resource.h"

#include <algorithm>

namespace content {

void MountedResources::Open() {
  namespace fs = std::filesystem;
  saved_ = fs::current_path();
  // The directory is changed before the file system is restarted, because the engine takes its
  // start-up directory from it.
  fs::current_path(KAVRO_BINARY_DIR);
  KAV::KCFileSystem::Shutdown();
  KAV::KCFileSystem::Get();
  savedRepository_ = KAV::gRepository;
  KAV::gRepository = new KAV::KCRepository();
  mounted_ = true;
}

void MountedResources::Mount() {
  namespace fs = std::filesystem;
  Open();
  KAV::gRepository->LoadMain();
  const fs::path root = ResourcesDir();
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).generic_string();
    // Directories and names ending in ".zip" become groups; the size test keeps compare from
    // starting before the string's beginning.
    if (e.is_directory() || (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".zip") == 0)) groups.push_back(rel);
  }
  // Directory iteration has no specified order. Sorting makes the mount order repeatable and puts
  // a folder before its own subfolders.
  std::sort(groups.begin(), groups.end());
  for (const auto& g : groups) KAV::gRepository->LoadGroup(g);
}

void MountedResources::Unmount() {
  // Without a preceding Open, or when called a second time, this does nothing, so the saved values
  // are used once.
  if (!mounted_) return;
  mounted_ = false;
  // Unused resources are collected while the repository that holds them still exists.
  KAV::CollectUnusedResources();
  delete KAV::gRepository;
  KAV::gRepository = savedRepository_;
  KAV::KCFileSystem::Shutdown();
  std::filesystem::current_path(saved_);
}

KAV::KCResource* MountedResources::Find(const std::string& name) const {
  return KAV::gRepository ? KAV::gRepository->Find(name) : nullptr;
}

pugi::xml_document* MountedResources::Xml(const std::string& name) const {
  KAV::KCResource* r = Find(name);
  return r ? r->GetXml() : nullptr;
}

std::optional<std::vector<uint8_t>> MountedResources::Bytes(const std::string& name) const {
  KAV::KCResource* r = Find(name);
  if (!r || r->kind != KAV::RK_NONE || KAV::KCFileSystem::Get()->ReadResource(*r) != 1) return std::nullopt;
  size_t size = r->size;
  // A group that is a regular file is an archive and has no extra byte. The size check stops an
  // empty resource from wrapping below zero.
  if (!std::filesystem::is_regular_file(ResourcesDir() + "/" + r->group) && size > 0) --size;  // the terminator
  std::vector<uint8_t> out(r->RawData(), r->RawData() + size);
  r->FreeRawData();
  return out;
}

std::map<std::string, std::string> MountedResources::GameplayResourceNames() const {
  std::map<std::string, std::string> names;
  if (pugi::xml_document* settings = Xml("data/share/main/other gameplay.xml"))
    for (pugi::xml_node param : settings->document_element().children("param"))
      names[param.attribute("key").value()] = param.attribute("value").value();
  return names;
}

std::string MountedResources::NameOf(const std::string& relative) {
  size_t slash = relative.rfind('/');
  if (slash == std::string::npos) return relative;
  // Only the last slash turns into a space: "a/b/c.png" gives "a/b c.png".
  return relative.substr(0, slash) + " " + relative.substr(slash + 1);
}

} // namespace content

namespace content {

std::map<std::string, std::string> MountedResources::Strings(const std::string& name) const {
  std::map<std::string, std::string> texts;
  pugi::xml_document* strings = Xml(name);
  if (strings == nullptr) return texts;
  // local-name() matches the elements whatever their namespace prefix. Rows with fewer than two
  // Data cells are skipped, and a repeated key keeps its last text.
  for (const auto& row : strings->select_nodes("//*[local-name()='Row']")) {
    const auto data = row.node().select_nodes(".//*[local-name()='Data']");
    if (data.size() >= 2) texts[data[0].node().child_value()] = data[1].node().child_value();
  }
  return texts;
}

}  // namespace content
