#pragma once
// `skerryvale-sim campaign|replay|bindings|leaderboard FILE`: decodes FILE as the game would and
// prints the decoded record as the game would write it again, one line on standard output; for a
// file the game would not accept, prints the reason on standard error and exits with status 3.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace skerryvale::tools {

enum class StoredForm { campaign, replay, bindings, leaderboard };

inline constexpr int kRejectedFileStatus = 3;

// "campaign", "replay", "bindings", "leaderboard"; anything else gives none.
std::optional<StoredForm> storedFormNamed(std::string_view name);

// Returns the exit status: 0 when the file was read, 3 when the game would not accept it.
int printStoredForm(StoredForm form, const std::filesystem::path& file, std::ostream& out,
                    std::ostream& err);

}  // namespace skerryvale::tools
