/*
 * Reads build output from disk and turns it into plain values that checks can inspect: lines,
 * bytes, entry names, pixels and sample statistics. The two decoders work on bytes already in
 * memory, so a file goes through ReadFile first. Failure comes back as an empty optional, except
 * in Manifest, where an unopened file looks like an empty list. No state is kept between calls.
 */
#include "ContentFiles.h"

#include <stb_image.h>
#include <unzip.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace content {

std::string ResourcesDir() { return std::string(KAVRO_BINARY_DIR) + "/Resources"; }

std::vector<std::string> Manifest() {
  std::ifstream in(std::string(KAVRO_BINARY_DIR) + "/content_manifest.txt");
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// An empty file that opens gives an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::string>> ListZip(const std::string& path) {
  unzFile zip = unzOpen(path.c_str());
  if (!zip) return std::nullopt;
  std::vector<std::string> names;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK) names.push_back(name);
  }
  unzClose(zip);
  return names;
}

std::optional<Image> DecodeImage(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces RGBA output whatever the file holds, which Image::Alpha relies on; n only
  // receives the file's own channel count.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!pixels) return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

namespace {

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

// Follows fread: copies what is left at most and returns whole items, so 0 at the end of the bytes
// means end of file.
size_t ReadCb(void* dst, size_t size, size_t count, void* user) {
  auto* r = static_cast<MemoryReader*>(user);
  size_t want = size * count;
  size_t left = r->bytes->size() - r->pos;
  size_t n = want < left ? want : left;
  std::memcpy(dst, r->bytes->data() + r->pos, n);
  r->pos += n;
  return size ? n / size : 0;
}

int SeekCb(void* user, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(user);
  long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(r->pos)
                                                               : static_cast<long long>(r->bytes->size());
  long long to = base + offset;
  // Landing exactly on the size is allowed, because vorbisfile seeks to the end to learn the
  // length.
  if (to < 0 || to > static_cast<long long>(r->bytes->size())) return -1;
  r->pos = static_cast<size_t>(to);
  return 0;
}

long TellCb(void* user) { return static_cast<long>(static_cast<MemoryReader*>(user)->pos); }

} // namespace

std::optional<Audio> DecodeOgg(const std::vector<uint8_t>& bytes) {
  MemoryReader reader{&bytes};
  OggVorbis_File vf;
  // No close callback: the reader lives on this stack and borrows the caller's bytes.
  ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return std::nullopt;
  Audio audio;
  vorbis_info* info = ov_info(&vf, -1);
  audio.channels = info->channels;
  audio.rate = info->rate;
  audio.seconds = ov_time_total(&vf, -1);
  char buffer[8192];
  int section = 0;
  double sum = 0, total = 0;
  long long count = 0;
  // The last 10 ms of samples, as a ring.
  std::vector<int> tail(static_cast<size_t>(audio.rate / 100 * audio.channels), 0);
  size_t tailPos = 0;
  bool ok = true;
  for (;;) {
    // Asks for little-endian, 16-bit, signed samples, with channels interleaved.
    long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n == 0) break;
    // A negative result is a gap or corrupt data; the whole sound is then refused, after ov_clear.
    if (n < 0) {
      ok = false;
      break;
    }
    for (long i = 0; i + 1 < n; i += 2) {
      int16_t s;
      std::memcpy(&s, buffer + i, 2);
      // Widened to int first, since -32768 has no positive 16-bit counterpart.
      int a = std::abs(static_cast<int>(s));
      if (a > audio.peak) audio.peak = a;
      if (count < audio.channels && a > audio.first) audio.first = a;
      // At 44100 Hz stereo the ring holds 441 * 2 = 882 values. Overwriting leaves the newest
      // ones, and their order does not matter to a maximum; a shorter sound leaves harmless zeros.
      if (!tail.empty()) tail[tailPos++ % tail.size()] = a;
      sum += static_cast<double>(s) * s;
      total += s;
      ++count;
    }
  }
  ov_clear(&vf);
  if (!ok) return std::nullopt;
  audio.rms = count ? std::sqrt(sum / count) / 32768.0 : 0;
  audio.mean = count ? total / count / 32768.0 : 0;
  for (int a : tail) audio.endPeak = std::max(audio.endPeak, a);
  return audio;
}

} // namespace content
