// The safe Z of a tool: the height above which it moves freely over the
// part. The application keeps it in the tool's journal (key 41); older
// work zones hold it only in the tool's ".zma" file, from which it is
// taken with a warning and copied into the journal, so that the next
// lookup finds it there.
#pragma once

#include <string>

namespace facets {

// The tool number the lookup uses: under the profile's rule (levelslice,
// levelorder) a number above 1000 becomes its remainder modulo 10000.
int safe_z_tool(int tool);

struct SafeZLookup {
  bool found = false;       // zsafe holds the tool's safe Z
  bool in_journal = false;  // the journal holds it: it was there, or the copy went in
};

// The lookup of lizsecu, telling a value read from the ".zma" file that
// could not be copied into the journal (said on the console and in the
// error log) from no value at all. The ".zma" file is only read.
SafeZLookup find_safe_z(int unit, int tool, float& zsafe);

// `lizsecu`: ok 1 and zsafe the safe Z, or ok 0 and zsafe unchanged (also
// when it was read but not copied into the journal). unit is a free file
// unit for the ".zma" file.
void lizsecu(int unit, int tool, float& zsafe, int& ok);

// `zsafestore`: writes zsafe into the tool's ".zma" file (a new version
// renamed over the old one; a file that cannot be replaced is left as it
// is) and its journal entry; ok 1 when the journal write gave a record
// number.
void zsafestore(int tool, float zsafe, int& ok);

// The stop message of a program that needs the safe Z and found none.
std::string safe_z_missing_text(int tool);

// The journal entry's text: zsafe list-directed, then "   outil.zma",
// blank-padded to 40 characters.
std::string safe_z_entry_text(float zsafe);

}  // namespace facets
