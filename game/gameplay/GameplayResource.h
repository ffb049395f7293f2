#pragma once
// The XML documents gameplay reads at a level start, found by key through the services
// record's resource names.
#include <string>

namespace pugi {
class xml_document;
}

// The parsed document named under the key, with one reference for the caller (give it
// back with KAV::ReleaseXml). A key without a name, or a name the repository has no XML
// document for, stops the program with the load-error report for "gameplay." + key.
pugi::xml_document* AcquireGameplayResource(const std::string& key);
