#pragma once
// Compiled unit containers: the gzip member layout with a signature word
// in place of the two identification bytes, deflate data, CRC-32 and size.
#include <cstdint>
#include <string>
#include <vector>

namespace korvo {

// Packs `text` into a container; `name` goes into the header's name field.
std::string PackPcu(const std::string& text, const std::string& name, uint16_t signature, uint32_t mtime);
bool WritePcu(const std::string& path, const std::string& text, uint16_t signature);
// Unpacks a whole container; false for a missing, foreign or damaged file.
bool UnpackPcu(const std::string& bytes, uint16_t signature, std::string& text);
bool ReadPcu(const std::string& path, uint16_t signature, std::string& text);

// The text of a compiled unit: "|||" lines, a marker line and the source.
std::string MakePcuText(const std::vector<std::string>& info, const std::string& source);
std::string PcuSourcePart(const std::string& text);

}  // namespace korvo
