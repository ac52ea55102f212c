// hollowmere-cli: the terminal front end over the command table.
#include <iostream>

#include "app/commands.hpp"
#include "platform/linux.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: hollowmere-cli COMMAND [name=value...]\n";
    return 2;
  }
  hm::LinuxPlatform platform(nullptr);
  hm::AppState state(hm::load_config(platform));
  hm::RealmConfig realm = hm::realm_config_from_environment();
  hm::NoEvents events;
  hm::Context context{state, platform, realm, events, hm::Tunables{}};
  auto result = hm::dispatch(context, argv[1], hm::Json::object());
  if (!result) {
    std::cerr << result.error() << '\n';
    return 1;
  }
  std::cout << result->dump() << '\n';
  return 0;
}
