/*
 * Builds the error of a refused conversion: the text goes to the base class, while value_ keeps
 * the number for the handler.
 */
#include "services/real_to_int.h"

#include <string>

namespace services {

namespace {

std::string describe(double value) {
  return "real value " + std::to_string(value) + " cannot be converted to an integer";
}

}  // namespace

RealToIntError::RealToIntError(double value) : std::range_error(describe(value)), value_(value) {}

}  // namespace services
