// Fixed-point text of a real, as the library writes numbers into texts.
#pragma once

#include <string>

namespace services {

// text = x right-justified in w - 1 characters with d decimals and always a
// decimal point, then one blank (w characters in all); r = the value as
// written. A value that does not fit gets w - 1 asterisks and r = x.
void realfmt(float x, int d, std::string& text, int w, float& r);

}  // namespace services
