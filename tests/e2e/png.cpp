#include "tests/e2e/png.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {
namespace {

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBe32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<unsigned>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return false;
  }
  // Filter type 0 in front of every row, then the RGB bytes.
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      unsigned p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  // zlib stream of stored blocks, at most 65535 bytes each, and Adler-32.
  std::string z = "\x78\x01";
  uint32_t a = 1, b = 0;
  for (char byte : raw) {
    const auto c = static_cast<unsigned char>(byte);
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n >= raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>((n >> 8) & 0xFF);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    if (last) break;
  }
  PutBe32(z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  std::ofstream out(file, std::ios::binary);
  out << png;
  return static_cast<bool>(out);
}

namespace {

// --- Reading ------------------------------------------------------------------

// Inflate (RFC 1951): stored, fixed and dynamic Huffman blocks.
class Inflater {
 public:
  Inflater(const std::string& in, size_t at) : in_(in), at_(at) {}

  bool Run(std::string& out) {
    for (;;) {
      const uint32_t last = Bits(1), type = Bits(2);
      if (failed_) return false;
      bool ok = false;
      switch (type) {
        case 0: ok = Stored(out); break;
        case 1: ok = FixedBlock(out); break;
        case 2: ok = DynamicBlock(out); break;
        default: return false;
      }
      if (!ok || failed_) return false;
      if (last) return true;
    }
  }

 private:
  // A canonical Huffman code: how many codes of each length, and the symbols
  // in code order.
  struct Code {
    std::array<uint16_t, 16> count{};
    std::vector<uint16_t> symbol;
  };

  uint32_t Bits(int n) {
    while (bitCount_ < n) {
      if (at_ >= in_.size()) {
        failed_ = true;
        return 0;
      }
      bitBuffer_ |= static_cast<uint32_t>(static_cast<uint8_t>(in_[at_++])) << bitCount_;
      bitCount_ += 8;
    }
    const uint32_t v = bitBuffer_ & ((1u << n) - 1);
    bitBuffer_ >>= n;
    bitCount_ -= n;
    return v;
  }

  static Code Build(const uint8_t* lengths, size_t n) {
    Code c;
    for (size_t i = 0; i < n; ++i) ++c.count[lengths[i]];
    c.count[0] = 0;
    std::array<uint16_t, 16> offset{};
    for (size_t len = 1; len < 15; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + c.count[len]);
    c.symbol.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (lengths[i]) c.symbol[offset[lengths[i]]++] = static_cast<uint16_t>(i);
    }
    return c;
  }

  int Decode(const Code& c) {
    int code = 0, first = 0, index = 0;
    for (size_t len = 1; len < 16; ++len) {
      code |= static_cast<int>(Bits(1));
      const int count = c.count[len];
      if (code - first < count) return c.symbol[static_cast<size_t>(index + code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    failed_ = true;
    return -1;
  }

  bool Stored(std::string& out) {
    bitBuffer_ = 0;
    bitCount_ = 0;
    if (at_ + 4 > in_.size()) return false;
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(in_[at_ + i])); };
    const uint32_t len = byte(0) | byte(1) << 8, nlen = byte(2) | byte(3) << 8;
    at_ += 4;
    if ((len ^ 0xFFFF) != nlen || at_ + len > in_.size()) return false;
    out.append(in_, at_, len);
    at_ += len;
    return true;
  }

  bool Codes(std::string& out, const Code& lengthCode, const Code& distanceCode) {
    static constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint16_t kDistanceBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                 33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      const int symbol = Decode(lengthCode);
      if (failed_ || symbol < 0) return false;
      if (symbol < 256) {
        out += static_cast<char>(symbol);
        continue;
      }
      if (symbol == 256) return true;
      const int l = symbol - 257;
      if (l >= 29) return false;
      const size_t length = kLengthBase[l] + Bits(kLengthExtra[l]);
      const int d = Decode(distanceCode);
      if (failed_ || d < 0 || d >= 30) return false;
      const size_t distance = kDistanceBase[d] + Bits(kDistanceExtra[d]);
      if (distance > out.size()) return false;
      for (size_t i = 0; i < length; ++i) out += out[out.size() - distance];
    }
  }

  bool FixedBlock(std::string& out) {
    uint8_t lengths[288 + 30];
    for (int i = 0; i < 144; ++i) lengths[i] = 8;
    for (int i = 144; i < 256; ++i) lengths[i] = 9;
    for (int i = 256; i < 280; ++i) lengths[i] = 7;
    for (int i = 280; i < 288; ++i) lengths[i] = 8;
    for (int i = 288; i < 318; ++i) lengths[i] = 5;
    return Codes(out, Build(lengths, 288), Build(lengths + 288, 30));
  }

  bool DynamicBlock(std::string& out) {
    const size_t nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
    if (failed_ || nlen > 286 || ndist > 30) return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t lengths[320] = {};
    for (size_t i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(Bits(3));
    const Code lengthsCode = Build(lengths, 19);
    size_t i = 0;
    while (i < nlen + ndist) {
      const int symbol = Decode(lengthsCode);
      if (failed_ || symbol < 0) return false;
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint8_t repeated = 0;
      size_t times = 0;
      if (symbol == 16) {
        if (i == 0) return false;
        repeated = lengths[i - 1];
        times = 3 + Bits(2);
      } else if (symbol == 17) {
        times = 3 + Bits(3);
      } else {
        times = 11 + Bits(7);
      }
      if (i + times > nlen + ndist) return false;
      while (times--) lengths[i++] = repeated;
    }
    return Codes(out, Build(lengths, nlen), Build(lengths + nlen, ndist));
  }

  const std::string& in_;
  size_t at_;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  bool failed_ = false;
};

uint32_t Be32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::optional<Picture> ReadPng(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    error = "not a PNG file";
    return std::nullopt;
  }
  Picture picture;
  int channels = 0;
  std::string z;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = Be32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (at + 12 + length > png.size()) break;
    if (type == "IHDR" && length >= 13) {
      picture.width = static_cast<int>(Be32(png, at + 8));
      picture.height = static_cast<int>(Be32(png, at + 12));
      const int depth = static_cast<uint8_t>(png[at + 16]), colour = static_cast<uint8_t>(png[at + 17]);
      const int interlace = static_cast<uint8_t>(png[at + 20]);
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        error = "not an 8-bit RGB or RGBA picture without interlace";
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      z.append(png, at + 8, length);
    }
    at += 12 + length;
  }
  if (channels == 0 || picture.width <= 0 || picture.height <= 0 || z.size() < 2) {
    error = "no picture in the file";
    return std::nullopt;
  }
  std::string raw;
  if (!Inflater(z, 2).Run(raw)) {
    error = "broken compressed data";
    return std::nullopt;
  }
  const size_t stride = static_cast<size_t>(picture.width) * static_cast<size_t>(channels);
  const size_t height = static_cast<size_t>(picture.height);
  if (raw.size() < height * (stride + 1)) {
    error = "too little picture data";
    return std::nullopt;
  }
  // Undo each row's filter against the row above (zeros above the first).
  std::vector<uint8_t> rows(height * stride), zero(stride, 0);
  for (size_t y = 0; y < height; ++y) {
    const int filter = static_cast<uint8_t>(raw[y * (stride + 1)]);
    const auto* src = reinterpret_cast<const uint8_t*>(raw.data() + y * (stride + 1) + 1);
    uint8_t* row = rows.data() + y * stride;
    const uint8_t* up = y ? row - stride : zero.data();
    for (size_t x = 0; x < stride; ++x) {
      const int a = x >= static_cast<size_t>(channels) ? row[x - static_cast<size_t>(channels)] : 0;
      const int b = up[x], c = x >= static_cast<size_t>(channels) ? up[x - static_cast<size_t>(channels)] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: error = "unknown row filter"; return std::nullopt;
      }
      row[x] = static_cast<uint8_t>(src[x] + predicted);
    }
  }
  picture.pixels.resize(height * static_cast<size_t>(picture.width));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint8_t* p = rows.data() + i * static_cast<size_t>(channels);
    picture.pixels[i] = static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2];
  }
  return picture;
}

}  // namespace e2e
