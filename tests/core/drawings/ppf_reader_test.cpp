// PPF reader: each body record, the version thresholds, geometry sections with errors inside, and
// each kind of bad file, with files written field by field by PpfWriter.
#include "core/drawings/ppf_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/core/drawings/element_dump.h"
#include "tests/core/drawings/read_cases.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/ppf_samples.h"
#include "tests/support/temp_dir.h"

namespace {

using fixtures::GrpWriter;
using fixtures::PpfWriter;

using testread::kBadFormat;
using testread::kCannotRead;

// A file of version 200 whose body (of body version v) holds what records writes, then "f".
std::string ppf(int v, const std::function<void(PpfWriter&)>& records, int file_version = 200) {
  // The calls go in file order: body() opens the body with its version, the records follow, and
  // end() writes the closing 'f'. The reader keeps nothing without that 'f', as the case that cuts
  // the file one byte short shows.
  PpfWriter p(file_version);
  p.body(v);
  records(p);
  p.end();
  return p.bytes();
}

// Most cases end their body with this one-circle section. Seeing "C 1,2 r3" in the dump shows that
// every record before it was passed with the right length.
void circle(GrpWriter& w) { w.circle(1, 2, 3); }

using testread::ReadCase;

// run_read_cases starts each case on a drawing that already holds "P 999,999". So each case's
// added list names only what this read appends, and a result of 0 must leave that point alone.
void run_ppf(const std::vector<ReadCase>& cases) { testread::run_read_cases(cases, core::read_ppf_bytes); }

TEST(PpfReader, BodyRecordsAndVersions) {
  // Each case gives a caption, the bytes, the expected return, the appended elements as dumped,
  // and the texts of the error boxes in order.
  run_ppf({
      {"an empty body reads without message", ppf(360, [](PpfWriter&) {}), 1, {}, {}},
      {"body version 165: records 10, 11, 20, 21 and 22 in their short forms",
       ppf(165,
           [](PpfWriter& p) {
             // Record 22 carries a sized payload here; records 207 and 80 to 82 appear only in the
             // version 166 case below.
             p.record10().record11().record20().record21().sized_record(22, "abc");
             p.section(circle);
           }),
       1, {"C 1,2 r3"}, {}},
      {"body version 166: the long forms, 80-82 and 207",
       ppf(166,
           [](PpfWriter& p) {
             // These are the same records as version 165 plus 207, written in their long forms.
             // The circle after them is found only if each long form is passed by its full size.
             p.record10().record11().record20().record21().record207().sized_record(22, "abc");
             // Payloads of 0, 1 and 2 bytes check that each length is honoured, the empty one
             // included.
             p.sized_record(80, "").sized_record(81, "x").sized_record(82, "yz");
             p.section(circle);
           }),
       1, {"C 1,2 r3"}, {}},
      {"tags 0, 1, 30, 32, 51, 52, 206 and others are skipped by their int32 length",
       ppf(360,
           [](PpfWriter& p) {
             // Each blob is a tag, an int32 length and that many bytes. Tag 32 has an empty
             // payload, and tag 250 stands for the "others" of the caption.
             p.blob(0, "zero").blob(1, "a").blob(30, "part").blob(32, "").blob(51, "lt");
             p.blob(52, "b").blob(206, "cc").blob(250, "d");
             p.section(circle);
           }),
       1, {"C 1,2 r3"}, {}},
      {"body version 359: layer records of 14 bytes",
       ppf(359, [](PpfWriter& p) { p.layer_table({{0, 1, 7, "0"}, {0, 0, 2, "CUT"}}).section(circle); }), 1,
       {"C 1,2 r3"}, {}},
      {"body version 360: layer records of 16 bytes",
       ppf(360, [](PpfWriter& p) { p.layer_table({{0, 1, 7, "0"}, {0, 0, 2, "CUT"}}).section(circle); }), 1,
       {"C 1,2 r3"}, {}},
      {"body version 160: a geometry header of 34 bytes", ppf(160, [](PpfWriter& p) { p.section(circle); }),
       1, {"C 1,2 r3"}, {}},
      {"the body version sizes the geometry records: a version 353 hit has 89 bytes and its tail",
       ppf(353,
           [](PpfWriter& p) {
             // The hit is at 4,0 with width and height 2, so the dump shows box 3,-1 to 5,1 (4±1,
             // 0±1) and a radius-1 circle about 4,0. The point read after the tail shows that the
             // tail block was consumed too.
             p.section([](GrpWriter& w) {
               fixtures::GrpHit h;
               h.shape = 1;
               h.x = 4;
               h.width = h.height = 2;
               h.tail_block = "tail";
               w.tool_hit(h).point_record(7, 8);
             });
           }),
       1, {"H 1 \"\" 4,0 box 3,-1 5,1 [C 4,0 r1]", "P 7,8"}, {}},
      {"two geometry sections add the elements of both, and the body goes on after each",
       ppf(300,
           [](PpfWriter& p) {
             // The record between the sections shows that reading returns to body records after a
             // section ends. The elements of both sections append in file order.
             p.section(circle).record21().section([](GrpWriter& w) { w.point_record(5, 6); });
           }),
       1, {"C 1,2 r3", "P 5,6"}, {}},
      {"file version 199: nothing read, no message", ppf(360, [](PpfWriter& p) { p.section(circle); }, 199), 0,
       {}, {}},
      {"a first byte other than 0: nothing read, no message",
       [] {
         // Only the first byte changes, so the rest is a well-formed file; like file version 199,
         // this returns 0 without any box.
         std::string b = ppf(360, [](PpfWriter& p) { p.section(circle); });
         b[0] = 'P';
         return b;
       }(),
       0, {}, {}},
  });
}

// A bad record inside a section costs only the rest of that section: elements before it stay,
// later sections are read, and the read still returns 1.
TEST(PpfReader, ErrorsInsideAGeometrySectionSkipTheRestOfIt) {
  run_ppf({
      {"after an unknown tag the section is passed by its length; a stray 'f' in it is no end",
       ppf(360,
           [](PpfWriter& p) {
             // Tag 99 is no geometry record. The 'f' and the circle after it lie inside this
             // section, so they are skipped by the section's length rather than parsed, and the
             // circle 9,9,9 never shows.
             p.section([](GrpWriter& w) { w.point_record(1, 1).u8(99).u8('f').circle(9, 9, 9); });
             p.section([](GrpWriter& w) { w.point_record(2, 2); });
           }),
       1, {"P 1,1", "P 2,2"}, {kBadFormat}},
      {"after an abort record likewise, without a message",
       ppf(360,
           [](PpfWriter& p) {
             // An abort record is skipped the same way but raises no box. The blob 52 between the
             // sections checks that body parsing resumes at the right byte.
             p.section([](GrpWriter& w) { w.point_record(1, 1).abort_section().u8('f').circle(9, 9, 9); });
             p.blob(52, "x").section([](GrpWriter& w) { w.point_record(2, 2); });
           }),
       1, {"P 1,1", "P 2,2"}, {}},
      {"an error past the length the section's header gives is a format error",
       [] {
         // This file is built field by field so the section length can disagree with its content.
         // The expected result shows that even the point 3,3 written before the unknown tag is not
         // kept, and that two format boxes appear.
         PpfWriter p(200);
         p.body(360);
         // The header counts only itself; a point and an unknown tag follow.
         p.fields().u8(34).i32(46).zeros(46).u8(55).f64(3).f64(3).u8(99).zeros(4);
         p.end();
         return p.bytes();
       }(),
       0, {}, {kBadFormat, kBadFormat}},
  });
}

// Each bad file returns 0 and adds nothing, even where a complete circle section comes before the
// fault. So a read keeps none of its elements unless the whole file parses.
TEST(PpfReader, BadFilesLeaveTheDrawingAsItWas) {
  // This file holds a point and a circle; the cut cases below take prefixes of it.
  const std::string good = ppf(360, [](PpfWriter& p) {
    p.section([](GrpWriter& w) { w.point_record(1, 1).circle(5, 5, 2); });
  });
  std::vector<ReadCase> cases = {
      {"a negative record length", ppf(360, [](PpfWriter& p) { p.section(circle).fields().u8(52).i32(-5); }),
       0, {}, {kBadFormat}},
      {"a record length beyond the end of the file",
       ppf(360, [](PpfWriter& p) { p.section(circle).fields().u8(52).i32(100000).raw("abc"); }), 0, {},
       {kBadFormat}},
      {"a negative 4-byte length of record 22",
       ppf(360, [](PpfWriter& p) { p.fields().u8(22).i32(-1); }), 0, {}, {kBadFormat}},
      {"a layer count more than the bytes left can hold",
       ppf(360, [](PpfWriter& p) { p.fields().u8(50).i32(2).i16(30000); }), 0, {}, {kBadFormat}},
      {"a negative section length",
       ppf(360, [](PpfWriter& p) { p.fields().u8(34).i32(-50).zeros(46).u8(31).u8(0); }), 0, {}, {kBadFormat}},
      {"a text with a negative item count",
       ppf(360,
           [](PpfWriter& p) {
             p.section([](GrpWriter& w) {
               w.point_record(1, 1).u8(70).zeros(252).i16(-3).u8(0);
             });
           }),
       0, {}, {kBadFormat}},
      {"a body that does not start with 'e'",
       [] {
         PpfWriter p(200);
         p.fields().u8('E').i16(360).u8('f');
         return p.bytes();
       }(),
       0, {}, {kBadFormat}},
      {"the body ends after its last section without 'f': nothing is taken",
       good.substr(0, good.size() - 1), 0, {}, {kBadFormat}},
  };
  // Cut short: before the version or inside the header is a read failure; in the body a format
  // error.
  const struct {
    // Number of bytes kept from the start of good.
    std::size_t at;
    // The one box text expected for that cut.
    const char* box;
  } cuts[] = {{0, kCannotRead},   {1, kCannotRead},  {64, kCannotRead},
              {130, kCannotRead}, {131, kBadFormat}, {133, kBadFormat},
              {140, kBadFormat},  {good.size() - 20, kBadFormat}};
  // The captions live in their own vector, filled before any c_str() is taken, because ReadCase
  // stores a const char*. Growing this vector after the cases take their pointers could move the
  // strings and leave the captions dangling.
  std::vector<std::string> captions;
  for (const auto& c : cuts) captions.push_back("cut after " + std::to_string(c.at) + " bytes");
  for (std::size_t i = 0; i < std::size(cuts); ++i)
    cases.push_back({captions[i].c_str(), good.substr(0, cuts[i].at), 0, {}, {cuts[i].box}});
  // The uncut file serves as a control, so each failure above comes from the cut alone.
  cases.push_back({"the whole file reads", good, 1, {"P 1,1", "C 5,5 r2"}, {}});
  run_ppf(cases);
}

// Reads go through the file path here: once for a real file on disk and once for a path that does
// not exist.
TEST(PpfReader, FilesOnDisk) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("ppf_reader"));
  // State is reset and the scripted UI opened before reading, so the box count below covers only
  // these two reads.
  plat::reset_all_state();
  plat::ScopedScriptedUi ui;
  const std::string path = dir.path() + "/cover.ppf";
  ASSERT_TRUE(fixtures::write_file(path, fixtures::sample_cover_plate_ppf()));
  EXPECT_EQ(core::read_ppf_file(path), 1);
  // The sample cover plate yields 2 + 4 * 2 + 1 = 11 elements.
  EXPECT_EQ(core::current_part_drawing().count, 2 + 4 * 2 + 1);
  EXPECT_EQ(core::read_ppf_file(dir.path() + "/missing.ppf"), 0);
  // There is exactly one box over both reads: the good file raised none, and the missing file
  // raised the box checked next.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("檔案不存在"), std::string::npos);
}

}  // namespace

namespace {

// Each checked-in sample must equal the generator's bytes and must read with result 1 and no box.
TEST(PpfSamples, DataFilesMatchTheGeneratorAndRead) {
  for (const auto& [name, bytes] : fixtures::sample_ppf_drawings()) {
    std::string on_disk;
    EXPECT_TRUE(plat::read_file(std::string(SUITE_DATA) + "/drawings/" + name, on_disk)) << name;
    EXPECT_EQ(on_disk, bytes) << name << ": run tests/fixtures/gen_ppf_drawings to rebuild";
    // State is reset for each sample, and a new UI opened, so each read starts on an empty drawing
    // with no boxes left from the previous one.
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    EXPECT_EQ(core::read_ppf_bytes(on_disk), 1) << name;
    EXPECT_TRUE(ui.boxes.empty()) << name;
  }
  // The washer's two arcs in an old group make one closed contour.
  plat::reset_all_state();
  // The return value is not checked here; only the resulting elements are compared.
  core::read_ppf_bytes(fixtures::sample_washer_ppf());
  const std::vector<std::string> d = testdump::dump(core::current_part_drawing());
  ASSERT_EQ(d.size(), 3u);
  // Two arcs, 25,0 to -25,0 and back again, both about 0,0, join into one closed contour whose box
  // spans -25 to 25 on each axis.
  EXPECT_EQ(d[0], "K closed 25,0 [A3 25,0 -25,0 c0,0 A3 -25,0 25,0 c0,0] box -25,25 -25,25");
}

}  // namespace
