// The `extras` list and switching improvements on and off against the dev realm: the catalogue's
// failures, broken entries and size, the check boxes, first-install refusals, the free-space test,
// removal and the held gxMultisample.
#include "integration/extras/extras_fixture.hpp"
#include "transfer/disk_space.hpp"

namespace hm::test {
namespace {

namespace fs = std::filesystem;

using ExtrasCommand = ExtrasTest;

// The dev and asan presets configure the dev realm's stand-in DLLs as the known builds, so that
// the demo and the window install DLL improvements against the dev realm.
TEST(DevBuild, KnowsTheDevRealmStandInDlls) {
  const RealmConfig compiled = compiled_realm_config();
  // The loop indexes both lists by the same position, so their lengths must match before it runs.
  // The order of the names is compared too.
  ASSERT_EQ(compiled.known_builds.size(), realm::kFakeDllNames.size());
  for (std::size_t i = 0; i < compiled.known_builds.size(); ++i) {
    EXPECT_EQ(compiled.known_builds[i].name, realm::kFakeDllNames[i]);
    EXPECT_EQ(compiled.known_builds[i].sha256,
              sha256_hex(realm::fake_dll(realm::kFakeDllNames[i])));
  }
  EXPECT_EQ(compiled.reshade_d3d9_sha256, sha256_hex(realm::fake_reshade_d3d9()));
}

TEST_F(ExtrasCommand, ListsTheAcceptedCatalogueWithItsCheckBoxes) {
  auto nothing = extras();
  ASSERT_TRUE(nothing) << nothing.error().text;
  EXPECT_EQ(*nothing, Json::array()) << "no token: empty, no request";
  EXPECT_TRUE(faults().requests_to(std::string(kCataloguePath)).empty());

  write_client();
  log_in();
  auto listed = extras();
  ASSERT_TRUE(listed) << listed.error().text;
  std::vector<std::string> ids;
  for (const auto& item : *listed) {
    ids.push_back(item["id"].get<std::string>());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"hollowmere-clock", "hollowmere-icons", "dxvk",
                                           "wow-optimize", "awesome-wotlk", "textures-hd",
                                           "textures-classic", "tables", "hollowmere-map"}))
      << "voice-en names enUS, which the sample client lacks";
  // Items 3 and 2 are wow-optimize and dxvk by the order checked above. A new catalogue entry
  // placed before them shifts these indexes.
  const Json& optimize = (*listed)[3];
  std::vector<std::string> members;
  for (const auto& [name, value] : optimize.items()) {
    members.push_back(name);
  }
  // The expected names are not in alphabetical order, so this fixes the order of the keys as well
  // as the set of them.
  EXPECT_EQ(members, (std::vector<std::string>{"id", "title", "note", "version", "size", "on",
                                               "installed"}));
  // "on" is the state of the check box and "installed" the recorded version. A default not yet
  // installed therefore has the first true and the second null.
  EXPECT_TRUE(optimize["on"]) << "a default for a fresh client";
  EXPECT_TRUE(optimize["installed"].is_null());
  EXPECT_FALSE((*listed)[2]["on"]) << "needs Vulkan, which this machine lacks";
  EXPECT_FALSE(fs::exists(client() / ".hollowmere/state.json")) << "the list writes nothing";
}

TEST_F(ExtrasCommand, AnswersTheSiteFailuresOfTheCatalogue) {
  write_client();
  log_in();
  // A 404 is read as a realm without improvements and gives an empty list, while the two later
  // failures in this test come back as errors.
  faults().add(forced_reply(std::string(kCataloguePath), 404, R"({"detail":"Not Found"})"));
  auto missing = extras();
  ASSERT_TRUE(missing) << missing.error().text;
  EXPECT_EQ(*missing, Json::array());

  faults().clear();
  // The body is valid JSON, but "extras" is a number where a list is needed. The error thus comes
  // from checking the shape, not from parsing.
  faults().add(forced_reply(std::string(kCataloguePath), 200, "{\"extras\": 1}"));
  auto broken = extras();
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().text.starts_with("Неверный ответ сервера: ")) << broken.error().text;

  faults().clear();
  // The client keeps its token and still sends it; only the server has stopped accepting it. That
  // differs from having no token, which gives an empty list.
  server().revoke_tokens();
  auto refused = extras();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "AUTH: Сессия устарела, войдите снова.");
}

// The ids the list shows, in order.
std::vector<std::string> listed_ids(const Json& listed) {
  std::vector<std::string> ids;
  for (const auto& item : listed) {
    ids.push_back(item["id"].get<std::string>());
  }
  return ids;
}

TEST_F(ExtrasCommand, ListsTheOthersWhenEntriesAreBrokenOrRepeated) {
  write_client();
  log_in();
  // The list from the untouched catalogue is taken first, as the yardstick for the list made from
  // the spoiled one.
  auto published = extras();
  ASSERT_TRUE(published) << published.error().text;
  Json catalogue = published_catalogue();
  Json& list = catalogue["extras"];
  // Each bad entry is a copy of hollowmere-icons with its own id and one fault, so nothing else
  // can explain why it is left out. They must be copies, because the inserts below move the
  // elements of the list.
  Json negative = list[1];
  negative["id"] = "negative";
  negative["size"] = -1;
  Json fractional = list[1];
  fractional["id"] = "fractional";
  fractional["size"] = 0.5;
  Json no_file_list = list[1];
  no_file_list["id"] = "no-file-list";
  no_file_list["files"] = "Interface/AddOns/HollowmereIcons/icon-01.blp";
  Json twice = list[1];
  twice["id"] = "twice";
  // The same file path now appears twice within one entry, which drops the whole entry and not
  // just the second record.
  twice["files"].push_back(twice["files"][0]);
  // This entry is sound apart from reusing the id of the first one. Its different title shows
  // which of the two was kept.
  Json again = list[0];
  again["title"] = "Второй с тем же id";
  // The broken entries go between the clock and the icons: clock, negative, fractional,
  // no-file-list, twice, icons and so on. A reader that stopped at the first bad entry would lose
  // the icons and all that follows.
  list.insert(list.begin() + 1, negative);
  list.insert(list.begin() + 2, fractional);
  list.insert(list.begin() + 3, no_file_list);
  list.insert(list.begin() + 4, twice);
  list.push_back(again);
  serve_catalogue(catalogue.dump());

  auto listed = extras();
  ASSERT_TRUE(listed) << listed.error().text;
  EXPECT_EQ(listed_ids(*listed), listed_ids(*published));
  EXPECT_EQ((*listed)[0]["title"], "Часы на экране") << "the first of an id stays";
  // Listing is not enough: the sound entry must also install from the same catalogue, although
  // four broken copies of it name the same files.
  auto on = set_extra("hollowmere-icons", true);
  ASSERT_TRUE(on) << on.error().text;
  EXPECT_TRUE(fs::exists(client() / "Interface/AddOns/HollowmereIcons/icon-20.blp"));
}

TEST_F(ExtrasCommand, ReadsACatalogueOfSeveralMegabytesButNotAnEndlessOne) {
  write_client();
  log_in();
  Json catalogue = published_catalogue();
  // Some 3 MB of file records (a few large add-ons' worth), each a real-looking one.
  Json big = catalogue["extras"][1];
  big["id"] = "big";
  big["dirs"] = {"Interface/AddOns/Big"};
  big["files"] = Json::array();
  // A record takes about 145 bytes as JSON, so 20,000 of them come to some 2.9 million bytes,
  // above the 2,097,152 asserted below.
  for (int i = 0; i < 20'000; ++i) {
    big["files"].push_back(
        {{"path", "Interface/AddOns/Big/Textures/part-" + std::to_string(i) + ".blp"},
         {"size", 49152},
         {"sha256", std::string(64, 'a')}});
  }
  catalogue["extras"].push_back(big);
  const std::string body = catalogue.dump();
  // Guards the test itself: if the records shrank, a small body would pass without showing that
  // large catalogues are read.
  ASSERT_GT(body.size(), 2u << 20);
  serve_catalogue(body);
  auto listed = extras();
  ASSERT_TRUE(listed) << listed.error().text;
  EXPECT_EQ(listed->back()["id"], "big");

  // The note alone is as long as the limit, so the JSON around it takes the body over. The text is
  // otherwise valid, which leaves size as the reason for the refusal.
  catalogue["extras"][0]["note"] = std::string(kMaxCatalogueBytes, 'x');
  serve_catalogue(catalogue.dump());
  auto endless = extras();
  ASSERT_FALSE(endless);
  EXPECT_TRUE(endless.error().text.starts_with("Неверный ответ сервера: ")) << endless.error().text;
}

TEST_F(ExtrasCommand, RefusesAnInstallThatDoesNotFitOnTheDisk) {
  write_client();
  log_in();
  const std::uint64_t needed = 16 << 20;  // textures-hd's one file
  // One byte less than the file and the headroom together need. The second half of the test gives
  // exactly that sum and succeeds, so the limit itself is enough.
  platform().free_bytes = needed + kFreeSpaceHeadroom - 1;
  auto refused = set_extra("textures-hd", true);
  ASSERT_FALSE(refused);
  // Only one byte is missing, yet the message speaks of 0.1 GB: an amount below a tenth is not
  // shown as 0.0.
  EXPECT_EQ(refused.error().text, "Не хватает места на диске: нужно ещё 0.1 ГБ, свободно 0.6 ГБ.");
  // The space is checked before the download starts, so the site sees no request for the file.
  EXPECT_EQ(site_requests("textures-hd", "Data/patch-M.MPQ"), 0u);
  EXPECT_FALSE(state().extras.contains("textures-hd"));

  platform().free_bytes = needed + kFreeSpaceHeadroom;
  auto on = set_extra("textures-hd", true);
  ASSERT_TRUE(on) << on.error().text;
  EXPECT_EQ(fs::file_size(client() / "Data/patch-M.MPQ"), needed);
}

TEST_F(ExtrasCommand, SwitchesAnAddOnOnAndOffWithItsProgress) {
  write_client();
  log_in();
  auto on = set_extra("hollowmere-clock", true);
  ASSERT_TRUE(on) << on.error().text;
  // A null answer means there is nothing to tell the player. Text is returned when, for instance,
  // other improvements were switched off or part of the files did not arrive.
  EXPECT_TRUE(on->is_null());
  EXPECT_EQ(read_file(client() / "Interface/AddOns/HollowmereClock/Settings.lua").substr(0, 23),
            "HollowmereClockSettings");
  auto events = extra_events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["title"], "Часы на экране");
  EXPECT_EQ(events.back()["done"], events.back()["total"]);
  LocalState recorded = state();
  // The state keeps these apart: `extras` maps an id to its installed version, `extras_on` holds
  // the ticked ids and `extras_decided` those already settled.
  EXPECT_EQ(recorded.extras.at("hollowmere-clock"), "1.1");
  EXPECT_EQ(recorded.extras_on, (std::vector<std::string>{"hollowmere-clock"}));
  // Files are staged in this folder before they are placed, so it must be gone once an install has
  // succeeded.
  EXPECT_FALSE(fs::exists(extra_work_dir(client(), "hollowmere-clock")));

  auto listed = extras();
  ASSERT_TRUE(listed);
  EXPECT_EQ((*listed)[0]["installed"], "1.1");
  EXPECT_TRUE((*listed)[0]["on"]);

  auto off = set_extra("hollowmere-clock", false);
  ASSERT_TRUE(off) << off.error().text;
  EXPECT_FALSE(fs::exists(client() / "Interface/AddOns/HollowmereClock"));
  recorded = state();
  EXPECT_FALSE(recorded.extras.contains("hollowmere-clock"));
  EXPECT_TRUE(recorded.extras_on.empty());
  // The id stays decided after removal. Play leaves decided defaults alone, so a choice to switch
  // one off is not undone at the next start.
  EXPECT_EQ(recorded.extras_decided, (std::vector<std::string>{"hollowmere-clock"}));
}

TEST_F(ExtrasCommand, RefusesWithoutSessionClientOrFreeSlotAndForUnknownIds) {
  // Neither a session nor a client exists yet, and the answer names the session: it is checked
  // first. Each later step removes one obstacle to reach the next refusal.
  auto no_session = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(no_session);
  EXPECT_EQ(no_session.error().text, "Сначала войдите.");
  log_in();
  auto no_client = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(no_client);
  EXPECT_EQ(no_client.error().text, "Сначала скачайте клиент или укажите папку с ним.");
  write_client();
  // voice-en is in the catalogue, but the sample client has no enUS folder. An entry left out of
  // the list is answered like an id the server does not have.
  auto unknown = set_extra("voice-en", true);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().text, "Этого улучшения на сервере больше нет.");
  {
    // The claimed slot is held for as long as `download` lives, so the inner braces decide when it
    // becomes free again.
    auto download = context().state.jobs.claim(JobKind::kDownload);
    auto busy = set_extra("hollowmere-clock", true);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().text, "Сначала поставьте загрузку на паузу.");
  }
  EXPECT_FALSE(fs::exists(client() / "Interface/AddOns/HollowmereClock"));
  // A refused request must not count as the player's decision, or a default could be settled
  // without having been installed.
  EXPECT_TRUE(state().extras_decided.empty());
}

TEST_F(ExtrasCommand, FirstInstallLeavesAForeignDllAndRemovalKeepsAnUnknownOne) {
  write_client();
  log_in();
  write_to(client() / "d3d9.dll", "someone else's build");
  auto refused = set_extra("dxvk", true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "Рядом с Wow.exe уже лежит чужой d3d9.dll (ReShade, DXVK или другая программа). "
            "Лаунчер его не трогает: удалите его сами, если хотите «DXVK» с сервера.");
  // The foreign DLL is found before anything is placed: neither the licence file nor the changed
  // game setting may be left behind by a refusal.
  EXPECT_FALSE(fs::exists(client() / "LICENSE-dxvk.txt"));
  EXPECT_FALSE(fs::exists(client() / "WTF/Config.wtf"));

  fs::remove(client() / "d3d9.dll");
  // The fixture reports no Vulkan, and the install still succeeds. Lacking it only leaves the box
  // unticked by default and does not block an explicit request.
  auto on = set_extra("dxvk", true);
  ASSERT_TRUE(on) << on.error().text;
  EXPECT_NE(config_wtf().find("SET gxMultisample \"8\""), std::string::npos);

  // The DLL's bytes no longer match a known build, so removal must treat it as the player's own,
  // even though dxvk is recorded as installed.
  write_to(client() / "d3d9.dll", "replaced by the player");
  write_to(client() / "ReShade.log", "log");
  auto off = set_extra("dxvk", false);
  ASSERT_TRUE(off) << off.error().text;
  EXPECT_EQ(read_file(client() / "d3d9.dll"), "replaced by the player");
  EXPECT_TRUE(fs::exists(client() / "ReShade.log"));
  EXPECT_FALSE(fs::exists(client() / "LICENSE-dxvk.txt"));
  EXPECT_EQ(config_wtf().find("gxMultisample"), std::string::npos)
      << "absent before, so removed again";
  EXPECT_TRUE(state().cvars_held.empty());
}

TEST_F(ExtrasCommand, FirstInstallRefusesAFolderItDidNotPutThere) {
  write_client();
  log_in();
  // The folder holds only the player's file and no install is recorded for it. The existing folder
  // is enough for a refusal, whatever it contains.
  write_to(client() / "Interface/AddOns/HollowmereClock/Mine.lua", "mine");
  auto refused = set_extra("hollowmere-clock", true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            "В клиенте уже есть Interface\\AddOns\\HollowmereClock, и поставили это не мы. "
            "Удалите сами, если хотите версию с сервера.");
}

TEST_F(ExtrasCommand, SwitchingOnDisplacesTwoInstalledImprovements) {
  write_client();
  log_in();
  // These two share no file, so both can be on at once. The combination below overlaps with each
  // of them.
  ASSERT_TRUE(set_extra("dxvk", true));
  ASSERT_TRUE(set_extra("textures-classic", true));
  // An improvement sharing d3d9.dll with one and Data/patch-M.MPQ with the other.
  auto catalogue = parse_json_strict(read_file(realm_dir() / "client/_extras/extras.json"));
  ASSERT_TRUE(catalogue);
  Json combo = (*catalogue)["extras"][2];  // dxvk's d3d9.dll and licence
  combo["id"] = "combo";
  combo["title"] = "Всё сразу";
  // Without the default mark, the combination comes on only through the explicit request below.
  combo.erase("default_on");
  combo["files"].push_back((*catalogue)["extras"][6]["files"][0]);  // the classic patch-M
  for (const auto& file : combo["files"]) {
    const std::string path = file["path"];
    // The file records were copied with their digests, so the bytes must come from the same
    // improvement each record was taken from, or the downloads would not match.
    const std::string from = path == "Data/patch-M.MPQ" ? "textures-classic" : "dxvk";
    write_to(realm_dir() / "client/_extras/combo" / path,
             read_file(realm_dir() / "client/_extras" / from / path));
  }
  (*catalogue)["extras"].push_back(combo);
  faults().add(forced_reply(std::string(kCataloguePath), 200, catalogue->dump()));

  auto on = set_extra("combo", true);
  ASSERT_TRUE(on) << on.error().text;
  // The answer joins one sentence for each improvement switched off, with dxvk before the classic
  // textures.
  EXPECT_EQ(*on,
            "Галочка «DXVK» снята: вместе с «Всё сразу» это не работает. Галочка «Классические "
            "текстуры» снята: вместе с «Всё сразу» это не работает.");
  LocalState recorded = state();
  EXPECT_EQ(recorded.extras_on, (std::vector<std::string>{"combo"}));
  EXPECT_FALSE(recorded.extras.contains("dxvk"));
  EXPECT_FALSE(recorded.extras.contains("textures-classic"));
  EXPECT_TRUE(recorded.extras.contains("combo"));
}

}  // namespace
}  // namespace hm::test
