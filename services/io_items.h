// The items of one read or write statement: values written (numbers,
// logicals, texts, raw bytes) and the variables a read fills. Items refer
// to the caller's variables only for the duration of the call.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

using Bytes = std::vector<std::uint8_t>;

// A text written blank-padded (or cut) to a declared length.
struct PaddedText {
  std::string text;
  std::size_t length;
};

// One value written by a formatted, list-directed or unformatted write.
// An int is a 32-bit integer, an int16_t a 16-bit one; a float is stored
// in 4 bytes, a double in 8.
class OutItem {
 public:
  using Value = std::variant<std::int32_t, std::int16_t, float, double, bool, std::string, PaddedText,
                             std::span<const std::uint8_t>>;
  OutItem(std::int32_t v) : value_(v) {}
  OutItem(std::int16_t v) : value_(v) {}
  OutItem(float v) : value_(v) {}
  OutItem(double v) : value_(v) {}
  OutItem(bool v) : value_(v) {}
  OutItem(const char* v) : value_(std::string(v)) {}
  OutItem(std::string v) : value_(std::move(v)) {}
  OutItem(std::string_view v) : value_(std::string(v)) {}
  OutItem(PaddedText v) : value_(std::move(v)) {}
  OutItem(std::span<const std::uint8_t> v) : value_(v) {}
  OutItem(const Bytes& v) : value_(std::span<const std::uint8_t>(v)) {}
  const Value& value() const { return value_; }

 private:
  Value value_;
};

inline PaddedText padded(std::string_view text, std::size_t length) { return {std::string(text), length}; }

// A text variable of a declared length: a read stores exactly `length`
// characters, blank-padded. Length 0 takes the field as it comes.
struct TextTarget {
  std::string* text;
  std::size_t length;
};

// A byte buffer filled by an unformatted read.
struct ByteTarget {
  std::uint8_t* data;
  std::size_t size;
};

// One variable filled by a read.
class InItem {
 public:
  using Target = std::variant<std::int32_t*, std::int16_t*, float*, double*, bool*, TextTarget, ByteTarget>;
  InItem(std::int32_t& v) : target_(&v) {}
  InItem(std::int16_t& v) : target_(&v) {}
  InItem(float& v) : target_(&v) {}
  InItem(double& v) : target_(&v) {}
  InItem(bool& v) : target_(&v) {}
  InItem(std::string& v) : target_(TextTarget{&v, 0}) {}  // takes the field as it comes
  InItem(TextTarget v) : target_(v) {}
  InItem(ByteTarget v) : target_(v) {}
  const Target& target() const { return target_; }

 private:
  Target target_;
};

inline TextTarget text(std::string& variable, std::size_t length) { return {&variable, length}; }

// The item list of one statement: a braced list at the call, or a span
// for lists built at run time.
template <class Item>
class ItemList {
 public:
  ItemList(std::initializer_list<Item> items) : items_(items.begin(), items.size()) {}
  ItemList(std::span<const Item> items) : items_(items) {}
  ItemList(const std::vector<Item>& items) : items_(items) {}
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  const Item& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::span<const Item> items_;
};

using OutList = ItemList<OutItem>;
using InList = ItemList<InItem>;

// Outcome of one statement, for statements with END= or ERR= branches.
enum class IoStatus { ok, end_of_file, error };

}  // namespace services
