// The choice of the smallest of a run of values in which a value within a
// tolerance of the one chosen so far takes the choice: near ties go to the
// later value, as the searches of the pocket and flat-area routines want.
#pragma once

#include "services/real_arithmetic.h"

namespace levelpath {

class NearestChoice {
 public:
  // start: the value that a first candidate must come within tie of;
  // tie: 0 for exact ties only.
  NearestChoice(float start, float tie) : value_(start), tie_(tie) {}

  // Takes index when value is at most the chosen value plus the tie.
  bool offer(int index, float value) {
    if (services::ext{value} > services::ext{value_} + tie_) return false;
    value_ = value;
    index_ = index;
    return true;
  }
  bool chosen() const { return index_ != 0; }
  int index() const { return index_; }  // 0 while nothing is chosen
  float value() const { return value_; }

 private:
  float value_;
  float tie_;
  int index_ = 0;
};

}  // namespace levelpath
