// What the system file calls share on every system: the wording of a refused link.
#include "base/system_files.hpp"

#include "base/unicode.hpp"
#include "base/utf8_path.hpp"

namespace hm {

Error link_refusal(const std::filesystem::path& path) {
  return {ErrorCode::kDisk, "«" + escape_control_characters(path_to_utf8(path)) +
                                "» — символическая ссылка, а через ссылки лаунчер ничего не "
                                "пишет и не удаляет"};
}

}  // namespace hm
