// Expansion of variables and path lists in names: "$NAME", "$(NAME)" and
// "${NAME}" give the variable's value, "?NAME" (and the bracketed forms)
// the directory list of the path list; "$$" and "??" stand for the
// character itself. Values that hold "$" or "?" are expanded in turn.
//
// Each routine works on a text of a fixed size (the caller's buffer): the
// text is read up to its last character above the blank, the result must
// fit in size - 1 characters and comes back without trailing blanks.
// Results are status codes; after any failure other than undefined
// (expansion goes on with a replacement text) the text is left unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services {

int expchaine(std::string& text, std::size_t size);
// expchaine, then every run of "/" and "\" (with "." between separators)
// becomes one "/".
int expand_path(std::string& text, std::size_t size);

// A text of size - 1 characters or more is too_long.
int expand_path_c(std::string& text, std::size_t size);
int expchaine_c(std::string& text, std::size_t size);

// Copies source into destination (a text of destination_size characters)
// and expands it there; a source that does not fit is no_room.
int expand_path_f(std::string_view source, std::string& destination, std::size_t destination_size);
int expchaine_f(std::string_view source, std::string& destination, std::size_t destination_size);

// expand_path_f with no limit of its own on the length of the result: the
// form every caller uses that does not store the name in a field of a
// fixed width.
int expand_name(std::string_view source, std::string& destination);

// The size to give for a text that has no fixed width: the expansion
// sets no limit of its own on the length of the result.
inline constexpr std::size_t any_length = std::string::npos;

// Values nest at most this deep; a variable that refers to itself, directly
// or through others, is a syntax error.
inline constexpr int expansion_depth_limit = 32;

}  // namespace services
