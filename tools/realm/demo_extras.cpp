// The demo improvements and their stand-in files.
#include "realm/demo_extras.hpp"

#include <vector>

#include "base/json.hpp"
#include "realm/plain_write.hpp"
#include "realm/realm_server.hpp"

namespace hm::realm {

namespace {

namespace fs = std::filesystem;

// `size` bytes that start with `header` and go on in a pattern of the header's own.
std::string patterned(std::string_view header, std::size_t size) {
  // A header longer than `size` is cut to fit, and the loop below then adds nothing.
  std::string bytes(header.substr(0, size));
  bytes.reserve(size);
  // Unsigned 32-bit arithmetic wraps by definition, so the same header and size give the same
  // bytes on every run. The header's length and each of its characters feed the state, which sets
  // the patterns of different headers apart.
  std::uint32_t state = static_cast<std::uint32_t>(header.size()) * 2654435761U;
  for (char c : header) {
    state = state * 31 + static_cast<unsigned char>(c);
  }
  while (bytes.size() < size) {
    state = state * 1664525U + 1013904223U;
    // Takes the top byte, because the low bits of such a generator repeat after a few steps.
    bytes.push_back(static_cast<char>(state >> 24));
  }
  return bytes;
}

constexpr std::string_view kClockToc =
    "## Interface: 30300\r\n## Title: Hollowmere Clock\r\n## Version: 1.0\r\n"
    "## SavedVariables: HollowmereClockSettings\r\nSettings.lua\r\nClock.lua\r\n";
// The settings are read when the login event fires, not while the file loads, so saved values are
// already in place by then.
constexpr std::string_view kClockLua =
    "local frame = CreateFrame(\"Frame\")\r\n"
    "frame:SetScript(\"OnEvent\", function() print(date(HollowmereClockSettings.format)) end)\r\n"
    "frame:RegisterEvent(\"PLAYER_LOGIN\")\r\n";
constexpr std::string_view kClockSettings = "HollowmereClockSettings = { format = \"%H:%M\" }\r\n";
constexpr std::string_view kMapToc =
    "## Interface: 30300\r\n## Title: Hollowmere Map\r\nZones.lua\r\nMap.lua\r\n";

// raw_path decides two things in write_demo_extras: the folder the bytes are written to and
// whether the catalogue record carries a url.
struct DemoFile {
  std::string path;  // client-relative
  std::string bytes;
  std::string raw_path{};  // under the raw-file host's origin; empty: served by the site
};

// demo_extras fills this by position, so a field added in the middle shifts the values of every
// entry after it. The two flags come last, which lets entries leave them out and get false. A null
// `cvars` or an empty `seed` means the catalogue entry has no such key.
struct DemoExtra {
  std::string id;
  std::string title;
  std::string note;
  std::string version;
  std::vector<DemoFile> files;
  std::vector<std::string> dirs;
  std::vector<std::string> seed;
  hm::Json cvars;
  bool default_on = false;
  bool needs_vulkan = false;
};

std::string licence(std::string_view program) {
  return "Stand-in licence text of " + std::string(program) + " for the Hollowmere dev realm.\n";
}

std::vector<DemoExtra> demo_extras() {
  std::vector<DemoFile> icons;
  for (int i = 1; i <= 20; ++i) {
    // Pads to two digits, so the names sort in number order: 1 gives icon-01.blp and 20 gives
    // icon-20.blp.
    std::string name = "icon-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".blp";
    // The file name doubles as the pattern's header, so the twenty icons differ in content. Each
    // has 48 * 1024 = 49152 bytes.
    icons.push_back({"Interface/AddOns/HollowmereIcons/" + name, patterned(name, 48 * 1024)});
  }
  // Only Zones.lua and Map.lua of the map add-on use this prefix; its .toc has no raw path and
  // stays with the site's files.
  const std::string map_source = "hollowmere/map/main/HollowmereMap/";
  return {
      {"hollowmere-clock",
       "Часы на экране",
       "Показывает время сервера при входе в мир.",
       "1.1",
       {{"Interface/AddOns/HollowmereClock/HollowmereClock.toc", std::string(kClockToc)},
        {"Interface/AddOns/HollowmereClock/Clock.lua", std::string(kClockLua)},
        {"Interface/AddOns/HollowmereClock/Settings.lua", std::string(kClockSettings)}},
       {"Interface/AddOns/HollowmereClock"},
       {"Interface/AddOns/HollowmereClock/Settings.lua"},
       nullptr},
      {std::string(kIconsId),
       "Значки заданий",
       "Понятные значки над головами тех, кто даёт задания.",
       "2.0",
       icons,
       {"Interface/AddOns/HollowmereIcons"},
       {},
       nullptr},
      {"dxvk",
       "DXVK",
       "Рисует игру через Vulkan: плавнее на новых видеокартах.",
       "2.3",
       {{"d3d9.dll", fake_dll("d3d9.dll")}, {"LICENSE-dxvk.txt", licence("DXVK")}},
       {},
       {},
       {{"gxMultisample", "8"}},
       true,
       true},
      {"wow-optimize",
       "Быстрая загрузка",
       "Ускоряет загрузку мира и уменьшает подтормаживания.",
       "0.9",
       {{"wow_optimize.dll", fake_dll("wow_optimize.dll")},
        {"version.dll", fake_dll("version.dll")},
        {"LICENSE-wow_optimize.txt", licence("wow_optimize")}},
       {},
       {},
       nullptr,
       true},
      {"awesome-wotlk",
       "AwesomeWotlk",
       "Новые возможности интерфейса для аддонов.",
       "1.0",
       {{"AwesomeWotlkLib.dll", fake_dll("AwesomeWotlkLib.dll")},
        {"LICENSE-AwesomeWotlk.txt", licence("awesome_wotlk")}},
       {},
       {},
       nullptr},
      {"textures-hd",
       "Чёткие текстуры",
       "Текстуры мира в высоком разрешении.",
       "3",
       {{"Data/patch-M.MPQ", patterned("textures-hd", 16 << 20)}},
       {},
       {},
       nullptr},
      {"textures-classic",
       "Классические текстуры",
       "Текстуры как в первые годы игры.",
       "1",
       {{"Data/patch-M.MPQ", patterned("textures-classic", 2 << 20)}},
       {},
       {},
       nullptr},
      {"tables",
       "Исправленные таблицы",
       "Исправления текстов заданий для всех языков клиента.",
       "5",
       {{"Data/xxXX/patch-xxXX-U.MPQ", patterned("tables", 256 * 1024)}},
       {},
       {},
       nullptr},
      {"voice-en",
       "Английская озвучка",
       "Только для клиента с языком enUS.",
       "1",
       {{"Data/enUS/patch-enUS-X.MPQ", patterned("voice-en", 512 * 1024)}},
       {},
       {},
       nullptr},
      {"hollowmere-map",
       "Карта с координатами",
       "Координаты на карте мира; файлы берутся с GitHub.",
       "1.0",
       {{"Interface/AddOns/HollowmereMap/HollowmereMap.toc", std::string(kMapToc)},
        {"Interface/AddOns/HollowmereMap/Zones.lua", patterned("zones", 8 * 1024),
         map_source + "Zones.lua"},
        {"Interface/AddOns/HollowmereMap/Map.lua", patterned("map", 16 * 1024),
         map_source + "Map.lua"}},
       {"Interface/AddOns/HollowmereMap"},
       {},
       nullptr},
  };
}

}  // namespace

// Opens with MZ, the first two bytes of a Windows executable. The name is part of the header, so
// each DLL gets its own bytes. Changing this text, the size or patterned changes the digests that
// the build configuration lists as known builds.
std::string fake_dll(std::string_view name) {
  return patterned("MZ Hollowmere dev realm stand-in build of " + std::string(name) + "\n",
                   64 * 1024);
}

std::string fake_reshade_d3d9() {
  return patterned("MZ Hollowmere dev realm stand-in of the retired ReShade d3d9.dll\n", 64 * 1024);
}

hm::Result<void> write_demo_extras(const fs::path& realm_dir) {
  const fs::path extras_dir = realm_dir / "client" / "_extras";
  hm::Json list = hm::Json::array();
  for (const DemoExtra& extra : demo_extras()) {
    hm::Json files = hm::Json::array();
    for (const DemoFile& file : extra.files) {
      hm::Json record{{"path", file.path}, {"size", 0}, {"sha256", ""}};
      if (!file.raw_path.empty()) {
        // For the map's Zones.lua the url is the mark followed by
        // /hollowmere/map/main/HollowmereMap/Zones.lua, the same path the file gets below
        // realm_dir/raw.
        record["url"] = std::string(kRawOriginMark) + "/" + file.raw_path;
      }
      files.push_back(std::move(record));
      // The site's files get a folder per improvement id. textures-hd and textures-classic both
      // install Data/patch-M.MPQ, and without the id the second would be written over the first.
      const fs::path target = file.raw_path.empty() ? extras_dir / extra.id / file.path
                                                    : realm_dir / "raw" / file.raw_path;
      if (auto written = write_plain(target, file.bytes); !written) {
        return written;
      }
    }
    hm::Json entry{
        {"id", extra.id}, {"title", extra.title}, {"note", extra.note}, {"version", extra.version},
        {"size", 0},      {"files", files},       {"dirs", extra.dirs}};
    // The optional keys from here on appear only when they are set: hollowmere-clock gets `seed`,
    // while dxvk gets `cvars`, `default_on` and `needs_vulkan`.
    if (!extra.seed.empty()) {
      entry["seed"] = extra.seed;
    }
    if (!extra.cvars.is_null()) {
      entry["cvars"] = extra.cvars;
    }
    if (extra.default_on) {
      entry["default_on"] = true;
    }
    if (extra.needs_vulkan) {
      entry["needs_vulkan"] = true;
    }
    list.push_back(std::move(entry));
  }
  return write_plain(extras_dir / "extras.json", hm::Json{{"extras", list}}.dump(2) + "\n");
}

}  // namespace hm::realm
