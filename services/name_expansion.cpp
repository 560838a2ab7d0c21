#include "services/name_expansion.h"

#include <optional>

#include "services/environment.h"
#include "services/message_handlers.h"
#include "services/name_text.h"
#include "services/status.h"

namespace services {
namespace {

// The two kinds of reference differ in their lead character, where a bare
// name ends, where the value comes from and how they report.
struct ReferenceKind {
  char lead;
  const char* name_end;  // characters that end a bare name
  std::optional<std::string> (*value)(std::string_view);
  std::string (*origin)(std::string_view);
  const char* undefined_text;
  bool value_too_long_is_error;  // else a trace
};

// Each set holds the lead of its own kind but not the other one, so "$A$B" is two references while
// "$A?B" is one variable named "A?B".
const ReferenceKind variable_kind{'$', "$/\\ .,;{()}", env_get, env_origin, "Undefined variable : '$", false};
const ReferenceKind path_kind{'?', "?/\\ .,;{()}", env_path, path_origin, "Undefined path : '?", true};

std::string message(std::string_view text, const char* what) {
  return " expchaine(" + shown(text) + ") : " + what;
}

// Without TSLNULL, V becomes "Undefined_V". Otherwise the first "$" of its value gives way to the
// name, so "[$]" becomes "[V]"; a further "$" stays and is expanded again by insert_value.
std::string undefined_replacement(const std::string& name) {
  const auto null_text = env_get("TSLNULL");
  if (!null_text) return "Undefined_" + name;
  std::string replacement = *null_text;
  const auto dollar = replacement.find('$');
  if (dollar != std::string::npos) replacement.replace(dollar, 1, name);
  return replacement;
}

class Expansion {
 public:
  // One character of size is kept back, so size 2 leaves room for one. Size 0 gives no room
  // instead of wrapping round.
  Expansion(std::string_view input, std::size_t size, int depth)
      : input_(input), room_(size > 0 ? size - 1 : 0), depth_(depth) {}

  // The status; result() holds the text when it is ok or undefined.
  int run() {
    for (std::size_t at = 0; at < input_.size();) {
      const char c = input_[at];
      const ReferenceKind* kind = c == '$' ? &variable_kind : c == '?' ? &path_kind : nullptr;
      // Both handlers move at past what they have used. An undefined name also comes back as ok
      // here and is remembered in status_.
      const int step = kind ? reference(*kind, at) : ordinary(c, at);
      if (step != status::ok) return step;
    }
    return status_;
  }

  const std::string& result() const { return result_; }

 private:
  int ordinary(char c, std::size_t& at) {
    if (result_.size() >= room_) return status::no_room;
    result_ += c;
    ++at;
    return status::ok;
  }

  int reference(const ReferenceKind& kind, std::size_t& at) {
    const std::size_t next = at + 1;
    // Tested before a name is looked for, so "$$HOME" gives "$HOME" and the second "$" opens no
    // reference.
    if (next < input_.size() && input_[next] == kind.lead) {
      if (result_.size() >= room_) {
        lib_error(message(input_, "buffer too small !"));
        return status::no_room;
      }
      result_ += kind.lead;
      at = next + 1;
      return status::ok;
    }
    std::string name;
    if (next < input_.size() && (input_[next] == '(' || input_[next] == '{')) {
      // The first closing bracket of the same shape ends the name; brackets do not nest, and the
      // name between them is not expanded.
      const auto close = input_.find(input_[next] == '(' ? ')' : '}', next + 1);
      if (close == std::string_view::npos) {
        lib_trace(message(input_, "syntax error !"));
        return status::syntax;
      }
      name = input_.substr(next + 1, close - next - 1);
      at = close + 1;
    } else {
      // The character that ends the name is not consumed: "$A/z" goes on at "/". A lead followed
      // directly by such a character gives an empty name.
      const auto end = input_.find_first_of(kind.name_end, next);
      at = end == std::string_view::npos ? input_.size() : end;
      name = input_.substr(next, at - next);
    }
    return insert_value(kind, name);
  }

  int insert_value(const ReferenceKind& kind, const std::string& name) {
    std::string value;
    if (const auto defined = kind.value(name)) {
      value = *defined;
      lib_trace("  - " + name + " = '" + value + "' " + kind.origin(name));
    } else {
      lib_error(kind.undefined_text + name + "'");
      status_ = status::undefined;
      value = undefined_replacement(name);
    }
    // The value must fit as it stands, before its own references are expanded. The subtraction
    // cannot wrap, because nothing is appended to result_ beyond room_.
    if (value.size() > room_ - result_.size()) return value_too_long(kind);
    if (value.find_first_of("$?") != std::string::npos) {
      // The outermost run has depth 0, so the run at depth 31 is the last that may exist; a value
      // there that still holds a reference ends the expansion. This is what stops a variable that
      // refers to itself.
      if (depth_ + 1 >= expansion_depth_limit) {
        lib_error(message(input_, "variables nested too deeply !"));
        return status::syntax;
      }
      const std::size_t start = result_.size();
      // The + 1 makes up for the character the constructor keeps back, so the nested run has
      // exactly the room left here.
      Expansion nested(value, room_ - start + 1, depth_ + 1);
      const int nested_status = nested.run();
      if (nested_status != status::ok && nested_status != status::undefined) return nested_status;
      // An undefined name found inside the value must not be forgotten
      // when the rest of the text expands cleanly, nor the reverse.
      if (nested_status == status::undefined) status_ = status::undefined;
      // Trailing blanks are dropped from a nested result only; a value without references goes in
      // as it stands.
      value = std::string(trimmed(nested.result()));
    }
    result_ += value;
    return status::ok;
  }

  int value_too_long(const ReferenceKind& kind) {
    if (kind.value_too_long_is_error)
      lib_error(message(input_, "buffer too small !"));
    else
      lib_trace(message(input_, "buffer is too small !"));
    return status::no_room;
  }

  // Only a view: the text must outlive the run, as the copy in expchaine and value in insert_value
  // do.
  std::string_view input_;
  std::size_t room_;
  int depth_;
  int status_ = status::ok;
  std::string result_;
};

// Every run of separators, "." between two separators included, becomes
// one "/".
std::string normalised(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (!is_separator(text[at])) {
      out += text[at++];
      continue;
    }
    // Alternates between skipping separators and skipping a "." that has one on both sides, so
    // "a/./b" gives "a/b". ".." is kept, and so is a final "." with nothing after it.
    for (;;) {
      while (at < text.size() && is_separator(text[at])) ++at;
      if (at + 1 < text.size() && text[at] == '.' && is_separator(text[at + 1])) {
        ++at;
        continue;
      }
      break;
    }
    out += '/';
  }
  return out;
}

int copy_and_expand(std::string_view source, std::string& destination, std::size_t size,
                    int (*expand)(std::string&, std::size_t)) {
  source = trimmed(source);
  if (source.size() > size) return status::no_room;
  // From here on the old destination is gone: if expand fails, the trimmed source stays in its
  // place.
  destination = std::string(source);
  return expand(destination, size);
}

int expand_terminated(std::string& text, std::size_t size, int (*expand)(std::string&, std::size_t)) {
  // Zero is tested first because size - 1 would wrap. Trailing blanks still count here, and size
  // 10 admits at most 8 characters.
  if (size == 0 || text.size() >= size - 1) return status::too_long;
  const int result = expand(text, size);
  text = std::string(trimmed(text));
  return result;
}

}  // namespace

int expchaine(std::string& text, std::size_t size) {
  // A copy, because text must keep its old content until the outcome is known.
  const std::string input(trimmed(text));
  Expansion expansion(input, size, 0);
  const int result = expansion.run();
  if (result == status::ok || result == status::undefined) text = expansion.result();
  return result;
}

int expand_path(std::string& text, std::size_t size) {
  const int result = expchaine(text, size);
  // Done after the expansion so that separators brought in by values are unified too. It never
  // lengthens the text, so the result still fits.
  if (result == status::ok || result == status::undefined) text = normalised(text);
  return result;
}

int expand_path_c(std::string& text, std::size_t size) { return expand_terminated(text, size, expand_path); }
int expchaine_c(std::string& text, std::size_t size) { return expand_terminated(text, size, expchaine); }

int expand_path_f(std::string_view source, std::string& destination, std::size_t destination_size) {
  return copy_and_expand(source, destination, destination_size, expand_path);
}

int expchaine_f(std::string_view source, std::string& destination, std::size_t destination_size) {
  return copy_and_expand(source, destination, destination_size, expchaine);
}

int expand_name(std::string_view source, std::string& destination) {
  return copy_and_expand(source, destination, any_length, expand_path);
}

}  // namespace services
