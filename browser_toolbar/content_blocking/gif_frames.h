// The number of images in a GIF file, read the way content blocking needs it: only the block
// headers are read; colour tables and image data are moved over without being read. A file that
// is not a well-formed GIF (wrong signature, an unknown block or extension label, an image
// descriptor cut before its packed fields) counts 0. A file that ends without its trailer counts
// the images met so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qbx::blocking {

// Reads forward through some bytes. A read past the end fails and leaves the source at its end;
// a skip only moves the position (past the end too), so the next read fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // False at the end (nothing read).
  virtual bool ReadByte(std::uint8_t* byte) = 0;
  virtual bool ReadBytes(std::uint8_t* bytes, std::size_t count) = 0;
  virtual void Skip(std::size_t count) = 0;
  virtual bool AtEnd() const = 0;
};

int GifFrameCount(ByteSource& source);
int GifFrameCountOfBytes(const std::uint8_t* data, std::size_t size);
// 0 when the file cannot be opened.
int GifFrameCountOfFile(const std::filesystem::path& path);

}  // namespace qbx::blocking
