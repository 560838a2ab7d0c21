/*
 * Prints one message text set off by blank lines, as three console_list calls in order.
 */
#include "programs/levelpath/console_texts.h"

#include "services/console.h"
#include "services/message_texts.h"

namespace levelpath {

void console_block(int n) {
  services::console_list({"   "});
  services::console_list({services::console_text(n)});
  services::console_list({"   "});
}

}  // namespace levelpath
