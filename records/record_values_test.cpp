/*
 * Checks typed record files from both ends: the bytes that puts leave on disk and the values that
 * gets bring back. A test usually takes a Scratch, opens a file in it, starts a record with
 * fb_write or fb_writed and puts values; the pending record reaches the file on the next start or
 * on fb_close. Foreign-order and damaged files are built as an Image and written out before the
 * open. Puts and gets name no unit, so they act on the current one, in the order of the record's
 * layout.
 */
#include "records/record_values.h"

#include <cfloat>
#include <climits>
#include <vector>

#include "records/descriptor_records.h"
#include "records/test_images.h"
#include "services/status.h"

namespace {

namespace status = services::status;
using namespace records;
using namespace records::testing;

// Mode 2 creates the file. The tests below reopen with 1 to read an existing file and with 3 to
// write into one.
int open_new_sequential(const std::string& path) {
  int unit = 0, st = 0;
  fbopens(unit, path, 2, st);
  EXPECT_EQ(st, 0);
  return unit;
}

int open_file(const std::string& path, int mode, const char* description = nullptr) {
  int unit = 0, st = 0;
  if (description) fbopend(unit, path, mode, description, st);
  else fbopens(unit, path, mode, st);
  EXPECT_EQ(st, 0);
  return unit;
}

// Every letter of a sequential record, written and read back.
void put_every_letter() {
  fb_put_l(1);
  fb_put_cn("ab");
  fb_put_w(-2);
  fb_put_i(123456);
  fb_put_r(1.5f);
  fb_put_d(-0.25);
  fb_put_s("text   ");
}

// Each get takes the next value of the record, so the calls keep the order of put_every_letter.
void expect_every_letter() {
  int logical = 0;
  char c[2];
  std::int16_t w = 0;
  std::int32_t i = 0;
  float r = 0;
  double d = 0;
  char s[6];
  EXPECT_EQ(fb_get_l(logical), 0);
  EXPECT_EQ(fb_get_cn(c), 0);
  EXPECT_EQ(fb_get_w(w), 0);
  EXPECT_EQ(fb_get_i(i), 0);
  EXPECT_EQ(fb_get_r(r), 0);
  EXPECT_EQ(fb_get_d(d), 0);
  EXPECT_EQ(fb_get_s(s), 0);
  EXPECT_EQ(logical, 1);
  EXPECT_EQ(std::string(c, 2), "ab");
  EXPECT_EQ(w, -2);
  EXPECT_EQ(i, 123456);
  EXPECT_EQ(r, 1.5f);
  EXPECT_EQ(d, -0.25);
  EXPECT_EQ(std::string(s, 6), "text  ");
}

// The record put_every_letter makes, in either byte order.
Image every_letter_record(bool foreign) {
  Image image{.foreign = foreign, .bytes = {}};
  const std::string signature = "001L 002C 001W 001I 001R 001D 001S ";
  // The length leaves out the four-byte head: 35 signature characters, 1 zero byte and values of 1
  // + 2 + 2 + 4 + 4 + 8 + 5 give 62. The last 5 is the text's length byte and its four characters.
  image.record(static_cast<std::int16_t>(signature.size() + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 5), 0,
               signature);
  image.bytes.push_back(1);
  image.text("ab").put<std::int16_t>(-2).put<std::int32_t>(123456).put(1.5f).put(-0.25);
  image.bytes.push_back(4);
  return image.text("text");
}

TEST(RecordValues, SequentialRecordOfEveryLetterMatchesItsLayout) {
  Scratch scratch;
  const int unit = open_new_sequential(scratch.path());
  int st = 0;
  fb_write(unit, st);
  put_every_letter();
  EXPECT_EQ(fb_close(unit), 0);
  Image expected;
  // With a single record, the first and last record offsets are both 160, the byte right behind
  // the header. The whole file is 160 + 4 + 62 = 226 bytes.
  expected.header(true, 160, 160, 1);
  const Image record = every_letter_record(false);
  expected.bytes.insert(expected.bytes.end(), record.bytes.begin(), record.bytes.end());
  EXPECT_EQ(read_bytes(scratch.path()), expected.bytes);
}

TEST(RecordValues, EveryLetterReadsBackInBothByteOrders) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    Scratch scratch;
    Image image{.foreign = foreign, .bytes = {}};
    image.header(true, 160, 160, 1);
    const Image record = every_letter_record(foreign);
    image.bytes.insert(image.bytes.end(), record.bytes.begin(), record.bytes.end());
    write_bytes(scratch.path(), image.bytes);
    const int unit = open_file(scratch.path(), 1);
    int st = 0;
    fb_read(unit, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(fb_unit(unit)->signature, "001L 002C 001W 001I 001R 001D 001S ");
    expect_every_letter();
    fb_read(unit, st);
    EXPECT_EQ(st, status::not_found);
  }
}

TEST(RecordValues, DirectRecordsOfEveryLetterInBothByteOrders) {
  for (const bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    Scratch scratch;
    // The layer creates files in this machine's order only: the foreign
    // file starts as an image made here.
    const std::string signature = "001L 001C 001W 001I 001R 001D ";
    Image image{.foreign = foreign, .bytes = {}};
    const std::int32_t first = 160 + static_cast<std::int32_t>(signature.size()) + 1;
    image.header(false, first + 128, first, 0).text(signature, true).zeros(128);
    write_bytes(scratch.path(), image.bytes);
    // A letter without a count stands for one value, so this description matches the groups
    // spelled "001L 001C" in the file.
    int unit = open_file(scratch.path(), 3, "L C W I R D");
    int st = 0;
    fb_writed(unit, 1, st);
    fb_put_l(1);
    fb_put_c("q");
    fb_put_w(300);
    fb_put_i(-7);
    fb_put_r(1.0f);
    fb_put_d(2.5);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(fb_close(unit), 0);

    Image expected{.foreign = foreign, .bytes = {}};
    // A record is 1 + 1 + 2 + 4 + 4 + 8 = 20 bytes, with no head or signature of its own. It
    // starts at 191 + 128 = 319, so the header's end offset moves from 319 to 339.
    expected.header(false, first + 128 + 20, first, 1).text(signature, true).zeros(128);
    expected.bytes.push_back(1);
    expected.text("q").put<std::int16_t>(300).put<std::int32_t>(-7).put(1.0f).put(2.5);
    EXPECT_EQ(read_bytes(scratch.path()), expected.bytes);

    unit = open_file(scratch.path(), 1, "L C W I R D");
    fb_readd(unit, 1, st);
    int l = 0;
    char c = 0;
    std::int16_t w = 0;
    std::int32_t i = 0;
    float r = 0;
    double d = 0;
    fb_get_l(l);
    fb_get_c(c);
    fb_get_w(w);
    fb_get_i(i);
    fb_get_r(r);
    fb_get_d(d);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(fb_unit(unit)->unit_status, 0);
    EXPECT_EQ((std::tuple{l, c, w, i, r, d}), (std::tuple{1, 'q', std::int16_t{300}, -7, 1.0f, 2.5}));
  }
}

TEST(RecordValues, RunsOfEqualLettersFormOneGroup) {
  Scratch scratch;
  const int unit = open_new_sequential(scratch.path());
  int st = 0;
  fb_write(unit, st);
  fb_put_r(1);
  const float two[] = {2, 3};
  fb_put_rn(two);
  fb_put_i(4);
  fb_write(unit, st);  // writes the first record
  EXPECT_EQ(st, 0);
  fb_close(unit);
  const Bytes bytes = read_bytes(scratch.path());
  // Byte 164 lies behind the 160-byte header and the four-byte record head. The single real and
  // the run of two merge into one group of three; the change of letter starts the next group.
  EXPECT_EQ(std::string(bytes.begin() + 164, bytes.begin() + 174), "003R 001I ");
}

TEST(RecordValues, ThirteenRunsFailWhenTheRecordIsWritten) {
  Scratch scratch;
  const int unit = open_new_sequential(scratch.path());
  int st = 0;
  fb_write(unit, st);
  for (int k = 0; k < 13; ++k) {
    if (k % 2) fb_put_i(k);
    else fb_put_r(static_cast<float>(k));
  }
  // Alternating letters keep neighbours from merging, so there are 13 groups. The puts themselves
  // succeed; the number of groups is judged when the close writes the record.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fb_close(unit), status::syntax);
  // fb_close has no status parameter. The failure reaches st because the unit reports through the
  // variable it was given by fb_write.
  EXPECT_EQ(st, status::syntax);
}

TEST(RecordValues, PutRefusedForItsSizeLeavesTheRecordSignatureAlone) {
  Scratch scratch;
  int unit = open_new_sequential(scratch.path());
  int st = 0;
  fb_write(unit, st);
  fb_put_r(1);
  const std::vector<float> too_many(9000, 0.0f);  // 36000 bytes: no record holds them
  EXPECT_EQ(fb_put_rn(too_many), status::no_room);
  fb_put_r(2);
  EXPECT_EQ(fb_close(unit), 0);
  unit = open_file(scratch.path(), 1);
  fb_read(unit, st);
  // A refused put that still counted would show here as a group of 9002.
  EXPECT_EQ(fb_unit(unit)->signature, "002R ");
  float two[2] = {};
  EXPECT_EQ(fb_get_rn(two), 0);
  EXPECT_EQ(two[1], 2.0f);
}

// A record started with fb_write goes behind the last record wherever the
// unit was left by a seek or a read.
TEST(RecordValues, NextRecordGoesBehindTheLastWhereverTheUnitStands) {
  const struct {
    const char* what;
    void (*move)(int unit);
  } cases[] = {
      {"seek to the last record", [](int unit) { int st = 0; rwseq_seek(unit, 2, st); }},
      {"read of the record before the last",
       [](int unit) {
         int st = 0;
         std::int32_t v = 0;
         rwseq_read(unit, 1, "001I ", st, {&v});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    int unit = open_new_sequential(scratch.path());
    int st = 0;
    for (std::int32_t v : {10, 20}) {
      fb_write(unit, st);
      fb_put_i(v);
    }
    ASSERT_EQ(fb_close(unit), 0);
    unit = open_file(scratch.path(), 3);
    // If fb_write went by the unit's position, 30 could land on top of 20 and the third read would
    // find nothing.
    c.move(unit);
    fb_write(unit, st);
    fb_put_i(30);
    EXPECT_EQ(fb_close(unit), 0);
    unit = open_file(scratch.path(), 1);
    for (std::int32_t expected : {10, 20, 30}) {
      fb_read(unit, st);
      std::int32_t v = 0;
      fb_get_i(v);
      EXPECT_EQ(v, expected);
    }
    EXPECT_EQ(st, 0);
  }
}

TEST(RecordValues, DirectPutsFollowTheSignature) {
  Scratch scratch;
  const int unit = open_file(scratch.path(), 2, "2R 1I");
  int st = 0;
  fb_writed(unit, 1, st);
  const float three[] = {1, 2, 3};
  EXPECT_EQ(fb_put_rn(three), status::no_room);
  fb_writed(unit, 1, st);
  fb_put_r(1);
  fb_put_r(2);
  EXPECT_EQ(fb_put_r(3), status::mismatch);
  // The refused real did not use up the integer's place. The put returns its own result, 0,
  // although the unit has already seen failures.
  EXPECT_EQ(fb_put_i(3), 0);
  EXPECT_EQ(fb_put_i(4), status::past_end);
}

TEST(RecordValues, SkippedDirectRecordsAreNullRecords) {
  Scratch scratch;
  int unit = open_file(scratch.path(), 2, "1L 1C 1W 1I 1R 1D");
  int st = 0;
  fb_writed(unit, 3, st);
  // Positioning on record 3 already fills in records 1 and 2; record 3 is counted only once the
  // close has written it.
  EXPECT_EQ(header_int(*fb_unit(unit), header_record_count), 2);
  // Zero differs from the 1 that a null record holds, so the last check can tell a written record
  // from a null one.
  fb_put_l(0);
  EXPECT_EQ(fb_close(unit), 0);
  unit = open_file(scratch.path(), 1, "1L 1C 1W 1I 1R 1D");
  EXPECT_EQ(header_int(*fb_unit(unit), header_record_count), 3);
  fb_readd(unit, 2, st);
  int l = 0;
  char c = 0;
  std::int16_t w = 0;
  std::int32_t i = 0;
  float r = 0;
  double d = 0;
  fb_get_l(l);
  fb_get_c(c);
  fb_get_w(w);
  fb_get_i(i);
  fb_get_r(r);
  fb_get_d(d);
  EXPECT_EQ(st, 0);
  EXPECT_EQ((std::tuple{l, c, w, i, r, d}),
            (std::tuple{1, '*', std::int16_t{32767}, INT_MAX, FLT_MAX, DBL_MAX}));
  fb_readd(unit, 3, st);
  fb_get_l(l);
  EXPECT_EQ(l, 0);
}

TEST(RecordValues, DirectReadsOutOfRangeAndTheStickyStatus) {
  Scratch scratch;
  int unit = open_file(scratch.path(), 2, "1R");
  int st = 0;
  fb_writed(unit, 1, st);
  fb_put_r(5);
  fb_close(unit);
  unit = open_file(scratch.path(), 1, "1R");
  fb_readd(unit, 0, st);
  EXPECT_EQ(st, 0);
  fb_readd(unit, 2, st);
  EXPECT_EQ(st, status::not_found);
  fb_readd(unit, -1, st);
  EXPECT_EQ(st, status::not_found);
  // Record 1 exists and the unit moves to it, yet st still receives the earlier failure. The get
  // below returns its own result and delivers the 5.
  fb_readd(unit, 1, st);
  EXPECT_EQ(st, status::not_found);
  float r = 0;
  EXPECT_EQ(fb_get_r(r), 0);
  EXPECT_EQ(r, 5);
}

TEST(RecordValues, TextCutToItsBufferSkipsTheRest) {
  Scratch scratch;
  int unit = open_new_sequential(scratch.path());
  int st = 0;
  fb_write(unit, st);
  fb_put_s("abcdefghij");
  fb_put_i(42);
  fb_close(unit);
  unit = open_file(scratch.path(), 1);
  fb_read(unit, st);
  char six[6];
  // Six of the ten characters fit. The other four are passed over, or the next get would take its
  // integer from "ghij".
  EXPECT_EQ(fb_get_s(six), status::no_room);
  EXPECT_EQ(std::string(six, 6), "abcdef");
  std::int32_t i = 0;
  EXPECT_EQ(fb_get_i(i), 0);
  EXPECT_EQ(i, 42);
}

TEST(RecordValues, MalformedRecordsNeverReadOutsideThemselves) {
  const struct {
    const char* what;
    Image record;
    int read_status;
    int get_status;
  } cases[] = {
      {"group larger than the record", Image{}.record(10, 0, "100R ").put(1.0f), 0,
       status::past_end},
      {"text length past the record", [] {
         Image i;
         i.record(9, 0, "001S ");
         i.bytes.push_back(200);
         i.text("ab");
         return i;
       }(), 0, status::past_end},
      {"signature without its zero byte", Image{}.put<std::int16_t>(4).put<std::int16_t>(0).text("001R"),
       status::read_error, status::past_end},
      {"negative record length", Image{}.put<std::int16_t>(-5).put<std::int16_t>(0),
       status::read_error, status::past_end},
      {"record past the end of the file", Image{}.record(400, 0, "001R "), status::read_error,
       status::past_end},
      {"group count that is not a number", Image{}.record(10, 0, "0x1R ").put(1.0f), 0,
       status::mismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Image image;
    image.header(true, 160, 160, 1);
    image.bytes.insert(image.bytes.end(), c.record.bytes.begin(), c.record.bytes.end());
    write_bytes(scratch.path(), image.bytes);
    const int unit = open_file(scratch.path(), 1);
    int st = 0;
    fb_read(unit, st);
    EXPECT_EQ(st, c.read_status);
    // Both buffers are large enough for what the records claim, 100 reals and 200 characters, so
    // the refusal has to come from the end of the record and not from the caller's space.
    float many[100];
    char text[255];
    // The word "text" in a case's description selects the string get, so the wording of a new case
    // matters.
    const int got = std::string(c.what).find("text") != std::string::npos ? fb_get_s(text)
                                                                          : fb_get_rn(many);
    EXPECT_LT(got, 0);
    if (c.read_status == 0) {
      EXPECT_EQ(got, c.get_status);
    }
  }
}

TEST(RecordValues, ForeignRealIsStoredReversed) {
  Scratch scratch;
  Image image{.foreign = true, .bytes = {}};
  image.header(true, 160, 160, 0);
  write_bytes(scratch.path(), image.bytes);
  const int unit = open_file(scratch.path(), 3);
  int st = 0;
  fb_write(unit, st);
  fb_put_r(1.0f);
  EXPECT_EQ(fb_close(unit), 0);
  const Bytes bytes = read_bytes(scratch.path());
  ASSERT_EQ(bytes.size(), 160u + 4 + 6 + 4);
  // 1.0f is 0x3f800000, which stands on disk with its high byte first in a foreign file.
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x3f, 0x80, 0, 0}));
}

TEST(RecordValues, PutAndGetWithoutAnOpenUnitAreRefused) {
  // No file is made here; the Scratch is needed because its constructor empties the unit table, so
  // no unit of an earlier test is still current.
  Scratch scratch;
  float r = 0;
  EXPECT_EQ(fb_put_r(1), status::not_open);
  EXPECT_EQ(fb_get_r(r), status::not_open);
  int st = 0;
  fb_read(7, st);
  EXPECT_EQ(st, status::not_open);
  fb_write(0, st);
  EXPECT_EQ(st, status::no_slot);
}

}  // namespace
