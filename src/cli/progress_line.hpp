// The one-line progress display of the terminal, in the launcher window's words: what is being
// done, the figures and, once the core has measured one, the speed and the time left. Pure; any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/events.hpp"

namespace hm::cli {

// The window's words of each event (format.js's progressLine, extraLine, updateLine), with outside
// text made printable: "Получаю список файлов…", "Проверяю файлы: Data/common.MPQ",
// "5,4 из 16,2 ГБ · 80,0 Мбит/с · ≈ 23 мин". A phase on which the window keeps its last line
// ("done") shows its figures, which stay on the terminal after the run.
std::string progress_words(const Progress& progress);
// "Ставлю «HD textures»: 10 из 100 МБ".
std::string extra_words(const ExtraProgress& progress);
// "Лаунчер 0.6.0: 1,5 из 9,8 МБ", "Лаунчер 0.6.0: Скачиваю…", then "…: Устанавливаю и
// перезапускаю…".
std::string update_words(const UpdateProgress& progress);

// The line without the carriage return: a bar and whole percent when the total is known, then
// the words, e.g. "[######..............] 31 %  5,4 из 16,2 ГБ · 80,0 Мбит/с · ≈ 23 мин".
std::string render_progress_line(std::string_view words, std::uint64_t done, std::uint64_t total);

// The line cut to at most `columns` characters (UTF-8 aware), so a redraw never wraps.
std::string fit_to_width(std::string line, std::size_t columns);
// The characters (code points) of a UTF-8 line, as fit_to_width counts them.
std::size_t character_count(std::string_view line);

}  // namespace hm::cli
