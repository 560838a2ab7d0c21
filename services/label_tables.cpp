#include "services/label_tables.h"

#include "services/format_engine.h"
#include "services/message_handlers.h"
#include "services/run_frame.h"
#include "services/status.h"
#include "services/text_helpers.h"
#include "services/text_streams.h"

namespace services {
namespace {

constexpr std::size_t line_room = 200;

LabelTable& texte_table() {
  static LabelTable table;
  return table;
}

LabelTable& textg_table() {
  static LabelTable table;
  return table;
}

}  // namespace

void LabelTable::load(std::string_view name) {
  if (loaded_) return;
  loaded_ = true;
  std::string path;
  // A file that does not resolve fails to open: the labels stay blank.
  resolve_or_stop(name, path);
  int slot = -1;
  int status = status::ok;
  c2open_f(slot, path, stream_read, status);
  if (status != status::ok) return;
  std::string line(line_room, ' ');
  for (std::size_t k = 0; k < texts_.size(); ++k) {
    c2read_f(slot, line, status);
    if (status != status::ok) break;
    std::string text;
    int length = 0;
    if (try_read_internal(line, "(A70,I2)", {TextTarget{&text, label_text_length}, length}) !=
        IoStatus::ok)
      break;
    texts_[k] = text;
    // A length the text cannot have would cut or overrun the label.
    if (length < 1 || length > label_text_length) length = lentrm(texts_[k]);
    lengths_[k] = length;
  }
  c2close(slot, status);
}

LabelTable::LabelTable() { texts_.fill(std::string(label_text_length, ' ')); }

std::size_t LabelTable::index(int k) const {
  if (k < 1 || k > label_table_size)
    lib_fatal("label table: entry " + std::to_string(k) + " outside 1 to " +
              std::to_string(label_table_size));
  return static_cast<std::size_t>(k - 1);
}

std::string_view LabelTable::text(int k) const { return texts_[index(k)]; }

int LabelTable::length(int k) const { return lengths_[index(k)]; }

void loadtexte() { texte_table().load("?TXT/texte.$TSLLANG"); }

void loadtextg() { textg_table().load("?TXT/textg.$TSLLANG"); }

const LabelTable& texte_labels() { return texte_table(); }

const LabelTable& textg_labels() { return textg_table(); }

void reset_label_tables() {
  texte_table() = LabelTable{};
  textg_table() = LabelTable{};
}

}  // namespace services
