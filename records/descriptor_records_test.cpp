/*
 * Checks the numbered-record calls against files made in two ways: by the calls themselves, and as
 * images laid out field by field, which pins the stored layout as well as the results. Many tests
 * share a zone record of state, code and text, appended by data_base and fetched by read_zone.
 * Refused calls are judged by their status, and some refused rewrites also by comparing the file's
 * bytes before and after.
 */
#include "records/descriptor_records.h"

#include "records/test_images.h"
#include "records/typed_file.h"
#include "services/status.h"

namespace {

namespace status = services::status;
using namespace records;
using namespace records::testing;

constexpr const char* zone_text = "001C 002C 001S ";

// The four references match the 1 + 2 + 1 values of zone_text. They point into the object, which
// must outlive the call that uses them.
struct ZoneRecord {
  char state = 'A';
  char code[2] = {'T', 'X'};
  std::string text;
  std::vector<ValueRef> refs() { return {&state, &code[0], &code[1], &text}; }
};

// A data base of the given texts, open for update.
int data_base(const Scratch& scratch, const std::vector<std::string>& texts) {
  int unit = 0, st = 0;
  fbopens(unit, scratch.path(), 2, st);
  for (const auto& text : texts) {
    ZoneRecord record{.state = 'A', .code = {'T', 'X'}, .text = text};
    // Zero asks for an append. The call puts the new number into n, so it starts afresh for each
    // text.
    int n = 0;
    rwseq_write(unit, n, zone_text, st, record.refs());
    EXPECT_EQ(st, 0);
  }
  return unit;
}

ZoneRecord read_zone(int unit, int n, int& st) {
  ZoneRecord record{.state = 0, .code = {0, 0}, .text = {}};
  rwseq_read(unit, n, zone_text, st, record.refs());
  return record;
}

TEST(DescriptorRecords, AppendedRecordsMatchTheirLayout) {
  Scratch scratch;
  int unit = data_base(scratch, {});
  ZoneRecord first{.state = 'A', .code = {'T', 'X'}, .text = "one"};
  ZoneRecord second{.state = 'B', .code = {'O', 'K'}, .text = "three"};
  int n = 0, st = 0;
  rwseq_write(unit, n, zone_text, st, first.refs());
  EXPECT_EQ(n, 1);
  n = 0;
  rwseq_write(unit, n, zone_text, st, second.refs());
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fb_close(unit), 0);
  Image expected;
  // The signature takes 15 + 1 bytes, state and code 3, and the text its length byte and letters:
  // 16 + 3 + 1 + 3 = 23 and 16 + 3 + 1 + 5 = 25. The second record therefore starts at 187.
  expected.header(true, 160 + 4 + 23, 160, 2);
  expected.record(23, 0, zone_text).text("ATX").put<std::uint8_t>(3).text("one");
  expected.record(25, 23, zone_text).text("BOK").put<std::uint8_t>(5).text("three");
  EXPECT_EQ(read_bytes(scratch.path()), expected.bytes);
}

TEST(DescriptorRecords, ReadsBackInBothByteOrders) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    Scratch scratch;
    Image image{.foreign = foreign, .bytes = {}};
    // The length 39 is made of 16 bytes of signature, 3 characters, one 4-byte integer and four
    // 4-byte floats.
    image.header(true, 160, 160, 1).record(39, 0, "003C 001I 004R ").text("KEY");
    image.put<std::int32_t>(-9).put(1.0f).put(2.0f).put(3.0f).put(4.0f);
    write_bytes(scratch.path(), image.bytes);
    int unit = 0, st = 0;
    fbopens(unit, scratch.path(), 1, st);
    char key[3];
    std::int32_t i = 0;
    float r[4];
    rwseq_read(unit, 1, "003C 001I 004R ", st,
               {&key[0], &key[1], &key[2], &i, &r[0], &r[1], &r[2], &r[3]});
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(key, 3), "KEY");
    EXPECT_EQ(i, -9);
    EXPECT_EQ(r[3], 4.0f);
    EXPECT_EQ(fb_unit(unit)->record_number, 2);
  }
}

TEST(DescriptorRecords, RecordsPastTheLastAreNotThere) {
  Scratch scratch;
  const int unit = data_base(scratch, {"a", "b"});
  const Bytes before = read_bytes(scratch.path());
  int st = 0;
  read_zone(unit, 3, st);
  // The walk tries to read a third head at the end of the file, hence read_error and not
  // not_found.
  EXPECT_EQ(st, status::read_error);
  ZoneRecord record{.state = 'Z', .code = {'Z', 'Z'}, .text = "z"};
  // A positive number asks for a rewrite, so one past the last record does not append.
  int n = 3;
  rwseq_write(unit, n, zone_text, st, record.refs());
  EXPECT_EQ(st, status::read_error);
  EXPECT_EQ(read_bytes(scratch.path()), before);
}

TEST(DescriptorRecords, RewriteInPlaceUsesThePadding) {
  Scratch scratch;
  // Record 2 holds "ab" and 8 bytes of padding.
  const int unit = data_base(scratch, {"first", "ab" + std::string(8, '\x01'), "last"});
  int room = 0;
  rwseq_room(unit, 2, room);
  // State and code take 3 bytes and the text 1 + 10; rwseq_room takes the 3 zone bytes off again.
  EXPECT_EQ(room, 3 + 11 - 3);
  ZoneRecord longer{.state = 'B', .code = {'N', 'W'}, .text = "abcdefghij"};
  int n = 2, st = 0;
  rwseq_write(unit, n, zone_text, st, longer.refs());
  EXPECT_EQ(st, 0);
  EXPECT_EQ(header_int(*fb_unit(unit), header_record_count), 3);
  // Records 1 and 3 are read too, to show that the chain of lengths around the rewritten record
  // still holds.
  EXPECT_EQ(read_zone(unit, 2, st).text, "abcdefghij");
  EXPECT_EQ(read_zone(unit, 1, st).text, "first");
  EXPECT_EQ(read_zone(unit, 3, st).text, "last");
  EXPECT_EQ(st, 0);

  const Bytes before = read_bytes(scratch.path());
  // Eleven letters need 3 + 12 = 15 bytes in a room of 14.
  ZoneRecord too_long{.state = 'B', .code = {'N', 'W'}, .text = "abcdefghijk"};
  rwseq_write(unit, n, zone_text, st, too_long.refs());
  EXPECT_EQ(st, status::no_room);
  EXPECT_EQ(read_bytes(scratch.path()), before);

  std::int32_t i = 0;
  char c[3] = {'A', 'B', 'C'};
  // Four groups make a signature of 20 characters against the stored 15.
  rwseq_write(unit, n, "001C 002C 001I 001I ", st, {&c[0], &c[1], &c[2], &i, &i});
  EXPECT_EQ(st, status::mismatch);
}

TEST(DescriptorRecords, DescriptionMustEqualTheStoredSignature) {
  Scratch scratch;
  const int unit = data_base(scratch, {"x"});
  // Both have the stored signature as their normal form, but the read compares the text as given.
  const char* refused[] = {"1C,2C,1S", "1C 2C 1S"};
  ZoneRecord record;
  for (const char* description : refused) {
    int st = 0;
    rwseq_read(unit, 1, description, st, record.refs());
    EXPECT_EQ(st, status::syntax);
  }
  int st = 0;
  rwseq_read(unit, 1, zone_text, st, record.refs());
  EXPECT_EQ(st, 0);
}

TEST(DescriptorRecords, PaddedTextKeepsItsLengthByte) {
  Scratch scratch;
  const std::string padded = std::string(60, 'p') + std::string(20, '\x01');
  const int unit = data_base(scratch, {padded});
  EXPECT_EQ(fb_close(unit), 0);
  const Bytes bytes = read_bytes(scratch.path());
  // Offset of the first record, its head, the signature with its zero byte and three characters
  // put the length byte at 183.
  const std::size_t length_byte = 160 + 4 + 16 + 3;
  EXPECT_EQ(bytes[length_byte], 60);
  EXPECT_EQ(bytes.size(), length_byte + 1 + 80);
  int reopened = 0, st = 0;
  fbopens(reopened, scratch.path(), 1, st);
  EXPECT_EQ(read_zone(reopened, 1, st).text, std::string(60, 'p'));
}

TEST(DescriptorRecords, NormalisingDescriptions) {
  const struct {
    const char* description;
    const char* normal;
    int expected;
  } cases[] = {
      {"1C,2C 1S", "001C 002C 001S ", 0},
      {"0R", "001R ", 0},
      {"12X", "", status::syntax},
      {"1000R", "", status::syntax},
      {"R I R I R I R I R I R I R", "", status::no_room},
      {"R R R R R R R R R R R R", "001R 001R 001R 001R 001R 001R 001R 001R 001R 001R 001R 001R ", 0},
  };
  // Each case has a unit of its own, so the status of one failure cannot show up in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Scratch scratch;
    const int unit = data_base(scratch, {});
    set_current_unit(unit);
    std::string normal;
    rwseq_parse(c.description, normal);
    if (c.expected == 0) {
      EXPECT_EQ(normal, c.normal);
    }
    EXPECT_EQ(fb_unit(unit)->unit_status, c.expected);
  }
}

TEST(DescriptorRecords, ValuesMustMatchTheDescription) {
  Scratch scratch;
  const int unit = data_base(scratch, {});
  float r = 1;
  int n = 0, st = 0;
  rwseq_write(unit, n, "001I ", st, {&r});
  EXPECT_EQ(st, status::mismatch);
  // Two values are described but one reference is given, so the walk fails at its second step.
  rwseq_write(unit, n, "002R ", st, {&r});
  EXPECT_EQ(st, status::mismatch);
  int untouched = 0;
  // Neither refused write appended a record, so there is no first head to read.
  rwseq_seek(unit, 1, untouched);
  EXPECT_EQ(untouched, status::read_error);
}

// A head of length 0 or less ends the chain: the records behind it are not
// found, whichever way the length went wrong.
TEST(DescriptorRecords, ABrokenChainEndsTheRecords) {
  for (const std::int16_t broken : {std::int16_t{0}, std::int16_t{-5}}) {
    SCOPED_TRACE(broken);
    Scratch scratch;
    Image image;
    image.header(true, 160, 160, 3).record(7, 0, "001C ").text("a");
    image.put<std::int16_t>(broken).put<std::int16_t>(7);
    write_bytes(scratch.path(), image.bytes);
    int unit = 0, st = 0;
    fbopens(unit, scratch.path(), 1, st);
    // The header counts three records, but the second head breaks the chain and the walk stops
    // there.
    rwseq_end(unit, st);
    EXPECT_EQ(st, status::not_found);
    st = 0;
    rwseq_seek(unit, 3, st);
    EXPECT_EQ(st, status::not_found);
  }
}

}  // namespace
