/*
 * Checks the run frame from outside and from inside. The RunFrame tests start the probe program as
 * a child process and compare its exit status, its console bytes and the marker, journal and log
 * files it leaves. The remaining tests call the functions in this process, where a stop arrives as
 * a RunStop exception; those that go through run_program must reset the shared ident and started
 * flag around each test.
 */
#include "services/run_frame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "services/io_test_support.h"
#include <stdexcept>

#include "services/file_units.h"
#include "services/library_profile.h"
#include "services/program_stop.h"
#include "services/run_program.h"

namespace services {
namespace {

using testing::ConsoleCapture;
using testing::IoTest;

// With its tab and 43 characters it is shorter than the 80 of the ident, so padding and trimming
// both show in the expected texts.
const std::string ident = "levelpath.cpp\t4.2 12/03/2019 OLBRIX VERSION";
const std::string stop_line = "Stop - Program terminated.\n";

// The status stays -1 for a child that did not exit by itself, for example one killed by a signal,
// so it matches no expected status.
struct Outcome {
  int status = -1;
  std::string console;
};

// Runs the probe as a process with TSLTMPDIR at tmp, standard input at
// /dev/null and standard output into a file.
class RunFrame : public IoTest {
 protected:
  Outcome run(const std::vector<std::string>& args, const std::string& tmp) {
    // The variable is set in the child, so the environment of the test process does not change.
    return spawn(args, [&] { ::setenv("TSLTMPDIR", tmp.c_str(), 1); });
  }
  Outcome run(const std::vector<std::string>& args) { return run(args, tmp()); }

  // The probe as a process; set_environment runs in the child before it starts.
  Outcome spawn(const std::vector<std::string>& args, const std::function<void()>& set_environment) {
    // ZL_BINARY_DIR must be set to the directory that has services/run_frame_probe under it.
    const std::string probe = std::string(std::getenv("ZL_BINARY_DIR")) + "/services/run_frame_probe";
    // Truncated by the child and deleted after reading, so the text belongs to this one run.
    const std::string out = path("console.out");
    const pid_t child = ::fork();
    if (child == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, 0);
      ::dup2(to, 1);
      // Runs after the redirection and before execv, so what it sets up, such as limits, ignored
      // signals or a redirected standard error, carries over into the probe.
      set_environment();
      // execv takes a null-terminated array of non-const pointers but does not write to the
      // strings. It returns only on failure; _exit then ends the child with 127 without running
      // any of the test program's own cleanup.
      std::vector<char*> argv{const_cast<char*>(probe.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(probe.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after waitpid, when the child has written everything.
    result.console = text_of(out);
    ::unlink(out.c_str());
    return result;
  }

  // The three paths are what "$TMP" and the names below it come to when TSLTMPDIR is this
  // directory.
  std::string tmp() const { return path("tmp"); }
  std::string marker() const { return path("tmp/erreur.tmp"); }
  std::string log() const { return path("tmp/tslerror.prg"); }
  void SetUp() override {
    IoTest::SetUp();
    // The marker is opened inside this directory, so it has to exist before the probe starts.
    std::filesystem::create_directories(tmp());
  }
};

TEST_F(RunFrame, NormalEndRemovesTheMarkerAndTheJournal) {
  // Put there beforehand, so that its absence afterwards shows a deletion.
  put_file(path("tmp/journal"), "left by the application");
  const Outcome r = run({ident, "end"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console, "work done\n");
  EXPECT_FALSE(inquire_exists(marker()));
  EXPECT_FALSE(inquire_exists(path("tmp/journal")));
  // A run without a report does not open the log, so no empty file appears either.
  EXPECT_FALSE(inquire_exists(log()));
}

// The run is a success only once its files are on disk: a unit left open
// for the end that cannot be written whole (a file size limit of 40 KB
// here) is the run-time error, and the run marker stays.
TEST_F(RunFrame, AUnitLeftOpenThatCannotBeWrittenAtTheEndFailsTheRun) {
  const std::string file = path("tmp/left.txt");
  const Outcome r = spawn({ident, "left_open", file}, [&] {
    ::setenv("TSLTMPDIR", tmp().c_str(), 1);
    ::signal(SIGXFSZ, SIG_IGN);
    // The probe writes 102000 bytes, well past 40960. With SIGXFSZ ignored, the write fails with
    // an error instead of the signal killing the process, so the program can report it.
    const rlimit limit{40960, 40960};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(r.status, 2) << r.console;
  EXPECT_NE(r.console.find(file), std::string::npos) << r.console;
  EXPECT_TRUE(inquire_exists(marker()));

  ::unlink(marker().c_str());  // as the application does before it runs the program again
  const Outcome whole = run({ident, "left_open", file});
  EXPECT_EQ(whole.status, 0) << whole.console;
  // A line is 102 bytes: the blank of list output, 99 letters, and "\r\n".
  EXPECT_EQ(std::filesystem::file_size(file), 1000u * 102);
  EXPECT_FALSE(inquire_exists(marker()));
}

// Without a temporary directory ("$TMP" does not expand: TSLTMP unset or
// empty, and TSLNULL empty) the run frame refuses to start: nothing of the
// run goes to a directory made of the expansion's remains.
TEST_F(RunFrame, ARunWithoutATemporaryDirectoryIsRefused) {
  const std::string home = path("home"), zone = path("zone");
  std::filesystem::create_directories(home + "/config");
  std::filesystem::create_directories(zone);
  put_file(home + "/config/environ.cfg", "[var]\r\nTSLLANG = en\r\n[path]\r\nENV = $TSLHOME/config\r\n");
  put_file(zone + "/workzone.num", "0000001f\n");
  // The variable missing and the variable present but empty must end alike.
  for (const bool empty_tmp : {false, true}) {
    SCOPED_TRACE(empty_tmp ? "TSLTMP empty" : "TSLTMP unset");
    const Outcome r = spawn({ident, "end"}, [&] {
      ::clearenv();
      ::setenv("TSLHOME", home.c_str(), 1);
      ::setenv("TSLZONE", zone.c_str(), 1);
      ::setenv("TSLNULL", "", 1);
      if (empty_tmp) ::setenv("TSLTMP", "", 1);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, " The temporary directory is not defined (TSLTMP)\n" + stop_line);
    // This is where "$TMP/erreur.tmp" would land if "$TMP" became nothing; the next line looks for
    // a zone directory made at the root in the same way.
    EXPECT_FALSE(inquire_exists("/erreur.tmp"));
    EXPECT_FALSE(inquire_exists("/0000001f"));
  }
  // An empty TSLZONE is no zone: no number is taken from a "/workzone.num".
  const std::string errors = path("stderr.txt");
  // spawn redirects only standard input and output, so the environment function sends standard
  // error to a file of its own.
  const Outcome r = spawn({ident, "end"}, [&] {
    ::clearenv();
    ::setenv("TSLHOME", home.c_str(), 1);
    ::setenv("TSLZONE", "", 1);
    ::setenv("TSLTMP", path("tmps").c_str(), 1);
    ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
  });
  // Not the program stop of the cases above: the message is on standard error and the status
  // differs.
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(text_of(errors).find("TSLZONE is not defined"), std::string::npos) << text_of(errors);
}

// A run in a work zone of its own, with only the variables the chain
// reads: the temporary directory comes from the zone's number, handed out
// by the counter on the first run and kept by the later ones.
TEST_F(RunFrame, RunsInAWorkZoneWithOnlyItsVariables) {
  const std::string home = path("home"), zone = path("zone"), conf = path("conf");
  std::filesystem::create_directories(home + "/config");
  std::filesystem::create_directories(zone);
  std::filesystem::create_directories(conf);
  put_file(home + "/config/environ.cfg", "[var]\r\nTSLTMP = " + path("tmps") + "\r\n[path]\r\nENV = $TSLHOME/config\r\n");
  // The counter starts at hexadecimal 1f and the zone has no number file yet, so the first run
  // must draw the next number.
  put_file(conf + "/workzone.num", "0000001f\n");
  const auto in_zone = [&](const std::vector<std::string>& args) {
    return spawn(args, [&] {
      ::clearenv();
      ::setenv("TSLHOME", home.c_str(), 1);
      ::setenv("TSLZONE", zone.c_str(), 1);
      ::setenv("TSLCONF", conf.c_str(), 1);
    });
  };
  // 1f plus 1 is 20 in hexadecimal, written with eight digits.
  const std::string tmp = path("tmps/00000020");

  const Outcome ended = in_zone({ident, "end"});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.console, "work done\n");
  // The number is stored in the zone as well as in the counter, which is how the later runs find
  // it again.
  EXPECT_EQ(text_of(zone + "/workzone.num"), "00000020\n");
  EXPECT_EQ(text_of(conf + "/workzone.num"), "00000020\n");
  EXPECT_TRUE(std::filesystem::is_directory(tmp));
  EXPECT_FALSE(inquire_exists(tmp + "/erreur.tmp"));

  const Outcome failed = in_zone({ident, "trterr"});
  EXPECT_EQ(failed.status, stop_status);
  // The console takes the leading blank of a formatted line as carriage control, so "Error number"
  // starts the line here; the log keeps that blank.
  EXPECT_NE(failed.console.find("\nError number   17 : Zone file missing\nin program : " + ident + "\n" + stop_line),
            std::string::npos)
      << failed.console;
  EXPECT_EQ(text_of(tmp + "/erreur.tmp"), " " + ident + "\r\n");
  EXPECT_NE(text_of(tmp + "/tslerror.prg").find("\r\n Error number   17 : Zone file missing\r\n in program : " + ident +
                                                "\r\n"),
            std::string::npos);

  // Another ident, so that the program named in the refusal can only come from the marker.
  const Outcome refused = in_zone({"next.cpp", "end"});
  EXPECT_EQ(refused.status, stop_status);
  // Two blanks follow the dash: one from the literal " - ", one that begins the marker's line.
  EXPECT_EQ(refused.console,
            " A previous error has been detected. Previous program was:\n -  " + ident + "\n" + stop_line);
  EXPECT_EQ(text_of(tmp + "/erreur.tmp"), " " + ident + "\r\n");
  // Three runs have drawn one number between them.
  EXPECT_EQ(text_of(conf + "/workzone.num"), "00000020\n");

  // Without a zone the library's fatal handler ends the run: status 255,
  // no marker anywhere.
  std::filesystem::remove(tmp + "/erreur.tmp");
  // The marker was removed just before, so finding none afterwards shows that this run wrote none.
  const Outcome no_zone = spawn({ident, "end"}, [&] {
    ::clearenv();
    ::setenv("TSLHOME", home.c_str(), 1);
  });
  EXPECT_EQ(no_zone.status, 255);
  EXPECT_FALSE(inquire_exists(tmp + "/erreur.tmp"));
}

TEST_F(RunFrame, StaleMarkerRefusesTheStart) {
  const struct {
    const char* name;
    std::string marker;
    std::string shown;  // the program named on the console
  } cases[] = {
      {"as a run leaves it", " " + ident + "\r\n", " " + ident},
      {"empty marker", "", "<unknown>"},
      {"blank first line", "    \r\nnext\r\n", "<unknown>"},
      {"no line end", "other.cpp", "other.cpp"},
      {"line longer than the buffer", std::string(160, 'p') + "\n", std::string(150, 'p')},
  };
  // Only the first line of the marker counts, so "next" in the third case is not shown, and of 160
  // letters the buffer takes 150.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put_file(marker(), c.marker);
    const Outcome r = run({"second.cpp", "end"});
    EXPECT_EQ(r.status, stop_status);
    EXPECT_EQ(r.console, " A previous error has been detected. Previous program was:\n - " + c.shown + "\n" + stop_line);
    // A refusal leaves the marker untouched, so the following start is refused as well.
    EXPECT_EQ(text_of(marker()), c.marker);
  }
}

TEST_F(RunFrame, MarkerThatCannotBeMadeStopsTheStart) {
  // No marker is found in a directory that does not exist, so the start gets as far as making its
  // own, and that open fails.
  const Outcome r = run({ident, "end"}, path("no/such/dir"));
  EXPECT_EQ(r.status, stop_status);
  std::string padded_ident = ident;
  // This message prints the ident at its full 80 characters, unlike the reports, which trim it.
  padded_ident.resize(program_ident_length, ' ');
  EXPECT_EQ(r.console, padded_ident + "\nCannot open erreur.tmp\n" + stop_line);
}

// The console and log bytes of a numbered error report. The console's date
// line must equal the log's: carriage control takes no digit of the day.
TEST_F(RunFrame, NumberedErrorReportAppendsToTheLogAndKeepsTheMarker) {
  put_file(log(), "earlier report");  // its last line has no line end
  const Outcome r = run({ident, "trterr"});
  EXPECT_EQ(r.status, stop_status);
  EXPECT_EQ(text_of(marker()), " " + ident + "\r\n");

  // The group of 21 characters is the date line: 10 for the date, 3 for " - " and 8 for the time.
  const std::regex console_form(
      " \\*\\*\\* The following error\\(s\\) occurred \\*\\*\\*\n(.{21})\n"
      "Error number   17 : Zone file missing\nin program : " + ident + "\n" + stop_line);
  std::smatch console;
  ASSERT_TRUE(std::regex_match(r.console, console, console_form)) << r.console;
  const std::string date = console[1];
  // Day, month and the parts of the time may begin with a blank, because I2 does not fill with
  // zeros.
  EXPECT_TRUE(std::regex_match(date, std::regex("[ 1-3][0-9]/[ 1][0-9]/[0-9]{4} - [ 12][0-9]:[ 0-5][0-9]:[ 0-6][0-9]")))
      << date;
  // The unfinished last line is ended before the report is added, so the two do not run together.
  EXPECT_EQ(text_of(log()), "earlier report\r\n" + date + "\r\n Error number   17 : Zone file missing\r\n in program : " +
                                ident + "\r\n");
}

TEST_F(RunFrame, ErrorLogThatCannotBeOpened) {
  // A directory of the log's name makes the open fail whatever the rights of the user who runs the
  // tests.
  std::filesystem::create_directories(log());
  const Outcome r = run({ident, "trterr"});
  EXPECT_EQ(r.status, stop_status);
  // The two numbers are the error code 1 and the unit 3. The message comes after the whole console
  // report, and the stop still follows.
  EXPECT_NE(r.console.find("\nin program : " + ident + "\n Error opening tslerror.prg.  1 3\n" + stop_line),
            std::string::npos)
      << r.console;
  EXPECT_TRUE(inquire_exists(marker()));
}

TEST_F(RunFrame, SecondStartInTheSameRunDoesNothing) {
  // Were the marker tested again, the run would refuse itself.
  const Outcome r = run({ident, "trterr_twice", "again"});
  EXPECT_EQ(r.status, stop_status);
  EXPECT_EQ(r.console.find("previous error"), std::string::npos);
  // The number is right-justified in four columns, so 3 has three blanks before it besides the one
  // of the text.
  EXPECT_NE(r.console.find("Error number    3 : again\n"), std::string::npos);
}

TEST_F(RunFrame, FatalMessageStopsAndKeepsTheMarker) {
  const struct {
    const char* action;
    std::string console;
  } cases[] = {
      {"fatal", "Fatal error in ecores : \nError writing to file on unit 12\nProgram terminated.\n" + stop_line},
      {"fatal_blank", "Values -5 and ********* then %\nProgram terminated.\n" + stop_line},
  };
  // In the second case the blank routine drops the first line, -5 takes two columns, 1234567890
  // needs ten and becomes nine asterisks, and the third "%" has no value left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ::unlink(marker().c_str());
    const Outcome r = run({ident, c.action});
    EXPECT_EQ(r.status, stop_status);
    EXPECT_EQ(r.console, c.console);
    EXPECT_EQ(text_of(marker()), " " + ident + "\r\n");
    // A fatal message reaches the console alone, unlike the numbered report.
    EXPECT_FALSE(inquire_exists(log()));
  }
}

TEST_F(RunFrame, MessageGoesToConsoleAndLog) {
  const Outcome r = run({ident, "trtmsg", "50% done"});
  EXPECT_EQ(r.status, stop_status);
  // The "%" passes through unchanged, since trtmsg fills in no values.
  EXPECT_EQ(r.console, "Warning: 50% done\n" + stop_line);
  // List output puts a blank before the line in the file; the console shows the line without it.
  EXPECT_EQ(text_of(log()), " Warning: 50% done\r\n");
  EXPECT_TRUE(inquire_exists(marker()));
}

TEST_F(RunFrame, NegativeModeOpenFailureNamesTheFile) {
  const Outcome r = run({ident, "opensq_fatal", "$TMP/none"});
  EXPECT_EQ(r.status, stop_status);
  // The path is cut to 64 characters in the message, and the mode given as -1 appears as 1.
  EXPECT_EQ(r.console, "Fatal error in opensq : \nFichier " + (tmp() + "/none").substr(0, 64) +
                           " iomode= 1, err= 3\nProgram terminated.\n" + stop_line);
}

TEST_F(RunFrame, TrtnameReplacesTheIdentAndForcesTheStart) {
  const struct {
    const char* ident;
    const char* name;
    const char* marker;
  } cases[] = {
      {"levelpath.cpp 1.0", "abc", " abc\r\n"},
      {"ab", "levelpath", " le\r\n"},
      {"", "levelpath", " \r\n"},
  };
  // The old ident's length limits the name: 17 characters hold all of "abc", 2 hold "le", and none
  // leaves just the blank of list output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    put_file(marker(), " stale.cpp\r\n");  // flag 1 replaces an old marker
    const Outcome r = run({c.ident, "trtname", c.name});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, "");
    // The probe calls trtname outside run_program, so no normal end follows and the marker is
    // still there to read.
    EXPECT_EQ(text_of(marker()), c.marker);
  }
}

TEST(FillValues, EachPercentTakesTheNextValue) {
  // With the opening parenthesis the "%" stands at index 196 of the 200 characters: 1 fits there,
  // but the six digits of 123456 would end at 202, so that message stays unfilled.
  const std::string long_text(195, 'x');
  const struct {
    std::string message;
    std::vector<int> values;
    std::string filled;
  } cases[] = {
      {"Error writing to file on unit %", {12}, "Error writing to file on unit 12"},
      {"no percent", {1, 2}, "no percent"},
      {"neg %!", {-5}, "neg -5!"},
      {"a % b % c %", {1, 22}, "a 1 b 22 c %"},
      {"%%", {1, 2}, "12"},
      {"%", {}, "%"},
      {"big %", {2147483647}, "big *********"},
      {"nine %", {-99999999}, "nine -99999999"},
      {"trailing  ", {}, "trailing  "},
      {"", {}, ""},
      {long_text + "%", {123456}, long_text + "%"},  // no room for the value
      {long_text + "%", {1}, long_text + "1"},
  };
  // Nine characters are the limit: -99999999 just fits, while 2147483647 needs ten and gives
  // asterisks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(fill_values(c.message, c.values), c.filled);
  }
}

TEST(FillValues, LongMessageIsCut) {
  const std::string message(250, 'm');
  // The buffer of 200 holds the opening parenthesis and 199 letters; taking off the first and last
  // character leaves 198.
  EXPECT_EQ(fill_values(message, {}), std::string(198, 'm'));
}

// The stops in this process: the console bytes up to the stop.
template <class Body>
std::string stopped(Body body) {
  // Must be in place before the body runs, since the text is written before the stop is thrown.
  ConsoleCapture console;
  try {
    body();
    // Reached only when the body returns, which here means that the expected stop did not come.
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status, stop_status);
  }
  return console.bytes();
}

TEST(Fatal, SingleValueAndTableCheck) {
  EXPECT_EQ(stopped([] { fatal1("rd", "Bad count %", 7); }), "Fatal error in rd : \nBad count 7\nProgram terminated.\n" + stop_line);
  // The "%" in the table name must survive: the values 101 and 100 belong to the two in the fixed
  // text.
  EXPECT_EQ(stopped([] { tabchk("addpt", "pts%1", 100, 101); }),
            "Fatal error in addpt : \nTable pts%1 overflow, index=101 > max=100\nProgram terminated.\n" + stop_line);
  // An index equal to the maximum is still inside the table, so there is no message and no stop.
  ConsoleCapture console;
  tabchk("addpt", "pts", 100, 100);
  EXPECT_EQ(console.bytes(), "");
}

TEST(Fatal, ConstantOfTheRunFrame) {
  int n = 0;
  fconst(n);
  EXPECT_EQ(n, 960);
}

}  // namespace
}  // namespace services

namespace services {
namespace {

// The wrapper in this process: profile and ident set, the stop's status
// returned, every unit closed.
class RunProgramHere : public testing::IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    ::setenv("TSLTMPDIR", dir().c_str(), 1);
    // The started flag outlives a test; left set, the next run_program would skip the start and
    // make no marker.
    reset_run_frame();
  }
  void TearDown() override {
    ::unsetenv("TSLTMPDIR");
    reset_run_frame();
    // The profile handed to run_program is process-wide too and would otherwise reach later tests.
    reset_library_profile();
    IoTest::TearDown();
  }
};

TEST_F(RunProgramHere, StopClosesTheUnitsAndGivesItsStatus) {
  testing::ConsoleCapture console;
  const LibraryProfile early{.tool_file_names = ToolFileNames::without_sub_number};
  bool ran = false;
  const int status = run_program("probe.cpp", early, [&] {
    ran = true;
    // The blank after the nine characters of the name shows that the ident is padded.
    EXPECT_EQ(program_ident().substr(0, 10), "probe.cpp ");
    EXPECT_EQ(library_profile().tool_file_names, ToolFileNames::without_sub_number);
    // The marker is there while the body runs, so the start comes before it.
    EXPECT_TRUE(inquire_exists(path("erreur.tmp")));
    open_unit({.unit = 12, .name = path("out.unf"), .form = Form::unformatted});
    // Thrown directly with a status of its own, to show that the wrapper passes on the status it
    // catches.
    throw RunStop{io_error_status};
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(status, io_error_status);
  // The body left the unit open, so the wrapper has closed it.
  EXPECT_FALSE(unit_is_open(12));
  EXPECT_TRUE(inquire_exists(path("erreur.tmp")));
}

TEST_F(RunProgramHere, UnforeseenFailureEndsAsAStopWithItsText) {
  testing::ConsoleCapture console;
  const int status = run_program("probe.cpp", {}, [&] {
    open_unit({.unit = 12, .name = path("out.unf"), .form = Form::unformatted});
    // An exception that is not a RunStop: its text goes to the console, followed by the usual stop
    // line.
    throw std::out_of_range("parameter index 141");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console.bytes(), "Program error: parameter index 141\n" + stop_line);
  EXPECT_FALSE(unit_is_open(12));
  // The failure counts as a stop, so the marker stays and the next start is refused.
  EXPECT_TRUE(inquire_exists(path("erreur.tmp")));
}

TEST_F(RunProgramHere, NormalEndGivesZero) {
  EXPECT_EQ(run_program("probe.cpp", {}, [] {}), 0);
  // The body does nothing, so it is the wrapper that runs the normal end and removes the marker.
  EXPECT_FALSE(inquire_exists(path("erreur.tmp")));
}

}  // namespace
}  // namespace services
