// Rough timings of the file units' hot paths: small unformatted records
// written and read in sequence, direct records read at random, formatted
// lines written and read back list-directed. Not a test: it prints times.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "services/file_units.h"

using namespace services;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  // The formatted sections run n / 10 rounds: the default gives 300000 lines there against 3000000
  // records in the others.
  const int n = argc > 2 ? std::stoi(argv[2]) : 3000000;
  // Collects the integers from the read loops and is printed at the end, so the values read are
  // used. The first loop alone adds up to 4499998500000 at the default n, beyond 32 bits.
  long long sum = 0;

  auto t = std::chrono::steady_clock::now();
  open_unit({.unit = 10, .name = dir + "/bench.unf", .form = Form::unformatted});
  for (int i = 0; i < n; ++i) write_unformatted(10, {static_cast<float>(i), 2.0f, 3.0f, std::int16_t{1}, i});
  // Closing comes before the clock is read, so the time covers it. The file stays on disk for the
  // read loop to reopen.
  close_unit(10);
  std::printf("unformatted write, 18-byte records: %.3f s\n", seconds_since(t));

  t = std::chrono::steady_clock::now();
  open_unit({.unit = 10, .name = dir + "/bench.unf", .form = Form::unformatted});
  for (int i = 0; i < n; ++i) {
    float x, y, z;
    std::int16_t k;
    std::int32_t m;
    read_unformatted(10, {x, y, z, k, m});
    sum += m;
  }
  close_unit(10, Keep::delete_file);
  std::printf("unformatted read: %.3f s\n", seconds_since(t));

  t = std::chrono::steady_clock::now();
  open_unit({.unit = 11, .name = dir + "/bench.dir", .form = Form::unformatted, .access = Access::direct,
             .record_length = 16});
  // Record numbers start at 1, and three floats and an int fill the 16 bytes exactly. Unit 11
  // stays open for the random reads.
  for (int i = 1; i <= n; ++i) write_direct(11, i, {static_cast<float>(i), 0.0f, 0.0f, i});
  std::printf("direct write, 16-byte records: %.3f s\n", seconds_since(t));

  t = std::chrono::steady_clock::now();
  std::mt19937 random(1);
  for (int i = 0; i < n; ++i) {
    float x, y, z;
    std::int32_t m;
    // The remainder is 0 to n - 1; adding 1 keeps the number within the records 1 to n just
    // written.
    read_direct(11, 1 + static_cast<int>(random() % static_cast<unsigned>(n)), {x, y, z, m});
    sum += m;
  }
  close_unit(11, Keep::delete_file);
  std::printf("direct read at random: %.3f s\n", seconds_since(t));

  t = std::chrono::steady_clock::now();
  open_unit({.unit = 12, .name = dir + "/bench.txt"});
  for (int i = 0; i < n / 10; ++i) write_formatted(12, "(3F10.3,I8)", {1.5f, 2.5f, 3.5f, i});
  std::printf("formatted write: %.3f s\n", seconds_since(t));
  {
    // Result lines of the chain: coordinates of every size and sign.
    std::uniform_real_distribution<float> coordinate(-2000.0f, 2000.0f);
    std::mt19937 values(2);
    open_unit({.unit = 13, .name = dir + "/bench_result.txt"});
    // Set after the open, so this time leaves out opening the file but takes in closing and
    // deleting it.
    t = std::chrono::steady_clock::now();
    for (int i = 0; i < n / 10; ++i)
      write_formatted(13, "(3F10.3,I6)", {coordinate(values), coordinate(values), coordinate(values) / 100.0f, i % 1000});
    close_unit(13, Keep::delete_file);
    std::printf("formatted write of result lines, random values: %.3f s\n", seconds_since(t));
  }
  t = std::chrono::steady_clock::now();
  rewind_unit(12);
  for (int i = 0; i < n / 10; ++i) {
    float a, b, c;
    std::int32_t m;
    // The blanks padding the fields separate the values: 299999, the highest i at the default n,
    // leaves two of its eight columns free.
    read_list(12, {a, b, c, m});
    sum += m;
  }
  close_unit(12, Keep::delete_file);
  std::printf("list-directed read: %.3f s (check %lld)\n", seconds_since(t), sum);
}
