// Test support: byte images of the work-zone data base and of tool
// journals, written from the record layout (not by the routines under
// test), in either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/test_images.h"

namespace records::testing {

// One coded record: state (' ' live, 'X' deleted), code, value.
struct CodedRecord {
  char state = ' ';
  std::string code;
  std::string signature;
  Bytes value;  // the bytes behind the code, in the image's byte order
};

class CodedImage {
 public:
  explicit CodedImage(bool foreign = false) : foreign_(foreign) {}

  // A text stored in its room of (len div 80 + 1) x 80 bytes, padded with
  // 0x01, behind a length byte that counts the characters (at least 1).
  CodedImage& text(std::string code, const std::string& value, char state = ' ') {
    const std::size_t room = (value.size() / 80 + 1) * 80;
    Bytes v{static_cast<std::uint8_t>(value.empty() ? 1 : value.size())};
    v.insert(v.end(), value.begin(), value.end());
    v.resize(room + 1, 0x01);
    return add(state, std::move(code), "001C 002C 001S ", std::move(v));
  }
  CodedImage& integer(std::string code, std::int32_t value, char state = ' ') {
    return add(state, std::move(code), "001C 002C 001I ", Image{foreign_, {}}.put(value).bytes);
  }
  CodedImage& real(std::string code, float value, char state = ' ') {
    return add(state, std::move(code), "001C 002C 001R ", Image{foreign_, {}}.put(value).bytes);
  }
  CodedImage& pair(std::string code, std::int32_t a, std::int32_t b, char state = ' ') {
    return add(state, std::move(code), "001C 002C 002I ", Image{foreign_, {}}.put(a).put(b).bytes);
  }
  // A journal's placed point: its type first, then X, Y, Zmax, Zmin.
  CodedImage& placed_point(std::int32_t type, float x, float y, float zmax, float zmin, char state = ' ') {
    return add(state, "PP", "003C 001I 004R ",
               Image{foreign_, {}}.put(type).put(x).put(y).put(zmax).put(zmin).bytes);
  }

  // The whole file: header, then each record behind its head.
  Bytes bytes() const {
    Image body{foreign_, {}};
    std::int32_t offset = 160;
    std::int32_t last = 160;
    std::int16_t previous = 0;
    for (const CodedRecord& r : records_) {
      const auto length = static_cast<std::int16_t>(r.signature.size() + 1 + 3 + r.value.size());
      last = offset;
      body.record(length, previous, r.signature);
      body.bytes.push_back(static_cast<std::uint8_t>(r.state));
      body.text(r.code.substr(0, 2));
      body.bytes.insert(body.bytes.end(), r.value.begin(), r.value.end());
      offset += 4 + length;
      previous = length;
    }
    Image file{foreign_, {}};
    file.header(true, last, 160, static_cast<std::int32_t>(records_.size()));
    file.bytes.insert(file.bytes.end(), body.bytes.begin(), body.bytes.end());
    return file.bytes;
  }

  void write(const std::string& path) const { write_bytes(path, bytes()); }

 private:
  CodedImage& add(char state, std::string code, std::string signature, Bytes value) {
    records_.push_back({state, std::move(code), std::move(signature), std::move(value)});
    return *this;
  }

  bool foreign_;
  std::vector<CodedRecord> records_;
};

// The safe-Z text of a tool journal (key 41): the value as the list-directed
// writer gives it, then the file it came from.
inline std::string safe_z_text(const std::string& value) {
  std::string text = " " + value + "   outil.zma";
  text.resize(40, ' ');
  return text;
}

}  // namespace records::testing
