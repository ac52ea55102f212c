// What a Ctrl-C does, on whichever thread the system delivers it.
#include "cli/interrupts.hpp"

#include <cstdlib>
#include <string>

#include "cli/console.hpp"
#include "cli/words.hpp"

namespace hm::cli {

void on_interrupt(JobSlot& jobs, int count) {
  if (count == 1) {
    jobs.cancel();
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on chained operator+.
    std::string said = "\n";
    said += fill(word({"client", "interrupt"}),
                 {{"pausing", std::string(word({"client", "pausing"}))}});
    said += '\n';
    write_to_stderr(said);
  } else {
    write_to_stderr("\n");
    std::_Exit(130);
  }
}

}  // namespace hm::cli
