// The numbered lines of the message text files, fetched one at a time:
// console texts from textg, parameter labels from texte, both in the
// language chosen by TSLLANG ("?TXT/textg.$TSLLANG", "?TXT/texte.$TSLLANG").
//
// chtext keeps every file it has read in one cache of at most 10 files and
// 1000 lines of 70 characters, in order of first use; going past either
// limit is fatal. A missing file or line never fails a lookup: its place is
// taken by a text that says which line of which file is missing.
#pragma once

#include <string>
#include <string_view>

namespace services {

inline constexpr int message_text_length = 70;
inline constexpr int text_cache_files = 10;
inline constexpr int text_cache_lines = 1000;

// Line n (1-based) of the text file named file (an expandable name,
// compared without trailing blanks). text receives the 70-character line,
// cut or blank-padded to its own size; length is the line's length without
// trailing blanks.
void chtext(std::string_view file, int n, std::string& text, int& length);

// chtext of the console text file and of the label file; each resolves its
// file name on its first call and keeps it.
void gettextg(int n, std::string& text, int& length);
void gettexte(int n, std::string& text, int& length);

// Line n of the console text file as the programs write it: up to its
// length without trailing blanks, or all 70 characters when not trimmed.
std::string console_text(int n, bool trimmed = true);

void reset_message_texts();  // for tests: empty the cache, forget both names

}  // namespace services
