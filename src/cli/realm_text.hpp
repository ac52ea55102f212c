// The realm's status document as the window's realm block tells it: one line with the state and,
// when the world is up, its players, bots and phase; when the world has run since a known time,
// that time; when it is down or the answer is unreadable, the window's note.
#pragma once

#include <string>

#include "base/json.hpp"

namespace hm::cli {

// "Мир открыт · 137 игроков · 2480 ботов · Зул'Гуруб, до 60\n" and the lines that follow it.
std::string realm_text(const Json& status);

}  // namespace hm::cli
