// Opening the files that pass between the programs of the chain by path,
// for the whole-file readers and writers of this library. The programs
// themselves open these files through the run frame and hand over the unit.
#pragma once

#include <string>

#include "services/file_units.h"

namespace chain_files {

// The first file unit from 3 upward that is not open.
int next_free_unit();

// A unit opened on construction and closed (keeping the file) on
// destruction. open() is false when the file could not be opened.
class OpenUnit {
 public:
  explicit OpenUnit(const services::UnitRequest& request);
  ~OpenUnit();
  OpenUnit(const OpenUnit&) = delete;
  OpenUnit& operator=(const OpenUnit&) = delete;
  bool open() const { return open_; }
  int unit() const { return unit_; }

 private:
  int unit_;
  bool open_;
};

// Requests for the usual kinds: an existing file to read, or a file
// written afresh (an old one of the name is deleted first).
services::UnitRequest reading(const std::string& path, services::Form form);
services::UnitRequest writing(const std::string& path, services::Form form);

}  // namespace chain_files
