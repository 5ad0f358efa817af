/*
 * Counts the images in a GIF by stepping from block to block through a ByteSource, so the same
 * parser serves bytes in memory and an open file. GifFrameCount reads the header, passes the
 * global colour table and then lets each block's first byte decide how to move on. The sources
 * keep the position, and the parser relies on their AtEnd turning true after a failed read rather
 * than on arrival at the last byte.
 */
#include "browser_toolbar/content_blocking/gif_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qbx::blocking {
namespace {

// Does not own the bytes; they must outlive the source.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool ReadByte(std::uint8_t* byte) override { return ReadBytes(byte, 1); }
  bool ReadBytes(std::uint8_t* bytes, std::size_t count) override {
    // Compares with what is left instead of adding count to the position, which could overflow. A
    // read that asks for more than remains copies nothing and uses up the rest.
    if (position_ >= size_ || size_ - position_ < count) {
      position_ = size_;
      atEnd_ = true;
      return false;
    }
    std::memcpy(bytes, data_ + position_, count);
    position_ += count;
    return true;
  }
  void Skip(std::size_t count) override {
    // Past the end the position stays at the end: the next read fails.
    position_ = count > size_ - position_ ? size_ : position_ + count;
  }
  bool AtEnd() const override { return atEnd_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool atEnd_ = false;
};

// Owns the open file and closes it when destroyed.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override { std::fclose(file_); }
  bool ReadByte(std::uint8_t* byte) override { return ReadBytes(byte, 1); }
  bool ReadBytes(std::uint8_t* bytes, std::size_t count) override {
    return std::fread(bytes, 1, count, file_) == count;
  }
  void Skip(std::size_t count) override {
    // Seeking past the end succeeds; the read after it is what fails and sets the end state.
    std::fseek(file_, static_cast<long>(count), SEEK_CUR);
  }
  bool AtEnd() const override { return std::feof(file_) != 0 || std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
};

// The low three bits n stand for 2^(n+1) colours of 3 bytes each: 0 gives 6 bytes, 7 gives 768.
std::size_t ColourTableSize(std::uint8_t packed) { return 3u * (1u << ((packed & 7) + 1)); }

// Each sub-block starts with its length, and length 0 closes the chain; running out of data ends
// it too.
void SkipSubBlocks(ByteSource& source) {
  std::uint8_t size = 0;
  while (source.ReadByte(&size) && size != 0) source.Skip(size);
}

}  // namespace

int GifFrameCount(ByteSource& source) {
  std::uint8_t signature[6];
  if (!source.ReadBytes(signature, sizeof signature)) return 0;
  if (std::memcmp(signature, "GIF89a", 6) != 0 && std::memcmp(signature, "GIF87a", 6) != 0) return 0;
  source.Skip(4);  // logical screen width and height
  std::uint8_t packed = 0;
  if (!source.ReadByte(&packed)) return 0;
  source.Skip(2);  // background colour index, pixel aspect ratio
  // The top bit says that a colour table follows.
  if (packed & 0x80) source.Skip(ColourTableSize(packed));

  int count = 0;
  while (!source.AtEnd()) {
    std::uint8_t block = 0;
    if (!source.ReadByte(&block)) break;  // the end: the images met so far
    switch (block) {
      case 0x00:
        break;
      case 0x21: {
        std::uint8_t label = 0;
        if (!source.ReadByte(&label)) return count;
        // These four extensions all carry their content as sub-blocks, so one skip passes any of
        // them.
        if (label != 0x01 && label != 0xF9 && label != 0xFE && label != 0xFF) return 0;
        SkipSubBlocks(source);
        break;
      }
      case 0x2C: {
        // Counted before its data is passed, so an image whose data is cut short still counts.
        ++count;
        source.Skip(8);  // left, top, width, height
        std::uint8_t imagePacked = 0;
        if (!source.ReadByte(&imagePacked)) return 0;
        if (imagePacked & 0x80) source.Skip(ColourTableSize(imagePacked));
        std::uint8_t minimumCodeSize = 0;
        // A failure needs no test here: the sub-block read fails as well, and the loop then ends
        // with the count so far.
        source.ReadByte(&minimumCodeSize);
        SkipSubBlocks(source);
        break;
      }
      case 0x3B:
        return count;
      default:
        return 0;
    }
  }
  return count;
}

int GifFrameCountOfBytes(const std::uint8_t* data, std::size_t size) {
  MemorySource source(data, size);
  return GifFrameCount(source);
}

int GifFrameCountOfFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  FileSource source(file);
  return GifFrameCount(source);
}

}  // namespace qbx::blocking
