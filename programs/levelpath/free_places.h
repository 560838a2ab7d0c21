// The free places near a point over which entries, exits and links walk:
// the flat samples that the steep-piece pass left at each chain's level in
// "$TMP/zplat.tmp", and the section-run ends that levelslice left in
// "$TMP/usict.tmp". The tool stands clear of the part at a flat sample of
// its own level and at a run end at or below its height.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "programs/levelpath/steep_pieces.h"  // flat_sample_name
#include "services/real_arithmetic.h"

namespace levelpath {

inline constexpr std::string_view run_ends_name = "$TMP/usict.tmp";
inline constexpr std::size_t max_free_places = 3000;

enum class PlaceKind { flat_sample, section_end };

struct FreePlace {
  float x = 0.0f;
  float y = 0.0f;
  PlaceKind kind = PlaceKind::flat_sample;
  bool used = false;  // walked over, or dropped
};

// Which places count: those at a plan distance greater than 0 and at most
// reach from (x, y); flat samples within 0.01 of flat_level, whose file is
// read only up to the first sample at or below flat_end (the samples are
// written level by level from the top; the bound is kept unrounded, as
// the reader compares it); run ends at or below section_top.
struct PlaceSearch {
  float x = 0.0f;
  float y = 0.0f;
  float reach = 0.0f;
  float flat_level = 0.0f;
  services::ext flat_end = 0.0;
  float section_top = 0.0f;
};

// The flat samples first, then the run ends, in file order, at most
// max_free_places in all.
std::vector<FreePlace> free_places(const PlaceSearch& search);

struct NearestPlace {
  std::size_t index = 0;
  float distance = 0.0f;
};

// The unused place nearest in plan to (x, y) among those within box of it
// in x and in y; a later place at an equal distance wins.
std::optional<NearestPlace> nearest_place(const std::vector<FreePlace>& places, float x, float y, float box);

// Where the tool widened by dr stands over (x, y) (tool_contact.h); 1e7,
// above any level, when the query overflowed.
inline constexpr float no_contact_height = 1e7f;
float widened_contact(float x, float y, float dr);

}  // namespace levelpath
