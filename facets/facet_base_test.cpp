/*
 * Writes small facet bases into a scratch zone, loads them with inibase and compares the groups,
 * words, facets and console text that come back. BaseBuilder collects groups and entities in
 * memory, and nothing reaches the disk until load or write; tests that damage a file therefore
 * write first, spoil next and call inibase themselves. The loaded base is one process-wide table,
 * so the fixture resets it around each test, and the tests that loop over cases reset it again for
 * each case.
 */
#include "facets/facet_base.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "facets/facet_test_support.h"
#include "services/program_stop.h"
#include "services/status.h"
#include "services/test_scratch_dir.h"

namespace facets {
namespace {

using testing::BaseBuilder;
using testing::FacetZone;
using testing::flat_facet;

// The whole console output of a failed load, compared byte for byte. The prompt comes last and has
// no newline after it.
const std::string failure_lines =
    "erreur dans inibase\n"
    "les fichiers base.dim et base.res sont absents\n"
    "ils sont crees a partir de facet.res par prepfac >2.1\n"
    "Type a blank line to continue";

class FacetBase : public FacetZone {};

TEST_F(FacetBase, LoadsGroupsAndFacets) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  b.group(active, {flat_facet(0, 10, 0, 20, 5)}, 0.5f, 42.0f);
  b.group(active, {flat_facet(0, 1, 0, 1, 2), flat_facet(2, 3, 2, 3, 4)});
  ASSERT_EQ(load(b), 0);
  EXPECT_EQ(console_.bytes(), "");
  EXPECT_EQ(facet_group_count(), 3);
  EXPECT_EQ(facet_tolerance(), 0.06f);

  FacetGroup g;
  getgroup(2, g);
  EXPECT_EQ(g.first, 1);
  // A rectangle takes 19 words: the count, three for the normal and five closed vertices of three.
  // The group holds words 1 to 19, and its end is 20.
  EXPECT_EQ(g.end, 1 + 4 + 15);
  EXPECT_EQ(g.box, (Box6{0, 10, 0, 20, 5, 5}));
  EXPECT_EQ(g.offset, 0.5f);
  EXPECT_EQ(g.code, 42);
  EXPECT_EQ(g.entity, active);

  getgroup(3, g);
  std::vector<Vec3> pts;
  Vec3 normal{};
  int n = 0;
  int word = g.first;
  ASSERT_EQ(readfacet(pts, n, word, normal), 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(normal, (Vec3{0, 0, 1}));
  EXPECT_EQ(pts[2], (Vec3{1, 1, 2}));
  ASSERT_EQ(readfacet(pts, n, word, normal), 0);
  EXPECT_EQ(pts[0], (Vec3{2, 2, 4}));
  // Two facets from word 20 on take 38 words, so the second read must leave word at 58, exactly
  // the group's end.
  EXPECT_EQ(word, g.end);

  setfactol(0.01f);
  EXPECT_EQ(facet_tolerance(), 0.01f);
}

// Only status 1 keeps a group. The order matters: entity 99 follows an active entity, so its group
// would stay enabled if the failed lookup left the previous status in place.
TEST_F(FacetBase, GroupsOfInactiveEntitiesAreDisabled) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  const int no_geometry = b.entity(2.0f);
  const int disabled = b.entity(3.0f);
  b.group(active, {flat_facet(0, 1, 0, 1, 0)});
  b.group(no_geometry, {flat_facet(0, 1, 0, 1, 0)});
  b.group(disabled, {flat_facet(0, 1, 0, 1, 0)});
  b.group(0, {flat_facet(0, 1, 0, 1, 0)});       // entity 0: no record read yet in a fresh run
  b.group(active, {flat_facet(0, 1, 0, 1, 0)});
  b.group(99, {flat_facet(0, 1, 0, 1, 0)});      // beyond the part model
  ASSERT_EQ(load(b), 0);
  // Flags, not word numbers: group 6 is enabled, yet its first word is 77, after four groups of 19
  // words.
  const int expected_first[] = {1, 0, 0, 0, 1, 0};
  for (int g = 2; g <= 7; ++g) {
    SCOPED_TRACE(g);
    FacetGroup group;
    getgroup(g, group);
    EXPECT_EQ(group.first != 0, expected_first[g - 2] != 0);
  }
}

TEST_F(FacetBase, NegativeWordNumbersArePairs) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  b.pad_words(5002);
  // The reference points into the builder's list, so the record is changed in place before load
  // writes it; adding another group could invalidate it.
  auto& rec = b.group(active, {flat_facet(0, 1, 0, 1, 3)});
  ASSERT_EQ(rec[0], 5003.0f);
  const float end = rec[1];
  // A negative field marks a pair holding thousands and remainder: -5 here and 3 in field 12 give
  // 5 * 1000 + 3 = 5003.
  rec[0] = -5.0f;
  rec[11] = 3.0f;
  rec[1] = -5.0f;
  rec[12] = end - 5000.0f;
  ASSERT_EQ(load(b), 0);
  FacetGroup g;
  getgroup(2, g);
  EXPECT_EQ(g.first, 5003);
  EXPECT_EQ(g.end, static_cast<int>(end));
}

TEST_F(FacetBase, GroupsBeyondTheCacheComeFromTheFile) {
  BaseBuilder b;
  const int active = b.entity(1.0f);
  const int disabled = b.entity(3.0f);
  for (int g = 2; g <= last_cached_group + 3; ++g)
    b.group(g % 2 ? disabled : active, {flat_facet(0, 1, 0, static_cast<float>(g), 1)}, 0.25f,
            static_cast<float>(g));
  ASSERT_EQ(load(b), 0);
  // Groups g and g + 2 differ only in their box and code, cached or not.
  for (int g = last_cached_group - 1; g <= last_cached_group + 1; ++g) {
    SCOPED_TRACE(g);
    FacetGroup near, far;
    getgroup(g, near);
    getgroup(g + 2, far);
    EXPECT_EQ(near.first != 0, far.first != 0);
    EXPECT_EQ(near.first != 0, g % 2 == 0);
    EXPECT_EQ(far.box[3], static_cast<float>(g + 2));
    EXPECT_EQ(far.code, g + 2);
    EXPECT_EQ(far.offset, near.offset);
    // Holds for disabled groups too, because disabling clears first and leaves end as stored.
    EXPECT_EQ(far.end - near.end, 2 * 19);  // two facets of five vertices
  }
}

TEST_F(FacetBase, MissingBaseGivesTheMessagesAndThePause) {
  int err = 0;
  inibase(0, 0, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(console_.bytes(), failure_lines);
  EXPECT_EQ(facet_group_count(), 0);
}

// A zone of 300 characters holds its base like any other; a zone whose
// base path the system cannot take stops the run naming that path, never
// with the message of a missing base.
TEST_F(FacetBase, AZoneOfAnyLengthHoldsItsBaseAndOneTooLongStops) {
  zone_ = services::testing_support::make_long_directory(zone_, 300);
  configuration_.environment.set("TSLZONE", zone_);
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(0, 10, 0, 20, 5)});
  ASSERT_EQ(load(b), 0);
  EXPECT_EQ(facet_group_count(), 2);

  // Each added name has only 40 characters, so it is the total length that is too much. The
  // directory need not exist.
  std::string deep = zone_;
  while (deep.size() < 5000) deep += "/" + std::string(40, 'z');
  configuration_.environment.set("TSLZONE", deep);
  int err = 0;
  // The stop is thrown while base.dim, the first of the two files, is being opened, before inibase
  // can print its own failure lines.
  EXPECT_THROW(inibase(0, 0, err), services::RunStop);
  const std::string console = console_.bytes();
  EXPECT_NE(console.find("Path too long: " + deep + "/base.dim\nStop - Program terminated."), std::string::npos)
      << console.substr(0, 100);
  EXPECT_EQ(console.find("absents"), std::string::npos);
}

// A base of which no group is in use would let every query find nothing:
// its loading fails, with the cause on the console.
TEST_F(FacetBase, BaseWithoutAGroupInUseIsRefused) {
  const struct {
    const char* what;
    float status;
    // Damages the zone after it is written; null leaves the files as they are.
    void (*spoil)(const std::string& zone);
    std::string cause;
  } cases[] = {
      {"no entity in use", 3.0f, nullptr, "no facet group of base.dim belongs to an entity in use"},
      {"no part model", 1.0f, [](const std::string& zone) { std::filesystem::remove(zone + "/basepart.bas"); },
       "part model file basepart.bas is missing"},
      {"part model no record file", 1.0f,
       [](const std::string& zone) { records::testing::write_bytes(zone + "/basepart.bas", testing::Bytes(300, 0x41)); },
       "part model file basepart.bas cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::reset_facet_state();
    // The capture runs on through all cases, so the check looks only at what was printed after
    // this point.
    const std::size_t before = console_.bytes().size();
    BaseBuilder b;
    const int entity = b.entity(c.status);
    b.group(entity, {flat_facet(0, 1, 0, 1, 0)});
    b.group(entity, {flat_facet(0, 1, 0, 1, 2)});
    b.write(zone_);
    if (c.spoil) c.spoil(zone_);
    int err = 0;
    inibase(0, 0, err);
    EXPECT_EQ(err, 1);
    const std::string shown = console_.bytes().substr(before);
    EXPECT_TRUE(shown.ends_with("erreur dans inibase\n" + c.cause + "\nType a blank line to continue")) << shown;
    EXPECT_EQ(facet_group_count(), 0);
  }
}

// Every unsound base is refused whole at loading, so that no query reads
// beyond the stored words or trusts a count the file cannot back.
TEST_F(FacetBase, UnsoundBasesAreRefused) {
  struct Case {
    const char* name;
    // Both arrays are flat: field f of record r in dim is at 15 * (r - 1) + f, counting f from 0,
    // so dim[15] is the first word of group 2.
    void (*spoil)(std::vector<float>& dim, std::vector<float>& words);
  };
  const Case cases[] = {
      {"record count 1", [](auto& dim, auto&) { dim[0] = 1.0f; }},
      {"record count beyond the file", [](auto& dim, auto&) { dim[0] = 50.0f; }},
      {"record count not a number", [](auto& dim, auto&) { dim[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"end word beyond the words", [](auto& dim, auto&) { dim[dim.size() - 14] = 1.0e6f; }},
      {"vertex count past the end", [](auto&, auto& words) { words[0] = 1.0e6f; }},
      {"negative vertex count", [](auto&, auto& words) { words[0] = -3.0f; }},
      {"vertex count not a number", [](auto&, auto& words) { words[0] = std::numeric_limits<float>::infinity(); }},
      {"group past the words", [](auto& dim, auto&) { dim[15 + 1] = 500.0f; }},
      {"group word pair out of range", [](auto& dim, auto&) {
         // The negative value selects the pair form, and its size is already beyond a 32-bit int
         // before any scaling.
         dim[15] = -3.0e9f;
         dim[15 + 11] = 0.0f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::reset_facet_state();
    BaseBuilder b;
    const int active = b.entity(1.0f);
    b.group(active, {flat_facet(0, 1, 0, 1, 0)});
    b.group(active, {flat_facet(0, 1, 0, 1, 0)});
    std::vector<float> dim = b.dim_values();
    std::vector<float> words = b.words;
    c.spoil(dim, words);
    b.write(zone_);
    // The write above supplies a sound part model; these two images then replace the base files,
    // with headers that match the spoiled values.
    records::testing::write_bytes(zone_ + "/base.dim", testing::direct_image(15, dim));
    records::testing::write_bytes(zone_ + "/base.res", testing::direct_image(1, words));
    // A capture of its own for each case lets the output be compared whole.
    services::testing::ConsoleCapture console;
    int err = 0;
    inibase(0, 0, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(console.bytes(), failure_lines);
    EXPECT_EQ(facet_group_count(), 0);
  }
}

TEST_F(FacetBase, TruncatedWordFileIsRefused) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(0, 1, 0, 1, 0)});
  b.write(zone_);
  auto bytes = records::testing::read_bytes(zone_ + "/base.res");
  // Ten bytes are two and a half reals, so word 17 is cut and words 18 and 19 are gone, while
  // base.dim still promises 19. Loading reads every word up to the cache limit and so meets the
  // gap.
  bytes.resize(bytes.size() - 10);
  records::testing::write_bytes(zone_ + "/base.res", bytes);
  int err = 0;
  inibase(0, 0, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(console_.bytes(), failure_lines);
}

TEST_F(FacetBase, WordsOutsideTheBaseAreAStatus) {
  BaseBuilder b;
  b.group(b.entity(1.0f), {flat_facet(0, 1, 0, 1, 0)});
  ASSERT_EQ(load(b), 0);
  float value = 7.0f;
  int n = 0;
  EXPECT_EQ(getword(value, 1), 0);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(getiword(n, 2), 0);
  EXPECT_NE(getword(value, 0), 0);
  // Word 20 is the end word itself, the first number outside the base.
  EXPECT_NE(getword(value, static_cast<int>(b.words.size()) + 1), 0);
  std::vector<Vec3> pts;
  Vec3 normal{};
  // Word 3 holds 0, which reads as a facet without vertices; any start with a usable count and
  // enough words after it is accepted.
  int word = 3;  // inside the facet: its "count" is a normal component
  EXPECT_EQ(readfacet(pts, n, word, normal), 0);
  // Word 18 also gives a count of 0, but the normal would need words 19 to 21 and only 19 exists.
  word = static_cast<int>(b.words.size()) - 1;
  EXPECT_NE(readfacet(pts, n, word, normal), 0);
  EXPECT_TRUE(pts.empty());
}

}  // namespace
}  // namespace facets
