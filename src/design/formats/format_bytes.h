// Bytes of a design file in memory: bounds-checked reads in either byte order, and a growing
// buffer for writers with its offsets patched once a length is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A view of a file's bytes. Every read takes the offset and is valid only where Has says so.
struct FileBytes {
  // Not owned: the bytes must outlive the view.
  const uint8_t* data = nullptr;
  size_t size = 0;

  // Written without at + count, which could wrap for a huge count. With size 12 and at 10, a count
  // of 3 fails because only 2 bytes are left.
  bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
  uint8_t U8(size_t at) const { return data[at]; }
  // The byte as two's complement: 0xFF gives -1 and 0x80 gives -128.
  int8_t I8(size_t at) const { return static_cast<int8_t>(data[at]); }
  uint16_t U16Le(size_t at) const { return static_cast<uint16_t>(data[at] | data[at + 1] << 8); }
  uint16_t U16Be(size_t at) const { return static_cast<uint16_t>(data[at] << 8 | data[at + 1]); }
  int16_t I16Be(size_t at) const { return static_cast<int16_t>(U16Be(at)); }
  uint32_t U24Le(size_t at) const {
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]) << 16;
  }
  uint32_t U24Be(size_t at) const {
    return static_cast<uint32_t>(data[at]) << 16 | static_cast<uint32_t>(data[at + 1]) << 8 |
           static_cast<uint32_t>(data[at + 2]);
  }
  // The upper half is widened before the shift, because a uint16_t promotes to int and 0x8000 <<
  // 16 would not fit there.
  uint32_t U32Le(size_t at) const { return U16Le(at) | static_cast<uint32_t>(U16Le(at + 2)) << 16; }
  uint32_t U32Be(size_t at) const { return static_cast<uint32_t>(U16Be(at)) << 16 | U16Be(at + 2); }
  int32_t I32Le(size_t at) const { return static_cast<int32_t>(U32Le(at)); }
  int32_t I32Be(size_t at) const { return static_cast<int32_t>(U32Be(at)); }
  // Checks its own bounds, so it needs no Has before it. An empty text matches at any offset up to
  // the size.
  bool StartsWith(size_t at, const char* text) const {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    if (!Has(at, n)) return false;
    for (size_t i = 0; i < n; ++i) {
      if (data[at + i] != static_cast<uint8_t>(text[i])) return false;
    }
    return true;
  }
  // Takes `count` bytes as they are, zero bytes included, and relies on the caller for the bounds.
  std::string Text(size_t at, size_t count) const {
    return std::string(reinterpret_cast<const char*>(data + at), count);
  }
};

// A file being written.
class ByteBuffer {
 public:
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Moves the bytes out, so this is the last call on a buffer; offsets must be patched before it.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

  // Keeps the low eight bits only. The wider writers rely on this and pass shifted values without
  // masking.
  void U8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  // No range check: -1 is stored as 0xFF, but 200 would read back as -56.
  void I8(int v) { U8(static_cast<uint8_t>(v)); }
  void U16Le(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U16Be(uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  // The top byte is dropped: 0x01020304 is written as 04 03 02.
  void U24Le(uint32_t v) {
    U16Le(v);
    U8(v >> 16);
  }
  void U24Be(uint32_t v) {
    U8(v >> 16);
    U16Be(v);
  }
  void U32Le(uint32_t v) {
    U16Le(v);
    U16Le(v >> 16);
  }
  void U32Be(uint32_t v) {
    U16Be(v >> 16);
    U16Be(v);
  }
  void I32Le(int32_t v) { U32Le(static_cast<uint32_t>(v)); }
  void I32Be(int32_t v) { U32Be(static_cast<uint32_t>(v)); }
  void I16Le(int v) { U16Le(static_cast<uint16_t>(v)); }
  void F32Le(float v) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    // Copies the bit pattern; a cast to an integer would convert the value instead.
    __builtin_memcpy(&bits, &v, sizeof bits);
    U32Le(bits);
  }
  void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Fill(size_t count, uint8_t value) { bytes_.insert(bytes_.end(), count, value); }
  // `more` must not be this buffer's own Bytes(), as a vector cannot insert a range of itself.
  void Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }

  // The patches overwrite bytes already written and never grow the buffer. Write a placeholder of
  // the same width first, and keep its offset from Size(); the offset is not checked.
  void PatchU24Le(size_t at, uint32_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    bytes_[at + 2] = static_cast<uint8_t>(v >> 16);
  }
  void PatchU32Le(size_t at, uint32_t v) {
    PatchU24Le(at, v);
    bytes_[at + 3] = static_cast<uint8_t>(v >> 24);
  }
  void PatchU16Le(size_t at, uint32_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void PatchU32Be(size_t at, uint32_t v) {
    bytes_[at] = static_cast<uint8_t>(v >> 24);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 16);
    bytes_[at + 2] = static_cast<uint8_t>(v >> 8);
    bytes_[at + 3] = static_cast<uint8_t>(v);
  }

 private:
  std::vector<uint8_t> bytes_;
};
