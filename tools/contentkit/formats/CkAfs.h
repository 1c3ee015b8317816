// Audio archives in the layout the platform's kit reads: "AFS\0", the entry count,
// then per entry its byte offset and byte size (little-endian u32), the entries'
// bytes following, each on a sector boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kit reads archives in sectors of this size.
constexpr uint32_t CK_AFS_SECTOR = 2048;

// Bytes of an archive holding the given entries, each starting on a multiple of
// `align` bytes (the table first); the archive ends padded to that multiple.
std::string CkMakeAfsArchive(const std::vector<std::string>& entries, uint32_t align = CK_AFS_SECTOR);
