// A second launcher process on a client folder whose job lock another one holds is told what
// that one is doing: installing or removing an improvement, or readying the game. (A download
// holding the folder keeps «Загрузка уже идёт.»; see the download's tests.)
#include <functional>
#include <optional>

#include "game/play.hpp"
#include "integration/extras/extras_fixture.hpp"

namespace hm::test {
namespace {

using SecondProcess = ExtrasTest;

// Runs `act` once, at the first improvement event of the run.
class OnFirstExtraEvent final : public Events {
 public:
  explicit OnFirstExtraEvent(std::function<void()> act) : act_(std::move(act)) {}
  void progress(const Progress&) override {}
  void update(const UpdateProgress&) override {}
  void extra(const ExtraProgress&) override {
    if (act_) {
      std::exchange(act_, nullptr)();
    }
  }

 private:
  std::function<void()> act_;
};

TEST_F(SecondProcess, IsToldWhatTheFirstOneDoesWithTheFolder) {
  struct Case {
    std::string name;
    std::function<void(Context& first)> run;
    std::string refusal;
  };
  const std::vector<Case> cases{
      {"an improvement is switched on",
       [](Context& first) {
         ASSERT_TRUE(dispatch(first, "set_extra", Json{{"id", "hollowmere-icons"}, {"on", true}}));
       },
       "Лаунчер уже ставит или снимает улучшение в этой папке клиента. Дождитесь конца и "
       "попробуйте снова."},
      {"play installs a default",
       [this](Context& first) { ASSERT_TRUE(hm::play(first, archive())); },
       "Лаунчер уже готовит игру к запуску: обновляет улучшения в этой папке клиента. Дождитесь "
       "конца и попробуйте снова."},
  };
  write_client();
  log_in();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The other process has its own job slot; only the folder's lock is shared.
    AppState second_state(context().state.config());
    Context second{second_state, platform(), context().realm, fixture().events, context().tunables};
    std::optional<Result<Json>> second_download;
    OnFirstExtraEvent events(
        [&] { second_download = dispatch(second, "download", Json::object()); });
    Context first{context().state, platform(), context().realm, events, context().tunables};
    c.run(first);
    ASSERT_TRUE(second_download.has_value()) << "no improvement event";
    ASSERT_FALSE(*second_download);
    EXPECT_EQ(second_download->error(), (Error{ErrorCode::kBusy, c.refusal}));
  }
}

}  // namespace
}  // namespace hm::test
