/*
 * Locates installed data by reading where the running executable really sits and looking for a
 * share folder beside its folder; filesystem errors come back as empty results, not exceptions.
 */
#include "engine/app/program_location.h"

#include <system_error>

namespace engine {

std::filesystem::path runningProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

std::optional<std::filesystem::path> dataFolderBeside(const std::filesystem::path& programFolder,
                                                      std::string_view name, std::string_view subfolder) {
    if (programFolder.empty()) return std::nullopt;
    // Only the path's text is used: /usr/bin leads to /usr/share, but /usr/bin/ would lead to
    // /usr/bin/share.
    const std::filesystem::path folder = programFolder.parent_path() / "share" / name / subfolder;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folder.lexically_normal();
}

} // namespace engine
