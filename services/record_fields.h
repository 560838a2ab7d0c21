// The fields of an unformatted record, little-endian and without gaps:
// a builder for records whose layout varies, and a reader over one record.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "services/io_items.h"

namespace services {

class RecordBuilder {
 public:
  // Inline: a writer of millions of small records builds each field by field.
  RecordBuilder& real(float v) { return append(v); }
  RecordBuilder& real64(double v) { return append(v); }
  RecordBuilder& int32(std::int32_t v) { return append(v); }
  RecordBuilder& int16(std::int16_t v) { return append(v); }
  RecordBuilder& text(std::string_view v, std::size_t length);  // blank-padded or cut
  RecordBuilder& bytes(std::span<const std::uint8_t> v);
  RecordBuilder& item(const OutItem& v);
  const Bytes& record() const { return bytes_; }
  void clear() { bytes_.clear(); }  // for the next record, keeping the memory

 private:
  // The value's bytes as they lie in memory, which are the bytes of the
  // file only on a little-endian host.
  static_assert(std::endian::native == std::endian::little, "record fields assume a little-endian host");
  template <class T>
  RecordBuilder& append(T value) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + sizeof(T));
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
    return *this;
  }
  Bytes bytes_;
};

// Reading past the end of the record sets failed() and gives zeros.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> record) : record_(record) {}
  float real();
  double real64();
  std::int32_t int32();
  std::int16_t int16();
  std::string text(std::size_t length);
  void bytes(std::uint8_t* out, std::size_t n);
  void item(const InItem& target);
  bool failed() const { return failed_; }
  std::size_t remaining() const { return record_.size() - at_; }

 private:
  bool take(void* out, std::size_t n);
  std::span<const std::uint8_t> record_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace services
