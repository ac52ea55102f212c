// What the system file calls share on every system: the wording of a refused link.
#include "base/system_files.hpp"

#include "base/path_text.hpp"
#include "base/unicode.hpp"

namespace hm {

Error link_refusal(const std::filesystem::path& path) {
  return {ErrorCode::kDisk, "«" + escape_control_characters(utf8_from_path(path)) +
                                "» — символическая ссылка, а через ссылки лаунчер ничего не "
                                "пишет и не удаляет"};
}

}  // namespace hm
