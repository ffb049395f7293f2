#pragma once
// The files of a small level scene in a test's resources folder: the board's documents
// (numbers, ambient, settings, effects: green reveals of painted cells, red of empty
// ones), the five controls above the board, solid-colour pictures,
// and two packs of levels whose 30-pixel cells are centred on (512, 384) without gaps:
// "pack1" (01 "###..", 02 twenty painted cells in a row) and "tutorial1" (01 "###..").
// The money label prints in font "digits" at (100, 700) in 0xFF00FFFF.
#include <map>
#include <string>
#include <vector>

namespace KAV::test {

class ResourcesFolder;

// One level file: '#' painted, '.' empty.
std::string LevelXml(const std::vector<std::string>& picture);
// Writes every file; load the repository and the packs ("pack.xml") afterwards.
void WriteLevelSceneFiles(const ResourcesFolder& folder);
// The gameplay settings naming those documents: key -> resource name.
std::map<std::string, std::string> LevelSceneResourceNames();

}  // namespace KAV::test
