// Fuzzes the GIF frame counter: any bytes give a count without reading past them (the data is
// copied into a buffer of exactly its size, so AddressSanitizer sees any read beyond), the count
// never exceeds the image descriptors the bytes could hold, and the same bytes read from a file
// give the same count.
#include "browser_toolbar/content_blocking/gif_frames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto exact = std::make_unique<std::uint8_t[]>(size ? size : 1);
  if (size) std::copy(data, data + size, exact.get());
  const int count = qbx::blocking::GifFrameCountOfBytes(exact.get(), size);
  // Each counted image took at least its introducer and 9 descriptor bytes after a 13-byte header.
  if (count < 0 || (count > 0 && static_cast<std::size_t>(count) > (size - 13) / 10 + 1)) std::abort();

  static const std::string path = "/tmp/gif_frame_count_fuzz." + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(exact.get(), 1, size, file);
  std::fclose(file);
  if (qbx::blocking::GifFrameCountOfFile(path) != count) std::abort();
  return 0;
}
