// The demo realm's documents: the account, the realm status with its phase timeline, seven news
// posts, a news picture, the update description, the improvements, then the sample client and its
// manifest.
#include "realm/demo_realm.hpp"

#include <chrono>
#include <string>

#include "base/build_identity.hpp"

#include "base/json.hpp"
#include "realm/accounts.hpp"
#include "realm/demo_extras.hpp"
#include "realm/plain_write.hpp"
#include "realm/publish.hpp"
#include "realm/sample_client.hpp"

namespace hm::realm {

namespace {

// Fills a realm folder with fixed demo content. The functions below build the JSON documents and
// init_realm writes them, along with the news picture, the improvements and the sample client,
// before it publishes the client folder. Documents refer to each other by plain strings, such as a
// phase id or a picture's path, so a change to one has to be carried to the other.
hm::Result<void> write_json(const std::filesystem::path& path, const hm::Json& value) {
  return write_plain(path, value.dump(2) + "\n");
}

// `current` names a phase by its id and has to match an entry of the timeline; here "zg" is the
// third of six. The timeline runs from the earliest phase to the latest.
hm::Json status_document() {
  auto phase = [](std::string_view id, std::string_view title, int cap) {
    return hm::Json{{"id", id}, {"title", title}, {"cap", cap}};
  };
  return hm::Json{
      {"online", true},
      {"players", 137},
      {"bots", 2480},
      {"since", "2025-05-03T04:00:00Z"},
      {"phase",
       {{"current", "zg"},
        {"timeline",
         {phase("mc-onyxia", "Огненные Недра и Ониксия", 60), phase("bwl", "Логово Крыла Тьмы", 60),
          phase("zg", "Зул'Гуруб", 60), phase("aq", "Ан'Кираж", 60), phase("tbc", "Запределье", 70),
          phase("wotlk", "Нордскол", 80)}}}},
      {"content", "zg-2025-05-03"},
  };
}

// Posts are listed newest first, from May back to January 2025, and a new one has to be put in by
// its date, since nothing here sorts them. In the bodies an empty line separates paragraphs, and
// links are written as plain text.
hm::Json news_document() {
  auto post = [](std::string_view title, std::string_view at, std::string_view author,
                 std::string_view body) {
    return hm::Json{{"title", title}, {"at", at}, {"author", author}, {"body", body}};
  };
  // Built apart from the others because it alone gets an `image` key.
  hm::Json first = post("Открыт Зул'Гуруб", "2025-05-03T10:00:00Z", "Хранитель",
                        "Джунгли Тернистой долины снова дышат: Хаккар пробуждается, и жрецы "
                        "Гурубаши ждут смельчаков.\n\n"
                        "Рейд рассчитан на двадцать игроков. Сброс подземелья — раз в три дня.\n\n"
                        "Подробности и тактики: https://hollowmere.example/guides/zg");
  // Has to match the file that init_realm writes to media/news/zg.svg below the realm folder.
  first["image"] = "/media/news/zg.svg";
  return hm::Json::array({
      first,
      post("Профилактика в четверг", "2025-04-30T08:30:00Z", "Хранитель",
           "В четверг с 06:00 до 08:00 по Москве мир будет недоступен.\n\n"
           "Обновим ядро и поправим поведение ботов в подземельях."),
      post("Боты научились торговать", "2025-04-25T17:00:00Z", "Механик",
           "Боты теперь выставляют товары на аукцион и покупают то, что им нужно.\n\n"
           "Цены следуют спросу, а не случайному числу.\n\n"
           "Обсуждение: https://community.example/topic/bots-auction"),
      post("Логово Крыла Тьмы пройдено", "2025-04-12T21:15:00Z", "Летописец",
           "Гильдия «Полночь» первой одолела Нефариана.\n\n"
           "Поздравляем! Скриншоты в галерее: https://hollowmere.example/gallery"),
      post("Лаунчер 0.5", "2025-03-28T12:00:00Z", "Хранитель",
           "Новый лаунчер сам скачивает клиент, проверяет файлы и входит в игру без пароля.\n\n"
           "Старые клиенты продолжают работать."),
      post("Открыто Логово Крыла Тьмы", "2025-03-01T10:00:00Z", "Хранитель",
           "Вторая фаза началась. Не забудьте пройти настройку у Вайлфайра.\n\n"
           "Удачи в рейдах!"),
      post("Мир Hollowmere открыт", "2025-01-15T09:00:00Z", "Хранитель",
           "Добро пожаловать! Мы начинаем с классики: шестидесятый уровень, Огненные Недра и "
           "Ониксия.\n\n"
           "Правила мира: https://hollowmere.example/rules\n\n"
           "Увидимся в Азероте."),
  });
}

// The raw string begins right at the svg tag, so the file has no empty first line, and the quotes
// in it need no escapes.
constexpr std::string_view kNewsPicture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="960" height="400" viewBox="0 0 960 400">
<rect width="960" height="400" fill="#1f3a2b"/>
<circle cx="720" cy="120" r="70" fill="#e8c66a"/>
<path d="M0 400 L180 220 L320 330 L520 150 L760 360 L960 240 L960 400 Z" fill="#0f2218"/>
</svg>
)";

// The version is that of this very build, so the description follows the build without an edit
// here. The explicit object() makes the empty `platforms` come out as {} and not as null.
hm::Json update_description() {
  return hm::Json{{"version", hm::build::kVersion},
                  {"notes", "Текущая версия лаунчера."},
                  {"pub_date", "2025-05-01T00:00:00Z"},
                  {"platforms", hm::Json::object()}};
}

}  // namespace

hm::Result<void> init_realm(const std::filesystem::path& dir, std::uint64_t client_size_bytes) {
  std::filesystem::path client = dir / "client";
  // The single record is wrapped in an array because check_login accepts only a list under
  // "accounts".
  hm::Json accounts{{"accounts", hm::Json::array({make_account("demo", "demo")})}};
  // All the calls in this list run in the order written while the list is being built, before the
  // loop looks at the first result. A failed step therefore does not keep the later ones from
  // running; the loop then returns the earliest failure.
  for (auto step : {
           write_json(dir / "accounts.json", accounts),
           write_json(dir / "status.json", status_document()),
           write_json(dir / "news.json", news_document()),
           write_plain(dir / "media/news/zg.svg", kNewsPicture),
           write_json(dir / "download/launcher.json", update_description()),
           write_demo_extras(dir),
           write_sample_client(client, client_size_bytes),
       }) {
    if (!step) {
      return step;
    }
  }
  // Comes after the loop because it works on the client folder, which the sample client and the
  // improvements must have filled by then. It is not reached if a step failed.
  return publish(client);
}

}  // namespace hm::realm
