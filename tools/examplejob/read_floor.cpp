// read_floor FILE[:LENGTH] ...: reads every file through the file units,
// record by record, as a program reads its input at the least: a file that
// starts with a segmented record's first byte as unformatted records, a
// file given with a record length as direct records of that length, any
// other as formatted lines. Prints the records read; the time it takes is
// the read floor of scripts/bench.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "services/file_units.h"
#include "services/sequential_open.h"

namespace {

constexpr char segmented_start = 75;

long read_file(const std::string& path, int record_length) {
  using namespace services;
  long records = 0;
  const int unit = freeunit();
  if (record_length > 0) {
    open_unit({unit, path, Disposition::old_file, Form::unformatted, Access::direct, record_length});
    Bytes record;
    while (try_read_direct_record(unit, static_cast<int>(records) + 1, record) == IoStatus::ok) ++records;
  } else {
    char first = 0;
    std::ifstream(path, std::ios::binary).get(first);
    if (first == segmented_start) {
      open_unit({unit, path, Disposition::old_file, Form::unformatted});
      Bytes record;
      while (try_read_record(unit, record) == IoStatus::ok) ++records;
    } else {
      open_unit({unit, path, Disposition::old_file, Form::formatted});
      std::string line;
      while (try_read_line(unit, line) == IoStatus::ok) ++records;
    }
  }
  close_unit(unit);
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: read_floor FILE[:LENGTH] ...\n", stderr);
    return 2;
  }
  long records = 0;
  for (int i = 1; i < argc; ++i) {
    std::string path = argv[i];
    int length = 0;
    if (const auto colon = path.rfind(':'); colon != std::string::npos) {
      length = std::atoi(path.c_str() + colon + 1);
      path.resize(colon);
    }
    records += read_file(path, length);
  }
  std::printf("%ld records read\n", records);
  return 0;
}
