#include "programs/levelcorners/model_section.h"

#include <gtest/gtest.h>
