// What a Ctrl-C does, on whichever thread the system delivers it.
#include "cli/interrupts.hpp"

#include <cstdlib>

#include "cli/console.hpp"

namespace hm::cli {

void on_interrupt(JobSlot& jobs, int count) {
  if (count == 1) {
    jobs.cancel();
    write_to_stderr("\nСтавлю на паузу… Нажмите Ctrl-C ещё раз, чтобы выйти сразу.\n");
  } else {
    write_to_stderr("\n");
    std::_Exit(130);
  }
}

}  // namespace hm::cli
