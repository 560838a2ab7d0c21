/*
 * Checks the reading and writing of parameter files on real files in a temporary directory. The
 * fixture writes raw lines, so the readers meet exact bytes: line ends, bad numbers, overlong
 * lines or no bytes at all. Its guard sets the program's form, the scale and gap of the unit
 * conversion and the label texts, which the tested calls do not take as arguments, so a test sets
 * them before it reads or writes. The writer tests compare the file's text, or read it back and
 * allow for the parameter that writing itself changes.
 */
#include "geometry/parameter_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/parameter_test_support.h"
#include "services/status.h"

namespace geometry {
namespace {

using testing_support::ParameterGuard;

// Parameter texts compare at their full width of 80, so expected texts are padded with blanks. A
// start of up to 80 characters keeps that width.
std::string blank_text(std::string_view start = {}) {
  std::string text(80, ' ');
  text.replace(0, start.size(), start);
  return text;
}

// A work zone whose temporary directory holds the job's files.
class ParameterFile : public ::testing::Test {
 protected:
  std::string job_file() const { return guard_.temporary_path("outil.par"); }

  // Writes the lines, each ended by CR LF, the last one as end says.
  void write_job_file(const std::vector<std::string>& lines, std::string_view end = "\r\n") const {
    std::ofstream out(job_file(), std::ios::binary);
    // With no lines the loop writes nothing, so the file is empty whatever end is.
    for (std::size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() ? "\r\n" : end);
  }

  // n lines, line i holding the value i in the numeric form.
  static std::vector<std::string> numbered_lines(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
      const std::string value = std::to_string(i) + ".0";
      // Right-aligned to 14 characters, the width of the number field: 7 gives eleven blanks and
      // "7.0".
      lines.push_back(std::string(14 - value.size(), ' ') + value + "   : " + std::to_string(i) + " label");
    }
    return lines;
  }

  std::string read_back(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  ParameterGuard guard_;
};

TEST_F(ParameterFile, TenthLineTakesTheGapThenTheScale) {
  guard_.set_units(2.0f, 0.2f);
  std::vector<std::string> lines(10, "       1.00000   :   1 whatever");
  lines[9] = "      12.50000   : 77 any label: 3.0";
  write_job_file(lines);
  const JobParameters job = read_job_parameters();
  EXPECT_EQ(job.value(10), static_cast<float>(static_cast<float>(12.5f + 0.2f) * 2.0f));
  EXPECT_FLOAT_EQ(job.value(10), 25.4f);
  EXPECT_EQ(job.value(1), 1.0f);
  EXPECT_EQ(job.value(3), 2.0f);  // a length
  EXPECT_EQ(job.value(8), 1.0f);  // a plain number
}

TEST_F(ParameterFile, TextPositionsTakeWhatFollowsTheFirstColon) {
  const struct {
    int index;
    std::string line;
    std::string text;
  } cases[] = {
      {61, " 61 :abc", blank_text("abc")},
      {62, " 62 : abc", blank_text(" abc")},
      {63, " 63 :", blank_text()},
      {64, "       0.00000   :  64", blank_text()},
      {65, " 65 :a:b", blank_text("a:b")},
      {66, "no colon here", blank_text("no colon here")},
      {131, "       0.00000   : 131", blank_text(" 131")},
      {132, "132 :" + std::string(99, 'x'), blank_text(std::string(80, 'x'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The filler "1" reads as a number and as a text, so the lines before the tested one do not
    // end the reading early.
    std::vector<std::string> lines(static_cast<std::size_t>(c.index), "1");
    lines.back() = c.line;
    write_job_file(lines);
    JobParameters job;
    getjobpar(job);
    EXPECT_EQ(job.text(c.index), c.text);
    EXPECT_EQ(job.value(1), 1.0f);
  }
}

TEST_F(ParameterFile, ABadLineEndsTheReadingWithParameterOneZero) {
  const std::string bad_lines[] = {
      "abcdefghijklmn   :   5",     // letters in the number field
      "   1.5E   :   5",            // an exponent without digits
      std::string(2000, '7'),       // longer than a text stream line
  };
  for (const auto& bad : bad_lines) {
    SCOPED_TRACE(bad.substr(0, 20));
    auto lines = numbered_lines(20);
    lines[4] = bad;
    write_job_file(lines);
    JobParameters job;
    // The -1 tells cleared parameters from untouched ones: those from the bad line on must read 0.
    for (float& value : job.rdata) value = -1.0f;
    getjobpar(job);
    EXPECT_EQ(job.value(1), 0.0f);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(job.value(i), static_cast<float>(i));
    for (int i = 5; i <= job.count(); ++i) EXPECT_EQ(job.value(i), 0.0f) << i;
  }
}

// Parameter 3 shows the conversion, 1.5 x 2 = 3, and parameter 10 gives (1 + 0.2) x 2 = 2.4.
// Parameter 1 loses its 5, since 0 there marks the failed open.
TEST_F(ParameterFile, AMissingFileKeepsTheCallersValuesAndStillConvertsThem) {
  guard_.set_units(2.0f, 0.2f);
  JobParameters job;
  job.value(1) = 5.0f;
  job.value(3) = 1.5f;
  job.value(10) = 1.0f;
  job.text(61) = blank_text("kept");
  getjobpar(job);
  EXPECT_EQ(job.value(1), 0.0f);
  EXPECT_EQ(job.value(3), 3.0f);
  EXPECT_EQ(job.value(10), static_cast<float>(static_cast<float>(1.0f + 0.2f) * 2.0f));
  EXPECT_EQ(job.text(61), blank_text("kept"));
}

// A program's parameters start as zeros and blanks, so after a missing file
// only parameter 10 holds anything: the gap times the scale.
TEST_F(ParameterFile, AMissingFileGivesZerosAndTheScaledGap) {
  guard_.set_units(2.0f, 0.2f);
  const JobParameters job = read_job_parameters();
  for (int i = 1; i <= job.count(); ++i) {
    EXPECT_EQ(job.value(i), i == 10 ? 0.4f : 0.0f) << i;
    EXPECT_EQ(job.text(i), blank_text()) << i;
  }
}

// The first case has 40 lines more than its form reads, the second 40 fewer than its form holds;
// numbers without a line must then be 0 rather than the -1 set beforehand, and texts blank.
TEST_F(ParameterFile, CountOfTheProgramDecidesHowManyLinesAreRead) {
  const struct {
    const services::JobParameterForm& form;
    int lines;
    int count;
  } cases[] = {{services::job_parameters_levelpath, 140, 100},
               {services::job_parameters_current, 100, 140},
               {services::job_parameters_current, 140, 140}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    guard_.use(c.form);
    auto lines = numbered_lines(c.lines);
    for (int i : {61, 81, 131})
      if (i <= c.lines) lines[static_cast<std::size_t>(i - 1)] = std::to_string(i) + " :text";
    write_job_file(lines);
    JobParameters job;
    for (float& value : job.rdata) value = -1.0f;
    getjobpar(job);
    ASSERT_EQ(job.count(), c.count);
    EXPECT_EQ(job.value(100), 100.0f);
    EXPECT_EQ(job.text(81), blank_text("text"));
    if (c.count == 140) {
      EXPECT_EQ(job.value(130), c.lines >= 130 ? 130.0f : 0.0f);
      EXPECT_EQ(job.text(131), c.lines >= 131 ? blank_text("text") : blank_text());
    }
  }
}

TEST_F(ParameterFile, LastLineWithoutLineEndIsAnOrdinaryLine) {
  for (const std::string_view end : {"", "\n", "\r\n"}) {
    write_job_file(numbered_lines(3), end);
    JobParameters job;
    getjobpar(job);
    EXPECT_EQ(job.value(3), 3.0f);
    EXPECT_EQ(job.value(4), 0.0f);
  }
}

TEST_F(ParameterFile, EmptyFileReadsAsZeros) {
  write_job_file({}, "");
  JobParameters job;
  // Unlike a missing file, an empty one opens, so the reading clears the set and both nines must
  // go.
  job.value(1) = 9.0f;
  job.value(2) = 9.0f;
  getjobpar(job);
  EXPECT_EQ(job.value(1), 0.0f);
  EXPECT_EQ(job.value(2), 0.0f);
}

// What kept the job's file from being read whole is told by name; a file
// shorter than the program's count is whole.
TEST_F(ParameterFile, ReadersTellWhatKeptTheJobFileFromBeingReadWhole) {
  auto bad_line = numbered_lines(20);
  bad_line[6] = "abcdefghijklmn   :   7";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string fault;
  } cases[] = {
      {"whole", [&] { write_job_file(numbered_lines(140)); }, ""},
      {"short", [&] { write_job_file(numbered_lines(3)); }, ""},
      {"missing", [] {}, "job parameter file outil.par is missing"},
      {"empty", [&] { write_job_file({}, ""); }, "job parameter file outil.par is empty"},
      {"directory", [&] { std::filesystem::create_directory(job_file()); },
       "job parameter file outil.par cannot be read"},
      {"bad number", [&] { write_job_file(bad_line); }, "job parameter file outil.par: line 7 cannot be read"},
      {"line too long", [&] { write_job_file({"       1.00000   :   1", std::string(2000, '7')}); },
       "job parameter file outil.par: line 2 cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left a file or a directory here; the missing case needs neither.
    std::filesystem::remove_all(job_file());
    c.make();
    // Shows that the reader assigns the fault itself, also when the result is empty.
    std::string fault = "not told";
    const JobParameters job = read_job_parameters(fault);
    EXPECT_EQ(fault, c.fault);
    if (c.fault.empty()) {
      EXPECT_EQ(job.value(3), 3.0f);
    }
  }
}

// A tool has a size: a corner radius above 0, or none (a flat end) with an
// outer radius above 0. A negative corner radius is no tool at all.
TEST_F(ParameterFile, ToolRadiusMustBeAboveZero) {
  // NaN is neither above 0 nor equal to it, so it is refused as a corner radius even with an outer
  // radius of 5, and as the outer radius of a flat end.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float radius, outer;
    bool refused;
  } cases[] = {
      {0.0f, 0.0f, true},   {-1.0f, 0.0f, true}, {nan, 0.0f, true},     {-1.0f, 5.0f, true},
      {0.0f, -1.0f, true},  {0.0f, nan, true},   {nan, 5.0f, true},     {0.01f, 0.0f, false},
      {0.0f, 5.0f, false},  {2.0f, 5.0f, false},
  };
  for (const auto& c : cases) {
    JobParameters job;
    job.value(3) = c.radius;
    job.value(4) = c.outer;
    EXPECT_EQ(tool_radius_fault(job), c.refused ? "tool radius <= 0 : job parameter 3" : "")
        << c.radius << ", " << c.outer;
  }
}

TEST_F(ParameterFile, WrittenLinesShowValueIndexAndLabel) {
  // The third number is a label's length: 13 cuts the second label before its blanks. The first
  // has 25 characters, yet its line shows 15.
  guard_.set_labels({{197, "Tool diameter . . . . . .", 25},     // parameter 1
                     {198, "Corner radius   (ignored)", 13},     // parameter 2
                     {203, "Depth of cut"}});                    // parameter 6: its trimmed length
  JobParameters job;
  job.value(1) = 10.0f;
  job.value(2) = -0.125f;
  // With five decimals this needs 17 characters, more than the 14 of the field, so the line shows
  // asterisks.
  job.value(3) = 1.0e10f;
  // Writing replaces this 7 by the form's revision, 3 here, in the set as well as in the file.
  job.value(44) = 7.0f;
  job.text(61) = blank_text("abc  def");
  ASSERT_EQ(writeparfile(guard_.temporary_path("tool.par"), job), services::status::ok);
  EXPECT_EQ(job.value(44), 3.0f);

  std::istringstream file(read_back(guard_.temporary_path("tool.par")));
  std::vector<std::string> lines;
  // Splitting at LF leaves the CR at the end of each line, hence the \r in the expected texts.
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 140u);
  EXPECT_EQ(lines[0], "      10.00000   :   1 Tool diameter .\r");
  EXPECT_EQ(lines[1], "      -0.12500   :   2 Corner radius\r");
  EXPECT_EQ(lines[2], "**************   :   3\r");  // label line 70 is blank
  EXPECT_EQ(lines[5], "       0.00000   :   6 Depth of cut\r");
  EXPECT_EQ(lines[43], "       3.00000   :  44\r");
  EXPECT_EQ(lines[60], " 61 :abc  def\r");
  EXPECT_EQ(lines[61], " 62 :\r");
  EXPECT_EQ(lines[79], "       0.00000   :  80\r");
  EXPECT_EQ(lines[139], "140 :\r");
}

TEST_F(ParameterFile, WritingThenReadingGivesTheSameParameters) {
  const struct {
    const services::JobParameterForm& form;
    float scale, gap, revision;
  } cases[] = {{services::job_parameters_current, 1.0f, 0.0f, 3.0f},
               {services::job_parameters_levelslice, 2.0f, 0.2f, 3.0f},
               {services::job_parameters_levelchain, 0.5f, 1.0f, 2.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    guard_.use(c.form);
    guard_.set_units(c.scale, c.gap);
    JobParameters job;
    for (int i = 1; i <= job.count(); ++i) {
      // Odd text positions hold a text and even ones are blank, while the numbers rise by 0.5 per
      // position from -19.5 at parameter 1, so both signs go through the file.
      if (parameter_kind(i) == ParameterKind::text) job.text(i) = blank_text(i % 2 ? " text " + std::to_string(i) : "");
      else job.value(i) = 0.5f * static_cast<float>(i) - 20.0f;
    }
    const JobParameters caller = job;
    ASSERT_EQ(putjobpar(job), services::status::ok);
    EXPECT_EQ(job.rdata, caller.rdata);
    EXPECT_EQ(job.tdata, caller.tdata);

    JobParameters read;
    getjobpar(read);
    JobParameters expected = caller;
    // Parameter 44 is the one that does not come back as given: writing puts the form's revision
    // there.
    expected.value(44) = c.revision;
    for (int i = 1; i <= job.count(); ++i) {
      EXPECT_FLOAT_EQ(read.value(i), expected.value(i)) << i;
      EXPECT_EQ(read.text(i), expected.text(i)) << i;
    }
    // puttoolpar converts the caller's own array.
    ASSERT_EQ(puttoolpar(0, job), services::status::ok);
    // Parameter 3 starts as -18.5; with scale 2 it becomes -9.25 in the caller's set.
    EXPECT_EQ(job.value(3), static_cast<float>(double{caller.value(3)} / c.scale));
    EXPECT_EQ(job.value(44), c.revision);
  }
}

TEST_F(ParameterFile, WritersReportAFailedOpenOrWrite) {
  JobParameters job;
  job.value(1) = 4.0f;
  EXPECT_EQ(writeparfile(guard_.temporary_path("no/such/dir/tool.par"), job), services::status::create_failed);
  EXPECT_EQ(job.value(1), 0.0f);

  job.value(1) = 4.0f;
  // On Linux /dev/full opens but refuses the data as if the disk were full; this failure leaves
  // parameter 1 alone, unlike the failed open above.
  EXPECT_LT(writeparfile("/dev/full", job), 0);
  EXPECT_EQ(job.value(1), 4.0f);
}

}  // namespace
}  // namespace geometry
