// The steps of the model preparation that share its tables: each file
// holds one form of the model; this header joins them.
#pragma once

#include <string_view>

#include "programs/levelcorners/model_section.h"

namespace levelcorners::detail {

using ext = double;

// Adds an element after the last one (memory or "$TMP/tec.tmp").
void store_element(ModelSection& model, const Element& element);
// Appends a curve point; returns its index.
int store_curve_point(ModelSection& model, const Point3& point);

// Opens a file of the temporary directory on a free unit, its name
// resolved; returns the unit.
int open_scratch(std::string_view name, int record_length);

// The grid patches of "$TMP/tsl1.tmp" meeting the window.
void load_grid_patches(ModelSection& model, float xmin, float ymin, float xmax, float ymax);
// The curve tubes of the part model meeting the widened window.
void load_curve_tubes(ModelSection& model, float xmin, float ymin, float xmax, float ymax, float zlow);

}  // namespace levelcorners::detail
