// The GIF frame counter on a table of small GIF files made here: each case is counted from
// memory and from a file, which must agree.
#include "browser_toolbar/content_blocking/gif_frames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

// Signature, a 1 x 1 screen, packed fields, background colour and aspect ratio; with a global
// colour table of 2 entries when asked.
Bytes Header(const char* signature = "GIF89a", bool globalTable = false) {
  Bytes bytes = signature;
  bytes += Bytes("\x01\x00\x01\x00", 4);
  bytes += globalTable ? '\x80' : '\x00';
  bytes += Bytes("\x00\x00", 2);
  if (globalTable) bytes += Bytes(6, '\x7F');
  return bytes;
}

// An image descriptor: introducer, left, top, width, height (8 bytes), packed fields (with a local
// table of 4 entries when asked), the minimum code size and two data sub-blocks.
Bytes Image(bool localTable = false) {
  Bytes bytes = "\x2C";
  bytes += Bytes("\x00\x00\x00\x00\x01\x00\x01\x00", 8);
  bytes += localTable ? '\x81' : '\x00';
  if (localTable) bytes += Bytes(12, '\x2C');  // table bytes that look like introducers
  bytes += '\x02';
  bytes += Bytes("\x02\x4C\x01\x01\x3B\x00", 6);  // sub-blocks whose data holds a trailer byte
  return bytes;
}

Bytes Extension(char label) {
  Bytes bytes = "\x21";
  bytes += label;
  bytes += Bytes("\x04\x01\x00\x00\x00\x00", 6);
  return bytes;
}

const Bytes kApplication = Bytes("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
const Bytes kTrailer = "\x3B";

struct Case {
  const char* name;
  Bytes bytes;
  int frames;
};

std::vector<Case> Cases() {
  const Bytes cutBeforePacked = (Header() + Image() + Image()).substr(0, (Header() + Image()).size() + 9);
  const Bytes cutAfterPacked = (Header() + Image() + Image()).substr(0, (Header() + Image()).size() + 10);
  return {
      {"one image", Header() + Image() + kTrailer, 1},
      {"two images", Header() + Image() + Image() + kTrailer, 2},
      {"colour tables skipped", Header("GIF89a", true) + Image(true) + Image(true) + kTrailer, 2},
      {"application extension", Header() + kApplication + Image() + Image() + kTrailer, 2},
      {"graphic control, comment and plain text",
       Header() + Extension('\xF9') + Image() + Extension('\xFE') + Extension('\x01') + Image() +
           kTrailer,
       2},
      {"another extension label", Header() + Image() + Extension('\x02') + Image() + kTrailer, 0},
      {"cut before an image descriptor's packed byte", cutBeforePacked, 0},
      {"cut after an image descriptor's packed byte", cutAfterPacked, 2},
      {"no trailer", Header() + Image() + Image() + Image(), 3},
      {"nothing after the trailer counts", Header() + Image() + kTrailer + Image(), 1},
      {"stray zeros", Header() + Bytes(3, '\0') + Image() + Bytes(1, '\0') + Image() + kTrailer, 2},
      {"older signature", Header("GIF87a") + Image() + Image() + kTrailer, 2},
      {"wrong signature", Header("GIF88a") + Image() + Image() + kTrailer, 0},
      {"unknown block", Header() + Image() + "\x99" + Image() + kTrailer, 0},
      {"header only", Header(), 0},
      {"cut inside the signature", Bytes("GIF8"), 0},
      {"empty", Bytes(), 0},
  };
}

class GifFrames : public testing::TestWithParam<Case> {};

TEST_P(GifFrames, CountsAsTheBlocksSay) {
  const Case& c = GetParam();
  EXPECT_EQ(qbx::blocking::GifFrameCountOfBytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                                c.bytes.size()),
            c.frames);
  const std::filesystem::path file = std::filesystem::path(std::getenv("TMPDIR")) / "case.gif";
  std::ofstream(file, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
  EXPECT_EQ(qbx::blocking::GifFrameCountOfFile(file), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Table, GifFrames, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(GifFramesFile, MissingFileCountsZero) {
  EXPECT_EQ(qbx::blocking::GifFrameCountOfFile(std::filesystem::path(std::getenv("TMPDIR")) / "none.gif"), 0);
}

}  // namespace
