// Places the login patch archive as Data\<L>\patch-<L>-L.MPQ in every locale folder of a client
// whose Wow.exe can load it, and takes the launcher's own copies away from one that cannot. A
// file of that name whose digest the launcher never placed belongs to someone else and is never
// touched. Runs inside the play task.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hm {

// Data/<locale>/patch-<locale>-L.MPQ
std::filesystem::path login_patch_path(const std::filesystem::path& locale_dir);

// True when the game will be able to use a ticket: Wow.exe carries the interface patch, an
// archive is carried (`archive` is not empty) and every locale folder holds the current archive.
// Records the archive's digest in LocalState.autologin. Errors are not reported, only folded
// into the answer.
bool place_login_patch(const std::filesystem::path& client_dir, std::string_view archive);

}  // namespace hm
