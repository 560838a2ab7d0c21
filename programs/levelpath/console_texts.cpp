#include "programs/levelpath/console_texts.h"

#include <algorithm>

#include "services/console.h"
#include "services/message_texts.h"

namespace levelpath {

std::string console_text(int n) {
  std::string text(services::message_text_length, ' ');
  int length = 0;
  services::gettextg(n, text, length);
  text.resize(static_cast<std::size_t>(std::clamp(length, 0, services::message_text_length)));
  return text;
}

void console_block(int n) {
  services::console_list({"   "});
  services::console_list({console_text(n)});
  services::console_list({"   "});
}

}  // namespace levelpath
