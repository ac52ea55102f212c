// The safe name rule of both systems in one table, run by each build for both (so the Linux run
// proves the Windows rule too, and the Windows run under Wine proves its own default), and the
// keys by which Windows takes two names for one file.
#include "base/file_names.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace hm {
namespace {

TEST(SafeRelativePath, RefusesEveryEscapeAndWhatWindowsCannotHold) {
  struct Case {
    std::string name;
    bool on_linux;
    bool on_windows;
  };
  const std::vector<Case> cases{
      {"Wow.exe", true, true},
      {"Data/ruRU/patch-ruRU-X.MPQ", true, true},
      {"Data/..hidden/x", true, true},
      {".hollowmere/state.json", true, true},
      {"Данные/Файл.MPQ", true, true},
      {"Игры/Hollowmere Дом'a", true, true},
      {"Data/a\u00A0b", true, true},
      // Out of the folder, or not one name: refused everywhere.
      {"", false, false},
      {"/etc/passwd", false, false},
      {"Data/../../x", false, false},
      {"..", false, false},
      {"./Wow.exe", false, false},
      {"Data//x", false, false},
      {"Data/", false, false},
      {"Data\\x", false, false},
      {"C:/Windows/x", false, false},
      {"Wow.exe:stream", false, false},
      {std::string("Wow.exe\0.bak", 12), false, false},
      {std::string("..\0/x", 5), false, false},
      {"Data/a\tb", false, false},
      {"Data/a\nb", false, false},
      {"Data/a\x1F"
       "b",
       false, false},
      {"Data/a\x7F", false, false},
      {"Data/a\u0085b", false, false},
      // Characters Windows does not allow in a name.
      {"Interface/AddOns/X/a<b.lua", true, false},
      {"Interface/AddOns/X/a>b.lua", true, false},
      {"Interface/AddOns/X/\"quoted\".lua", true, false},
      {"Interface/AddOns/X/a|b.lua", true, false},
      {"Interface/AddOns/X/what?.lua", true, false},
      {"Interface/AddOns/X/*.lua", true, false},
      // A component ending in a dot or a space, which Windows drops.
      {"Data/patch.", true, false},
      {"Data./patch.MPQ", true, false},
      {"Data/patch ", true, false},
      {"Interface /AddOns", true, false},
      {"Data/...", true, false},
      // Device names in any component, with or without an extension, in any case.
      {"CON", true, false},
      {"Data/prn", true, false},
      {"Interface/AddOns/Aux/Aux.lua", true, false},
      {"Interface/AddOns/X/aux.lua", true, false},
      {"NUL.txt", true, false},
      {"Data/nul.tar.gz", true, false},
      {"Data/NUL .txt", true, false},
      {"Logs/COM1", true, false},
      {"Logs/com9.log", true, false},
      {"Logs/COM0", true, false},
      {"Logs/LPT1", true, false},
      {"Logs/lpt9.txt", true, false},
      {"Logs/COM\u00B9", true, false},
      {"Logs/LPT\u00B3.txt", true, false},
      // Names that only look like devices.
      {"Interface/AddOns/Auctionator/Auctionator.lua", true, true},
      {"Data/CONSOLE.txt", true, true},
      {"Data/Nullify.lua", true, true},
      {"Logs/COM10", true, true},
      {"Logs/COM", true, true},
      {"Logs/LPT\u00B4", true, true},
      {"Data/x.con", true, true},
      {"Data/.NUL", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(safe_relative_path(c.name, NameSystem::kLinux), c.on_linux);
    EXPECT_EQ(safe_relative_path(c.name, NameSystem::kWindows), c.on_windows);
    EXPECT_EQ(safe_relative_path(c.name),
              kThisSystem == NameSystem::kWindows ? c.on_windows : c.on_linux);
  }
}

TEST(NameKey, WindowsIgnoresLetterCaseLinuxDoesNot) {
  struct Case {
    std::string first;
    std::string second;
    bool one_file_on_windows;
  };
  const std::vector<Case> cases{
      {"Wow.exe", "WOW.EXE", true},
      {"Interface/AddOns/Clock/clock.lua", "interface/addons/CLOCK/Clock.lua", true},
      {"Игры/Дом", "ИГРЫ/дом", true},
      {"Ёлка/ѐ", "ёлка/Ѐ", true},
      {"Grüße/ÿ", "GRÜßE/Ÿ", true},
      {"Łódź", "ŁÓDŹ", true},
      {"Ĳssel/ŉ", "ĳSSEL/ŉ", true},
      {"Σοφία/ς", "ΣΟΦΊΑ/Σ", true},
      {"Ӂ/ӑ/ԯ", "ӂ/Ӑ/Ԯ", true},
      {"Հայ", "հԱՅ", true},
      // Different names stay different.
      {"Wow.exe", "Wow.exe.bak", false},
      {"Grüße", "GRÜSSE", false},  // ß has no one-letter capital
      {"Data/a", "Data/b", false},
      {"\xFF", "\xFE", false},  // bytes that are not UTF-8 stay as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " | " + c.second);
    EXPECT_EQ(name_key(c.first, NameSystem::kWindows) == name_key(c.second, NameSystem::kWindows),
              c.one_file_on_windows);
    EXPECT_EQ(name_key(c.first, NameSystem::kLinux), c.first);
  }
}

}  // namespace
}  // namespace hm
