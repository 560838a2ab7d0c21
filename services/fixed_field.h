// Whether a value fits a fixed-point field: the writers of files that
// others read (tool paths above all) stop on a value that would come out
// as asterisks rather than hand on a field that says nothing.
#pragma once

namespace services {

// True when value, written by Fw.d, takes at most w characters (the
// engine would write asterisks otherwise). A value that is no finite
// number fits no field.
bool fits_fixed_field(double value, int width, int decimals);

// True when n, written by Iw, takes at most w characters.
bool fits_integer_field(long long n, int width);

}  // namespace services
