// The label tables: the texte file (parameter labels) and the textg file
// (console texts) read whole, once per process, for the writer of the
// parameter file. Each line of these files holds a text in columns 1 to 70
// and its length in columns 71 and 72; a length of 0, blank or outside 1 to
// 70 stands for the text's length without trailing blanks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace services {

inline constexpr int label_table_size = 400;
inline constexpr int label_text_length = 70;

class LabelTable {
 public:
  LabelTable();
  // Entry k, 1 to 400; an entry past the lines loaded is blank, of length 0.
  std::string_view text(int k) const;
  int length(int k) const;
  bool loaded() const { return loaded_; }

  // Reads the file of an expandable name into the table, the first time only.
  void load(std::string_view name);

 private:
  std::size_t index(int k) const;

  std::array<std::string, label_table_size> texts_;
  std::array<int, label_table_size> lengths_{};
  bool loaded_ = false;
};

// Load the table on their first call; a file that cannot be opened leaves
// it empty, and loaded all the same.
void loadtexte();
void loadtextg();  // no program calls it

const LabelTable& texte_labels();
const LabelTable& textg_labels();

void reset_label_tables();  // for tests: both tables empty and not loaded

}  // namespace services
