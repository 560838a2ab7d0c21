/*
 * Drives the record file layer through its public calls and checks the results on disk, in the
 * unit's descriptor and in the returned status. Expected files are built byte by byte with Image
 * and compared with read_bytes, usually after fb_close, since the last record may still sit in the
 * buffer before that. Malformed files go the other way: Image bytes are written out first and then
 * opened. The tests share the process-wide unit table and current unit, so a value call such as
 * fb_put_r must directly follow the open, read or write of the unit it is meant for.
 */
#include "records/typed_file.h"

#include <fcntl.h>

#include <cerrno>
#include <filesystem>

#include "records/descriptor_records.h"
#include "records/file_bytes.h"
#include "records/record_values.h"
#include "records/test_images.h"
#include "services/config_test_support.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace {

namespace status = services::status;
using namespace records;
using namespace records::testing;

// Unit 0 asks the open to pick a free unit, whose number comes back in unit. st starts at 0
// because the open writes it only on failure, so 0 returned means success.
int open_sequential(const std::string& path, int mode, int& unit) {
  int st = 0;
  unit = 0;
  fbopens(unit, path, mode, st);
  return st;
}

// Counterpart of open_sequential for direct files; the description, such as "3R,2I", gives the
// layout of one record.
int open_direct(const std::string& path, int mode, const char* description, int& unit) {
  int st = 0;
  unit = 0;
  fbopend(unit, path, mode, description, st);
  return st;
}

// With no records, both offsets in the header are 160, just past the header, and the count is 0.
// An open for reading needs a first record and fails, while an open for update accepts the empty
// file, so records can still be added.
TEST(TypedFile, NewSequentialFileIsTheBareHeader) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_sequential(scratch.path(), 2, unit), 0);
  EXPECT_EQ(fb_close(unit), 0);
  EXPECT_EQ(read_bytes(scratch.path()), Image{}.header(true, 160, 160, 0).bytes);
  EXPECT_EQ(open_sequential(scratch.path(), 1, unit), status::read_error);
  EXPECT_EQ(open_sequential(scratch.path(), 3, unit), 0);
}

TEST(TypedFile, DirectFileMatchesItsLayout) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_direct(scratch.path(), 2, "12R", unit), 0);
  int st = 0;
  // Each fb_writed starts a record whose 12 values are then put one by one; the second call comes
  // while the first record is complete, and the close completes the last one.
  for (int k = 1; k <= 2; ++k) {
    fb_writed(unit, k, st);
    for (int v = 0; v < 12; ++v) fb_put_r(static_cast<float>(k * 100 + v));
  }
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fb_close(unit), 0);
  // The signature "012R " takes 5 bytes and its zero byte 1, so record 0 starts at 160 + 6 = 166.
  // Its 128 zero bytes follow, then two records of 12 * 4 = 48 bytes, which puts the end stored in
  // the header at 166 + 128 + 96 = 390.
  Image expected;
  expected.header(false, 166 + 128 + 2 * 48, 166, 2).text("012R ", true).zeros(128);
  for (int k = 1; k <= 2; ++k)
    for (int v = 0; v < 12; ++v) expected.put(static_cast<float>(k * 100 + v));
  EXPECT_EQ(read_bytes(scratch.path()), expected.bytes);
}

// A direct file that exists and fails to open for update (EIO) is an
// error of that open: it is never created anew over the file.
TEST(TypedFile, AFailedUpdateOpenOfADirectFileLeavesItWhole) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_direct(scratch.path(), 2, "3R", unit), 0);
  int st = 0;
  fb_writed(unit, 1, st);
  for (int v = 0; v < 3; ++v) fb_put_r(static_cast<float>(v));
  ASSERT_EQ(fb_close(unit), 0);
  const auto before = read_bytes(scratch.path());
  // Only opens without O_CREAT fail. An open that fell back to creating the file would therefore
  // succeed, and the changed status and bytes would give it away.
  bytes::set_open_fault([](const std::string&, int flags) { return (flags & O_CREAT) == 0 ? EIO : 0; });
  const int result = open_direct(scratch.path(), 3, "3R", unit);
  // The hook outlives the test unless it is cleared, so the result is kept in a variable and
  // checked only after the fault is gone.
  bytes::set_open_fault({});
  EXPECT_EQ(result, status::missing);
  EXPECT_EQ(read_bytes(scratch.path()), before);
}

TEST(TypedFile, ForeignFileStaysForeignAcrossAnUpdate) {
  Scratch scratch;
  Image image{.foreign = true, .bytes = {}};
  // The record length 10 counts what follows the head: 5 signature characters, the zero byte and a
  // 4-byte integer. The second argument is the length of the record before, 0 for the first.
  image.header(true, 160, 160, 1).record(10, 0, "001I ").put<std::int32_t>(7);
  write_bytes(scratch.path(), image.bytes);
  int unit = 0;
  ASSERT_EQ(open_sequential(scratch.path(), 3, unit), 0);
  EXPECT_TRUE(fb_unit(unit)->foreign);
  int n = 0, st = 0;
  std::int32_t value = 9;
  // The update open continues after the existing record, so the new one becomes number 2 and its
  // head must carry 10 as the previous length.
  rwseq_write(unit, n, "001I ", st, {&value});
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fb_close(unit), 0);
  image.record(10, 10, "001I ").put<std::int32_t>(9);
  // Header rewritten in the file's own order: last offset and count.
  Image header{.foreign = true, .bytes = {}};
  // The second record's head lies at 160 + 4 bytes of head + 10 bytes of data = 174.
  header.header(true, 174, 160, 2);
  // Overlays just the header at the front of the image; the two records behind it stay as built.
  std::copy(header.bytes.begin(), header.bytes.end(), image.bytes.begin());
  EXPECT_EQ(read_bytes(scratch.path()), image.bytes);
}

// The mode of each row matters: a read open goes to the first head, so offset 5000 is tried with
// mode 1, while an update open needs the last head to continue from, so offset 9000 is tried with
// mode 3.
TEST(TypedFile, MalformedFilesAreRefused) {
  const struct {
    const char* what;
    Bytes bytes;
    int mode;
    int expected;
  } cases[] = {
      {"short header", Bytes(100, 0), 1, status::read_error},
      {"bad magic", [] { auto b = Image{}.header(true, 160, 160, 0).bytes; b[0] = 'X'; return b; }(),
       3, status::bad_magic},
      {"direct opened as sequential", Image{}.header(false, 294, 166, 0).bytes, 1,
       status::wrong_mode},
      {"first head past the end", Image{}.header(true, 160, 5000, 1).bytes, 1, status::read_error},
      {"last head past the end", Image{}.header(true, 9000, 160, 1).bytes, 3, status::read_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    write_bytes(scratch.path(), c.bytes);
    int unit = 0;
    EXPECT_EQ(open_sequential(scratch.path(), c.mode, unit), c.expected);
    // A refused open still hands back the unit it tried. That unit must be closed, hold no file
    // descriptor and keep the failure in unit_status.
    EXPECT_FALSE(fb_unit(unit)->open);
    EXPECT_EQ(fb_unit(unit)->file, -1);
    EXPECT_EQ(fb_unit(unit)->unit_status, c.expected);
  }
}

// Direct files that lie about themselves: the open or the read fails with
// a status, and nothing is read outside the file or the record.
TEST(TypedFile, MalformedDirectFilesAreRefused) {
  const std::string signature = "001R ";
  const std::int32_t first = 160 + static_cast<std::int32_t>(signature.size()) + 1;
  // Builds a header that claims count records but appends none of them; the caller adds the
  // values. direct(5).put(1.0f) thus claims an end at 166 + 128 + 20 = 314 while the file stops at
  // 298.
  const auto direct = [&](std::int32_t count) {
    Image image;
    image.header(false, first + 128 + count * 4, first, count).text(signature, true).zeros(128);
    return image;
  };
  const struct {
    const char* what;
    Bytes bytes;
    int open_status;
    int read_status;
  } cases[] = {
      {"short header", Bytes(150, 0), status::read_error, 0},
      {"bad magic", [&] { auto b = direct(0).bytes; b[3] = 'X'; return b; }(), status::bad_magic, 0},
      {"sequential opened as direct", Image{}.header(true, 160, 160, 0).bytes, status::wrong_mode, 0},
      {"signature cut short", Image{}.header(false, first + 128, first, 0).text("00").bytes,
       status::read_error, 0},
      {"records counted past the end", direct(5).put(1.0f).bytes, status::read_error, 0},
      // Header words near 2^31: no offset computed from them may wrap, and
      // an update open must not take the count for the place to write at.
      {"count near 2^31", Image{}.header(false, first + 132, first, INT32_MAX).text(signature, true).zeros(128)
                              .put(1.0f).bytes, status::read_error, 0},
      {"first offset near 2^31", Image{}.header(false, first + 132, INT32_MAX - 100, 1).text(signature, true)
                                     .zeros(128).put(1.0f).bytes, status::read_error, 0},
      {"one whole record", direct(1).put(1.0f).bytes, 0, status::not_found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    write_bytes(scratch.path(), c.bytes);
    int unit = 0;
    EXPECT_EQ(open_direct(scratch.path(), 1, "1R", unit), c.open_status);
    if (c.open_status != 0) {
      EXPECT_FALSE(fb_unit(unit)->open);
      EXPECT_EQ(fb_unit(unit)->file, -1);
      // The same file must be refused for update with the same status, and its bytes must be
      // unchanged, so a bad file is neither repaired nor created anew.
      EXPECT_EQ(open_direct(scratch.path(), 3, "1R", unit), c.open_status);
      EXPECT_EQ(read_bytes(scratch.path()), c.bytes);
      continue;
    }
    int st = 0;
    float value = 0;
    fb_readd(unit, 1, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(fb_get_r(value), 0);
    EXPECT_EQ(value, 1.0f);
    // The file holds one record, so number 5 lies beyond the count and gives not_found instead of
    // a read past the end. Rows refused at the open never get here, and their read_status is not
    // used.
    fb_readd(unit, 5, st);
    EXPECT_EQ(st, c.read_status);
  }
}

// A missing count means 1, neighbouring groups of one letter merge, and counts are stored as three
// digits, so 1234 and a merged 1200 are refused. The row of 13 alternating groups fails on length:
// 13 * 5 = 65 characters, above max_signature. For "3R,2I" the record length is 3 * 4 + 2 * 4 =
// 20.
TEST(TypedFile, DirectDescriptionsMergeAndLimit) {
  const struct {
    const char* description;
    int expected;
    const char* signature;
    int length;
  } cases[] = {
      {"3R,2I", 0, "003R 002I ", 20},
      {"1R 1R", 0, "002R ", 8},
      {"R\tL  C", 0, "001R 001L 001C ", 6},
      {"1234R", status::syntax, "", 0},
      {"3X", status::syntax, "", 0},
      {"12", status::syntax, "", 0},
      {"R I R I R I R I R I R I R", status::syntax, "", 0},
      {"600R 600R", status::syntax, "", 0},  // a merged group of 1200
      // 16-bit record lengths: 35964 bytes would wrap.
      {"999D 999R 999D 999R 999D 999I", status::syntax, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    Scratch scratch;
    int unit = 0;
    EXPECT_EQ(open_direct(scratch.path(), 2, c.description, unit), c.expected);
    if (c.expected != 0) continue;
    EXPECT_EQ(fb_unit(unit)->signature, c.signature);
    EXPECT_EQ(fb_unit(unit)->record_length, c.length);
  }
}

// The file stores "003R 002I ". "3R" becomes "003R ", which the stored text begins with, so it
// opens; "003I " differs in its first group and gives mismatch.
TEST(TypedFile, DirectOpenChecksTheStoredSignature) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_direct(scratch.path(), 2, "3R,2I", unit), 0);
  ASSERT_EQ(fb_close(unit), 0);
  EXPECT_EQ(open_direct(scratch.path(), 1, "3R", unit), 0);
  EXPECT_EQ(open_direct(scratch.path(), 1, "3I", unit), status::mismatch);
}

// A description that is a prefix of the stored signature opens the file
// (the stored one begins with it), and its records keep their own length:
// record 2 is read where it lies, and a write stays within its record.
TEST(TypedFile, APrefixOfTheStoredSignatureReadsRecordsAtTheirStoredLength) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_direct(scratch.path(), 2, "3R,2I", unit), 0);
  int st = 0;
  for (int k = 1; k <= 2; ++k) {
    fb_writed(unit, k, st);
    // Values name their place: record 2 holds 20, 21, 22 and then 200, 201, so a read at a wrong
    // offset shows in the numbers.
    for (int v = 0; v < 3; ++v) fb_put_r(static_cast<float>(10 * k + v));
    for (int v = 0; v < 2; ++v) fb_put_i(100 * k + v);
  }
  ASSERT_EQ(fb_close(unit), 0);
  for (const int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(open_direct(scratch.path(), mode, "3R", unit), 0);
    // The length must come from the stored signature, 20, not the 12 that "3R" would give. With
    // 12, record 2 would be sought at the integers of record 1.
    EXPECT_EQ(fb_unit(unit)->record_length, 20);
    fb_readd(unit, 2, st);
    EXPECT_EQ(st, 0);
    float values[3] = {};
    for (float& v : values) fb_get_r(v);
    EXPECT_EQ(values[0], 20.0f);
    EXPECT_EQ(values[2], 22.0f);
    std::int32_t first = 0;
    // Reads past the three reals of the description: the integer is still reachable because the
    // record keeps its whole stored layout.
    fb_get_i(first);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(fb_close(unit), 0);
  }
}

// Units 1 to 16 fill the first block and the 17th open adds a second. Unit 3 is then free again,
// yet fb_freeunit answers 18, the first closed unit of the newer block. The exact numbers hold
// only when the unit table starts out empty.
TEST(TypedFile, FreeUnitsSearchTheNewestBlockFirst) {
  Scratch scratch;
  int first = 0, second = 0;
  ASSERT_EQ(open_sequential(scratch.path("a"), 2, first), 0);
  ASSERT_EQ(open_sequential(scratch.path("b"), 2, second), 0);
  EXPECT_NE(first, second);
  for (int k = 3; k <= 17; ++k) {
    int unit = 0;
    ASSERT_EQ(open_sequential(scratch.path(("f" + std::to_string(k)).c_str()), 2, unit), 0);
    EXPECT_EQ(unit, k);
  }
  EXPECT_EQ(fb_close(3), 0);
  EXPECT_EQ(fb_freeunit(), 18);
}

// The refusal reaches only the status of the second caller. The unit keeps its name, its clean
// unit_status and the first caller's variable as error variable, so later failures still go there.
TEST(TypedFile, OpeningAnOpenUnitLeavesItAlone) {
  Scratch scratch;
  int unit = 0;
  int registered = 0;
  fbopens(unit, scratch.path(), 2, registered);
  ASSERT_EQ(registered, 0);
  int again = 0;
  fbopens(unit, scratch.path("other"), 2, again);
  EXPECT_EQ(again, status::already_open);
  UnitDescriptor* d = fb_unit(unit);
  EXPECT_EQ(d->unit_status, 0);
  EXPECT_EQ(d->error_variable, &registered);
  EXPECT_EQ(d->name, scratch.path());
}

TEST(TypedFile, CloseForgetsTheErrorVariable) {
  Scratch scratch;
  int unit = 0;
  int registered = 0;
  fbopens(unit, scratch.path(), 2, registered);
  EXPECT_EQ(fb_close(unit), 0);
  EXPECT_EQ(fb_unit(unit)->error_variable, nullptr);
  // The 5 is a marker: fb_put_r fails on the closed unit through its return value alone, and a
  // unit that still remembered the variable would overwrite it.
  registered = 5;
  EXPECT_EQ(fb_put_r(1.0f), status::not_open);
  EXPECT_EQ(registered, 5);
  EXPECT_EQ(fb_close(unit), status::not_open);
}

TEST(TypedFile, CloseReportsAFailedHeaderWrite) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_sequential(scratch.path(), 2, unit), 0);
  UnitDescriptor* d = fb_unit(unit);
  ::close(d->file);
  // Swaps a read-only descriptor under the open unit, so the header write at close must fail.
  // fb_close has to report that and still leave the unit closed.
  d->file = ::open(scratch.path().c_str(), O_RDONLY);
  EXPECT_EQ(fb_close(unit), status::write_error);
  EXPECT_FALSE(d->open);
}

// The mark is checked in the file itself, since the units are forgotten and neither the unit
// number nor its descriptor can be used afterwards. The size is asserted first so that indexing
// byte 156 stays inside the buffer.
TEST(TypedFile, CloseAllMarksTheHeaders) {
  Scratch scratch;
  int unit = 0;
  ASSERT_EQ(open_sequential(scratch.path(), 2, unit), 0);
  fb_close_all();
  const Bytes bytes = read_bytes(scratch.path());
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_EQ(bytes[header_closed_at_exit], 1);
  EXPECT_EQ(current_unit().descriptor, nullptr);
}

// Blanks that pad the end of a name must not keep the file from being opened.
TEST(TypedFile, ComputationSideOpenTakesPlainPaths) {
  Scratch scratch;
  int unit = 0, st = 0;
  fb_opend_f(unit, scratch.path() + "   ", 2, "4R", st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(fb_unit(unit)->open);
}

// Names of 300 characters and more, given plainly and through a variable:
// each open takes the whole name.
TEST(TypedFile, NamesOfAnyLengthAreOpenedWhole) {
  Scratch scratch;
  const std::string dir = services::testing_support::make_long_directory(scratch.dir.string(), 300);
  ::setenv("ZL_LONG_DIR", dir.c_str(), 1);
  int unit = 0, st = 0;
  fbopens(unit, dir + "/s.seq", 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fb_close(unit), 0);
  unit = 0;
  fb_opend_f(unit, "$ZL_LONG_DIR/d.dir   ", 2, "4R", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fb_close(unit), 0);
  // Looks for both files under their full paths, which catches a name that was cut short even
  // though its open succeeded.
  for (const char* name : {"/s.seq", "/d.dir"}) EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
  unit = 0;
  fb_opend_f(unit, "$ZL_LONG_DIR/d.dir", 1, "4R", st);
  EXPECT_EQ(st, 0);
  // The descriptor keeps the expanded name, not the text with the variable in it.
  EXPECT_EQ(fb_unit(unit)->name, dir + "/d.dir");
  EXPECT_EQ(fb_close(unit), 0);
  ::unsetenv("ZL_LONG_DIR");
}

// A direct file of one real at path, made by the layer itself.
void make_direct_file(const std::string& path, float value) {
  int unit = 0, st = 0;
  fbopend(unit, path, 2, "1R", st);
  ASSERT_EQ(st, 0);
  fb_writed(unit, 1, st);
  fb_put_r(value);
  ASSERT_EQ(fb_close(unit), 0);
}

// fb_get_r takes no unit and relies on fb_readd having just made this one current. Both statuses
// are dropped, so a caller learns of a failure only through the value.
float first_real(int unit) {
  int st = 0;
  float value = 0;
  fb_readd(unit, 1, st);
  fb_get_r(value);
  return value;
}

TEST(TypedFile, ComputationSideOpenSearchesAListOfDirectories) {
  services::testing_support::Configuration configuration;
  Scratch units;
  const std::string d1 = configuration.scratch.make_directory("d1");
  const std::string d2 = configuration.scratch.make_directory("d2");
  // "?GRID" is looked up through GRIDPATH, a comma-separated list tried in order. At first only d2
  // holds the file, so the search must go on past d1.
  configuration.environment.set("GRIDPATH", d1 + "," + d2);
  make_direct_file(d2 + "/grid.fb", 2.0f);

  int unit = 0, st = 0;
  fb_opend_f(unit, "?GRID/grid.fb", 1, "1R", st);
  EXPECT_EQ(st, 0);
  ASSERT_TRUE(fb_unit(unit)->open);
  EXPECT_EQ(fb_unit(unit)->name, d2 + "/grid.fb");
  EXPECT_EQ(first_real(unit), 2.0f);
  ASSERT_EQ(fb_close(unit), 0);

  // Now both directories hold the file and the earlier one must win; the values 1 and 2 tell which
  // file was really read.
  make_direct_file(d1 + "/grid.fb", 1.0f);
  unit = 0;
  fb_opend_f(unit, "?GRID/grid.fb", 1, "1R", st);
  EXPECT_EQ(st, 0);
  ASSERT_TRUE(fb_unit(unit)->open);
  EXPECT_EQ(fb_unit(unit)->name, d1 + "/grid.fb");
  EXPECT_EQ(first_real(unit), 1.0f);
}

TEST(TypedFile, ComputationSideOpenOfAnUndefinedVariableOpensTheExpandedName) {
  services::testing_support::Configuration configuration;
  Scratch units;
  // The replacement of an undefined name is the scratch file's path.
  const std::string file = configuration.scratch / "grid.fb";
  // An undefined variable expands to the value of TSLNULL, so "$NOGRID" becomes the path of an
  // existing file and the open goes ahead.
  configuration.environment.set("TSLNULL", file);
  make_direct_file(file, 3.0f);

  int unit = 0, st = 0;
  fb_opend_f(unit, "$NOGRID", 1, "1R", st);
  // The open succeeds but writes no status on success, so the earlier undefined remains. A nonzero
  // status here does not mean the unit is closed, which is why open is checked separately.
  EXPECT_EQ(st, status::undefined);  // the expansion's status stays
  ASSERT_TRUE(fb_unit(unit)->open);
  EXPECT_EQ(fb_unit(unit)->name, file);
  EXPECT_EQ(first_real(unit), 3.0f);
}

}  // namespace
