#pragma once
// Baked navigation meshes on disk, named by scene and input hash:
// <dir>/<scene>-<hash>.navmesh. A file holds a magic, the hash it was baked
// for, the size and Detour's data; a file whose hash or size does not match
// is not used (the inputs changed, or the file is torn).
//
// Where: beside the content first (<contentDir>/navmesh, what the content
// tool writes at build time), then the user's cache folder
// ($XDG_CACHE_HOME/reedwater/navmesh, else ~/.cache/reedwater/navmesh) for
// meshes baked on first use when the content is read-only.
// Writes go to a temporary file renamed over the target, so a crash never
// leaves half a mesh under the real name.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

std::vector<std::string> defaultNavCacheDirs(const std::string& contentDir);
std::string navCacheFileName(const std::string& scene, std::uint64_t hash);

// The first directory holding a matching file wins; `path` says which.
bool readNavCache(const std::vector<std::string>& dirs, const std::string& scene, std::uint64_t hash,
                  std::vector<unsigned char>& data, std::string& path);
// The first directory that takes the file wins; false when none does.
bool writeNavCache(const std::vector<std::string>& dirs, const std::string& scene, std::uint64_t hash,
                   const std::vector<unsigned char>& data, std::string& path);

} // namespace engine
