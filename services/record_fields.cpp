#include "services/record_fields.h"

#include <cstring>
#include <type_traits>

namespace services {
namespace {

// Joins several lambdas into one visitor. The using declaration brings their call operators into
// one overload set; without it a call would be ambiguous.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

}  // namespace


RecordBuilder& RecordBuilder::text(std::string_view v, std::size_t length) {
  // With "abc", a length of 5 gives "abc" and two blanks, a length of 2 gives "ab".
  for (std::size_t i = 0; i < length; ++i) bytes_.push_back(i < v.size() ? static_cast<std::uint8_t>(v[i]) : ' ');
  return *this;
}

RecordBuilder& RecordBuilder::bytes(std::span<const std::uint8_t> v) {
  bytes_.insert(bytes_.end(), v.begin(), v.end());
  return *this;
}

RecordBuilder& RecordBuilder::item(const OutItem& v) {
  // A bool takes four bytes, as 1 or 0, and a plain string its own length with no count before it,
  // so the reader must know that length.
  std::visit(Overload{[&](std::int32_t x) { int32(x); }, [&](std::int16_t x) { int16(x); },
                      [&](float x) { real(x); }, [&](double x) { real64(x); },
                      [&](bool x) { int32(x ? 1 : 0); },
                      [&](const std::string& x) { text(x, x.size()); },
                      [&](const PaddedText& x) { text(x.text, x.length); },
                      [&](std::span<const std::uint8_t> x) { bytes(x); }},
             v.value());
  return *this;
}

// Failure is lasting: after one read past the end, later reads fail too, even short ones that
// would fit, so a caller may read a whole record and test failed() once. A failed read does not
// move the position.
bool RecordReader::take(void* out, std::size_t n) {
  if (failed_ || n > remaining()) {
    failed_ = true;
    std::memset(out, 0, n);
    return false;
  }
  std::memcpy(out, record_.data() + at_, n);
  at_ += n;
  return true;
}

// v needs no initial value, since take fills it with record bytes or with zeros.
float RecordReader::real() {
  float v;
  take(&v, sizeof v);
  return v;
}

double RecordReader::real64() {
  double v;
  take(&v, sizeof v);
  return v;
}

std::int32_t RecordReader::int32() {
  std::int32_t v;
  take(&v, sizeof v);
  return v;
}

std::int16_t RecordReader::int16() {
  std::int16_t v;
  take(&v, sizeof v);
  return v;
}

std::string RecordReader::text(std::size_t length) {
  std::string v(length, ' ');
  // take leaves zero bytes on failure; a text must come back as blanks instead.
  if (!take(v.data(), length)) v.assign(length, ' ');
  return v;
}

void RecordReader::bytes(std::uint8_t* out, std::size_t n) { take(out, n); }

void RecordReader::item(const InItem& target) {
  // The targets are written even when the read fails. Any nonzero integer reads as true, and a
  // text target of length 0 takes the rest of the record.
  std::visit(Overload{[&](std::int32_t* x) { *x = int32(); }, [&](std::int16_t* x) { *x = int16(); },
                      [&](float* x) { *x = real(); }, [&](double* x) { *x = real64(); },
                      [&](bool* x) { *x = int32() != 0; },
                      [&](TextTarget x) { *x.text = text(x.length ? x.length : remaining()); },
                      [&](ByteTarget x) { bytes(x.data, x.size); }},
             target.target());
}

}  // namespace services
