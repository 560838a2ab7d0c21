/*
 * Drives the result-file writers and readers against real files in a scratch directory and
 * compares the bytes on disk. Most tests create a file on unit 7, close it, then check its text or
 * open it again, so each must release the unit before the next step reuses it. Calls that must
 * stop the program go through stop_bytes, which turns the stop into console text to compare. One
 * long randomised test holds the shortcut that copies lines unread to the same output as reading
 * and writing them again.
 */
#include "facets/result_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "facets/move_kind.h"
#include "services/config_test_support.h"
#include "services/file_units.h"
#include "services/fixed_field.h"
#include "services/io_test_support.h"
#include "services/program_stop.h"
#include "services/sequential_open.h"
#include "services/temp_directory.h"

namespace facets {
namespace {

using services::testing::ConsoleCapture;

constexpr int unit = 7;

// A scratch temporary directory and zone, so that tool result files have a place.
class ResultFile : public services::testing::IoTest {
 protected:
  // The remembered temporary directory is dropped before TSLTMPDIR is set, so that the next lookup
  // sees this test's directory and not one kept from an earlier test. The base set-up comes first
  // because dir() and path() are used here.
  void SetUp() override {
    IoTest::SetUp();
    services::reset_temp_directory();
    configuration_.environment.set("TSLTMPDIR", dir());
    configuration_.environment.set("TSLZONE", path("zone"));
    ::mkdir(path("zone").c_str(), 0755);
  }
  // Forgets the scratch directory again, so that a later test does not inherit its path.
  void TearDown() override {
    services::reset_temp_directory();
    IoTest::TearDown();
  }
  // The console bytes of a call that must stop the program.
  template <class Call>
  std::string stop_bytes(Call call) {
    // The capture must be in place before the call and still be alive when bytes() is read, since
    // the stop message is printed on the way out. A call that returns normally is reported as a
    // failure, and an exception other than RunStop passes through.
    ConsoleCapture console;
    try {
      call();
      ADD_FAILURE() << "no stop";
    } catch (const services::RunStop& stop) {
      EXPECT_EQ(stop.status, services::stop_status);
    }
    return console.bytes();
  }
  services::testing_support::Configuration configuration_;
};

struct Point {
  float x, y, z;
  int kind;
};

// The cases sit on both sides of the bounds for decimals. A z of 90000 gives two decimals to the
// whole line, while 89999.5 keeps three; -10000 in x, y or z does the same, while -9999.9 does
// not. The float nearest 7.0005 is about 7.0005002, just above the tie, hence 7.001.
TEST_F(ResultFile, HeaderAndPointLinesAreFixedColumns) {
  const struct {
    Point p;
    const char* line;
  } cases[] = {
      {{99999.0f, 99999.0f, 99999.0f, move_kind::clearance}, "  99999.00  99999.00  99999.00 -1001"},
      {{1.5f, -2.25f, 10.0f, move_kind::cut}, "     1.500    -2.250    10.000 -1003"},
      {{-10000.0f, 0.0f, 0.0f, move_kind::approach}, " -10000.00      0.00      0.00 -1002"},
      {{-9999.9f, 0.0f, 0.0f, move_kind::cut}, " -9999.900     0.000     0.000 -1003"},
      {{0.0f, -10000.0f, 0.0f, move_kind::cut}, "      0.00 -10000.00      0.00 -1003"},
      {{0.0f, 0.0f, -12345.5f, move_kind::cut}, "      0.00      0.00 -12345.50 -1003"},
      {{0.0f, 0.0f, 90000.0f, move_kind::separator}, "      0.00      0.00  90000.00   999"},
      {{0.0f, 0.0f, 89999.5f, move_kind::separator}, "     0.000     0.000 89999.500   999"},
      {{12.3456f, 7.0005f, 0.0f, move_kind::cut}, "    12.346     7.001     0.000 -1003"},
  };
  const std::string name = path("t.res");
  crfres(unit, name, 3, 5.5f);
  // The header format has room for four values but gets two, so the line ends after 10 + 10
  // characters.
  std::string expected = "      5.50         3\r\n";
  for (const auto& c : cases) {
    ecores(unit, c.p.x, c.p.y, c.p.z, c.p.kind);
    expected += std::string(c.line) + "\r\n";
    // Checks the table itself: three fields of 10 and one of 6 make 36, so a mistyped expected
    // line shows up here.
    EXPECT_EQ(std::string(c.line).size(), 36u) << c.line;
  }
  services::close_unit(unit);
  EXPECT_EQ(text_of(name), expected);
}

// The old file's point line must be gone as well as its header. -0.125 is exact in binary, a true
// tie at two decimals, and is expected to round away from zero to -0.13.
TEST_F(ResultFile, CrfresReplacesAnOldFile) {
  const std::string name = path("old.res");
  put_file(name, "      1.00         1\r\n     1.000     2.000     3.000 -1003\r\n");
  crfres(unit, name, -4, -0.125f);
  services::close_unit(unit);
  EXPECT_EQ(text_of(name), "     -0.13        -4\r\n");
}

// The values have a short exact decimal form, so exact comparison is right even for -20000.5,
// written as -20000.50. The header says 2 although three points follow: openres hands the number
// back without comparing it with the lines.
TEST_F(ResultFile, PointsReadBackAsWritten) {
  const Point points[] = {{1.5f, -2.25f, 10.0f, move_kind::cut},
                          {99999.0f, 99999.0f, 99999.0f, move_kind::clearance},
                          {-20000.5f, 3.0f, 4.0f, move_kind::approach}};
  const std::string name = path("round.res");
  crfres(unit, name, 2, 6.0f);
  for (const Point& p : points) ecores(unit, p.x, p.y, p.z, p.kind);
  services::close_unit(unit);

  int n = 0;
  float r = 0.0f;
  openres(unit, name, n, r);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(r, 6.0f);
  ASSERT_TRUE(services::unit_is_open(unit));
  for (const Point& p : points) {
    // eof starts at -1, a value readres does not give, so a call that left it unset would be
    // noticed.
    Point back{};
    int eof = -1;
    readres(unit, back.x, back.y, back.z, back.kind, eof);
    EXPECT_EQ(eof, 0);
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
    EXPECT_EQ(back.z, p.z);
    EXPECT_EQ(back.kind, p.kind);
  }
  Point last{};
  int eof = -1;
  readres(unit, last.x, last.y, last.z, last.kind, eof);
  EXPECT_EQ(eof, 1);
}

TEST_F(ResultFile, OpenresReadsTheFirstTwoValuesOfAWiderHeader) {
  // The Z-level path writes the tip radius and three zeros with the same format.
  const std::string name = path("wide.res");
  // The list read takes 2.50 and the first 0, and the next read must start on the following line,
  // not at the leftover zeros. These lines end in a bare line feed, so that ending has to be
  // accepted too.
  put_file(name, "      2.50         0         0     0\n     1.000     2.000     3.000 -1003\n");
  int n = 9;
  float r = 9.0f;
  openres(unit, name, n, r);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(r, 2.5f);
  float x = 0, y = 0, z = 0;
  int kind = 0, eof = -1;
  readres(unit, x, y, z, kind, eof);
  EXPECT_EQ(eof, 0);
  EXPECT_EQ(kind, -1003);
  EXPECT_EQ(z, 3.0f);
}

TEST_F(ResultFile, OpenresFailsQuietly) {
  ConsoleCapture console;
  int n = 0;
  float r = 0.0f;
  openres(unit, path("missing.res"), n, r);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(r, -1.0f);
  EXPECT_FALSE(services::unit_is_open(unit));

  // The last header holds a good real but no integer. openres reads into locals first, so r must
  // come back as -1 and not as the 5.00 already read. The unit has to be closed each time, as the
  // next turn opens it again.
  for (const char* header : {"", "abc def\r\n", "      5.00\r\n"}) {
    SCOPED_TRACE(header);
    put_file(path("bad.res"), header);
    n = 0;
    r = 0.0f;
    openres(unit, path("bad.res"), n, r);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(r, -1.0f);
    EXPECT_FALSE(services::unit_is_open(unit));
  }
  EXPECT_EQ(console.bytes(), "");
}

TEST_F(ResultFile, ReadresStopsAtAnUnreadableLine) {
  put_file(path("p.res"), "      1.00         1\r\n     1.000     2.000 x -1003\r\n");
  int n = 0;
  float r = 0.0f;
  openres(unit, path("p.res"), n, r);
  ASSERT_EQ(n, 1);
  // The line fails at its third value, after 1.000 and 2.000 could be read. x must still be 7,
  // which holds because readres assigns its arguments after the whole line has been read.
  float x = 7.0f, y = 7.0f, z = 7.0f;
  int kind = 7, eof = -1;
  readres(unit, x, y, z, kind, eof);
  EXPECT_EQ(eof, 1);
  EXPECT_EQ(x, 7.0f);
  EXPECT_EQ(kind, 7);
}

// The lines are read by their columns, as they are written: a value that
// fills its ten columns runs into the one before it.
TEST_F(ResultFile, ThePointsOfAnotherResultFileAreAppended) {
  put_file(path("part.res"),
           "      4.00         0         0     0\r\n     1.000     2.000     3.000 -1003\r\n"
           "    -4.500     5.000    60.000 -1001\r\n     5.000100000.500     3.000 -1003\r\n"
           " -20000.50-100000.50  99999.00 -1001\r\n     1.000 bad\r\n     9.000     9.000     9.000 -1003\r\n");
  crfres(unit, path("whole.res"), 0, 4.0f);
  append_result_points(path("part.res"), unit);
  append_result_points(path("missing.res"), unit);
  services::close_unit(unit);
  EXPECT_EQ(text_of(path("whole.res")),
            "      4.00         0\r\n     1.000     2.000     3.000 -1003\r\n    -4.500     5.000    60.000 -1001\r\n"
            "     5.000100000.500     3.000 -1003\r\n -20000.50-100000.50  99999.00 -1001\r\n");
  EXPECT_FALSE(services::unit_is_open(8));
}

// Point lines copied as they stand must be what reading each line by its
// columns and writing it again gives: random points of every size around
// the bounds of the decimals (the copy rule is wrong the moment one of them
// rewrites otherwise), and hand-made lines that are no output of ecores.
TEST_F(ResultFile, CopiedPointLinesEqualTheLinesReadAndWrittenAgain) {
  // The fixed seed makes a failure repeatable with the same standard library; the distributions
  // may give other numbers under another one.
  std::mt19937 random(20270103);
  const float edges[] = {0.0f,     0.0005f,   0.0004999f, 9999.9995f, 9999.999f, 10000.0f, 16383.999f, 16384.0f,
                         65536.0f, 89999.99f, 89999.999f, 90000.0f,   99999.0f,  99999.99f, 99999.995f, 131072.0f};
  std::uniform_real_distribution<float> anywhere(-120000.0f, 120000.0f);
  std::uniform_real_distribution<float> small(-20000.0f, 20000.0f);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> steps(-4, 4);
  // These are the smallest and largest integers that six places hold; a kind outside them would
  // stop ecores.
  std::uniform_int_distribution<int> kinds(-99999, 999999);
  const auto value = [&]() -> float {
    switch (pick(random)) {
      case 0:
      case 1:
        return anywhere(random);
      case 2:
      case 3:
        return small(random);
      case 4:  // a value of three decimals, or an exact tie between two
        return static_cast<float>(std::round(small(random) * 1000.0f) / 1000.0 + (pick(random) < 5 ? 0.0 : 0.0005));
      default: {
        // The index is 0 to 9, plus 0 or 6, so it reaches all sixteen edges and goes no higher
        // than 15. The loop then moves up to four neighbouring floats up or down, to land just
        // beside a bound, and half the results change sign to cover the negative side.
        float v = edges[static_cast<std::size_t>(pick(random)) % std::size(edges) + (pick(random) < 5 ? 0 : 6)];
        for (int k = steps(random); k != 0; k += k < 0 ? 1 : -1) v = std::nextafter(v, k < 0 ? -1e9f : 1e9f);
        return pick(random) < 5 ? v : -v;
      }
    }
  };
  const std::string made = path("made.res");
  int err = 0;
  services::openfmt(unit, made, 2, err);
  int written = 0;
  while (written < 60000) {
    const float x = value(), y = value(), z = pick(random) == 0 ? 99999.0f : value();
    const int decimals = result_point_format(x, y, z) == "(3F10.2,I6)" ? 2 : 3;
    // ecores would stop the run on a value too wide for its field, so such a triple is drawn again
    // and not counted.
    if (!services::fits_fixed_field(x, 10, decimals) || !services::fits_fixed_field(y, 10, decimals) ||
        !services::fits_fixed_field(z, 10, decimals))
      continue;
    ecores(unit, x, y, z, pick(random) < 3 ? -1003 : kinds(random));
    ++written;
  }
  // Each line tests a reason to refuse or accept the unread copy: leading zeros, a signed zero,
  // too few decimals, a wrong length, a kind of 07. For example 12.50 13.00 14.00 has two decimals
  // but no far value and no z of 90000, so it must come out as 12.500 13.000 14.000. The order of
  // the last three matters: a good line, one that ends the reading, and one that must not be
  // reached.
  for (const char* line : {"  0012.500     2.000     3.000 -1003", "    -0.000     2.000     3.000     1",
                           "     1.5       2.000     3.000     1", "     12.50     13.00     14.00     1",
                           " 12345.678     1.000     1.000     1", "  89999.99     1.000     1.000     1",
                           "     1.000     2.000  90000.00    07", "     1.000     2.000     3.000    -0",
                           "     1.000     2.000     3.000 -1003   ", "     1.000     2.000     3.000",
                           " -10000.00      1.00      2.00     5", " -9999.999     1.000     2.000     5",
                           "  -9999.99      1.00      2.00     5", "      1.00      2.00  89999.99     5",
                           " 54321.001     1.000     1.000     1", " -10000.00      1.00 987654.01     1",
                           "      1.00      1.00  85000.00     1",
                           "     1.000     2.000     3.000 -1003", "     1.000 bad",
                           "     9.000     9.000     9.000 -1003"})
    ASSERT_EQ(services::try_write_line(unit, line), services::IoStatus::ok);
  services::close_unit(unit);

  int copied = 0;
  {
    services::openfmt(unit, made, 1, err);
    std::string line;
    while (services::try_read_line(unit, line) == services::IoStatus::ok) copied += rewrites_as_it_stands(line);
    services::close_unit(unit);
  }
  // The reference: the plain read-and-write loop whose output copy_result_points has to match.
  const std::function<void(int, int)> plain = [](int in, int out) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int kind = 0;
    while (read_result_point(in, x, y, z, kind)) ecores(out, x, y, z, kind);
  };
  std::string texts[2];
  for (int form = 0; form < 2; ++form) {
    const std::string out = path(form == 0 ? "plain.res" : "copied.res");
    services::openfmt(unit, made, 1, err);
    services::openfmt(unit + 1, out, 2, err);
    if (form == 0)
      plain(unit, unit + 1);
    else
      copy_result_points(unit, unit + 1);
    services::close_unit(unit);
    services::close_unit(unit + 1);
    texts[form] = text_of(out);
  }
  // The texts run to over two million bytes, so they are compared as a bool; EXPECT_EQ would print
  // both on a mismatch.
  EXPECT_TRUE(texts[0] == texts[1]) << "the copy differs from the lines read and written again";
  EXPECT_GT(copied, 20000);  // the copy rule is taken by most lines, not by none
  // 38 is one line of 36 characters plus its CR LF. Reading past the "bad" line would leave the
  // 9.000 line here instead.
  EXPECT_EQ(texts[1].substr(texts[1].size() - 38), "     1.000     2.000     3.000 -1003\r\n");
}

// A file whose header cannot be read, or that counts below zero, gives no
// points and keeps no unit.
TEST_F(ResultFile, AnUnreadableResultFileLeavesNoUnitOpen) {
  put_file(path("bad.res"), "abc def\r\n     1.000     2.000     3.000 -1003\r\n");
  put_file(path("negative.res"), "      4.00        -1\r\n     1.000     2.000     3.000 -1003\r\n");
  crfres(unit, path("whole.res"), 0, 4.0f);
  // The unit that append_result_points will pick, as nothing is opened in between. The two files
  // take different paths: bad.res is closed inside openres, whereas negative.res opens well with n
  // = -1 and append_result_points must close it itself.
  const int next = services::freeunit();
  for (const char* name : {"bad.res", "negative.res"}) {
    SCOPED_TRACE(name);
    append_result_points(path(name), unit);
    EXPECT_FALSE(services::unit_is_open(next));
    EXPECT_EQ(services::freeunit(), next);
  }
  services::close_unit(unit);
  EXPECT_EQ(text_of(path("whole.res")), "      4.00         0\r\n");
}

// Tool 0 has its file in the temporary directory and tool 7 in the zone, with the number in the
// name, so both settings made in SetUp are needed.
TEST_F(ResultFile, ToolResultFilesByNumber) {
  const struct {
    int tool;
    std::string file;
  } cases[] = {{0, path("outil.res")}, {7, path("zone/outil7.res")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    crfresn(unit, c.tool, 4, 1.25f);
    services::close_unit(unit);
    EXPECT_EQ(text_of(c.file), "      1.25         4\r\n");
    int n = 0;
    float r = 0.0f;
    openresn(unit, c.tool, n, r);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(r, 1.25f);
    services::close_unit(unit);
  }
}

TEST_F(ResultFile, ValueThatDoesNotFitItsFieldStopsInsteadOfAsterisks) {
  // A tool path with a field of asterisks, or "NaN", is no path the machine
  // can follow; the run stops with a message naming the file.
  const std::string name = path("t.res");
  const float nan = std::nanf("");
  // The decimals named in the message follow from the point: z = -1234567 is far negative and
  // gives F10.2, while a NaN fails every comparison in point_decimals and gives F10.3.
  const struct {
    std::function<void()> write;
    std::string message;
  } cases[] = {
      {[] { ecores(unit, 1e30f, 0.0f, 0.0f, move_kind::cut); }, "value 1.0E+30 does not fit its field F10.3"},
      {[] { ecores(unit, 0.0f, 1234567.0f, 0.0f, move_kind::cut); }, "value 1234567.0 does not fit its field F10.3"},
      {[] { ecores(unit, 0.0f, 0.0f, -1234567.0f, move_kind::cut); },
       "value -1234567.0 does not fit its field F10.2"},
      {[=] { ecores(unit, 0.0f, 0.0f, nan, move_kind::cut); }, "value nan does not fit its field F10.3"},
      {[] { ecores(unit, 0.0f, 0.0f, 0.0f, 1234567); }, "value 1234567 does not fit its field I6"},
      {[&] { crfres(unit, name, 1, 1e9f); }, "value 1.0E+09 does not fit its field F10.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    crfres(unit, name, 1, 1.0f);
    const std::string console = stop_bytes(c.write);
    EXPECT_EQ(console, "Result file " + name + " : " + c.message + "\nStop - Program terminated.\n");
    // The stop leaves unit 7 open, so the units are reset before the file is read and the next
    // case creates it again.
    services::reset_units();
    EXPECT_EQ(text_of(name).find('*'), std::string::npos);
  }
  // The largest values that fit are written.
  crfres(unit, name, 1, 9999999.0f);
  // z = 99999 selects two decimals for the line. 999999.94f is the float 999999.9375, the last one
  // below a million, and the header's 9999999.00 fills its ten places completely.
  ecores(unit, 999999.94f, -99999.99f, 99999.0f, move_kind::cut);
  services::close_unit(unit);
  EXPECT_EQ(text_of(name), "9999999.00         1\r\n 999999.94 -99999.99  99999.00 -1003\r\n");
}

// No file is opened on unit 7 here. The values pass the field checks, so the stop comes from the
// write itself, and its message names the unit and not a file.
TEST_F(ResultFile, FailedPointWriteIsFatal) {
  EXPECT_EQ(stop_bytes([] { ecores(unit, 1.0f, 2.0f, 3.0f, move_kind::cut); }),
            "Fatal error in ecores : \nError writing to file on unit 7\nProgram terminated.\n"
            "Stop - Program terminated.\n");
}

// opensq stops the run itself, so crfres does not reach its header check or its own message. The
// expected text has the name cut to 64 characters and shows mode 2 although crfres passes -2.
TEST_F(ResultFile, FailedCreationIsTheFatalMessageOfTheOpen) {
  const std::string name = path("no/such/dir/t.res");
  EXPECT_EQ(stop_bytes([&] { crfres(unit, name, 1, 1.0f); }),
            "Fatal error in opensq : \nFichier " + name.substr(0, 64) +
                " iomode= 2, err= 1\nProgram terminated.\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace facets
