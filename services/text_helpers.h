// Text helpers of the computation side. A text is blank-padded: its length
// is the declared length of the field (the size of the std::string), and
// routines that change a text keep that length. Positions are 1-based.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace services {

// Length without trailing blanks (0 for a blank text).
int lentrm(std::string_view text);

// Copies value into the blank-padded field: cut to its size or padded with blanks.
void assign_padded(std::string& field, std::string_view value);

// The character in upper case; only a to z change.
char upchar(char c);

// The text up to its last non-blank character in upper case.
void upcase(std::string& text);

// Removes n characters from position first, shifts the rest left and
// blanks the end. Nothing when n <= 0 or first lies outside the text;
// n beyond the end blanks from first on.
void delchars(std::string& text, int first, int n);

// Removes the leading blanks.
void ljust(std::string& text);

// Removes every blank, keeping at most 200 characters; n receives how many
// characters remain. An all-blank text stays blank (n = 0).
void nospace(std::string& text, int& n);

// Splits text into at most n words separated by blanks; each word is
// blank-padded or cut to the size of its element, and the elements up to n
// that receive no word are blanked. count receives the number of words.
// n counts at most words.size() elements.
void splitw(std::string_view text, int n, std::span<std::string> words, int& count);

}  // namespace services
