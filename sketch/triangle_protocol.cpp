/*
 * Turns triangulation requests and answers into flat byte strings and back. A message is a magic
 * number, then 32-bit counts, then the arrays those counts describe, with no padding or
 * separators, so an encoder and its decoder must handle the same fields in the same order.
 * ByteWriter appends, ByteReader walks forward through the bytes, and a decoder gives up with
 * nullopt at the first field that does not fit.
 */
#include "sketch/triangle_protocol.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace brisel {

namespace {

// The two kinds of message differ in their magic, so a request is never decoded as an answer or
// the other way round.
constexpr std::uint32_t kInputMagic = 0x49545242;   // "BRTI"
constexpr std::uint32_t kOutputMagic = 0x4f545242;  // "BRTO"

class ByteWriter {
 public:
  template <typename T>
  void Put(const T& value) {
    const std::size_t at = bytes_.size();
    // Fields follow one another unaligned, so values are copied bytewise instead of being stored
    // through a typed pointer.
    bytes_.resize(at + sizeof(T));
    std::memcpy(bytes_.data() + at, &value, sizeof(T));
  }
  template <typename T>
  void PutAll(const std::vector<T>& values) {
    // An empty vector may have a null data pointer, which memcpy must not be given even for a
    // length of zero.
    if (values.empty()) return;
    const std::size_t at = bytes_.size();
    bytes_.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes_.data() + at, values.data(), values.size() * sizeof(T));
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads fields in sequence from a string it does not own, so the string must outlive the reader.
// offset_ never passes the end, which keeps the unsigned subtraction size - offset_ from wrapping.
class ByteReader {
 public:
  explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}

  template <typename T>
  bool Get(T& value) {
    if (bytes_.size() - offset_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }
  // A count is trusted only as far as the message has bytes for it, so a
  // corrupt count never drives an allocation.
  template <typename T>
  bool GetAll(std::int64_t count, std::vector<T>& values) {
    // Dividing the bytes left avoids multiplying the count, which could overflow: with 50 bytes
    // left and 8-byte elements, a count of 6 passes and 7 is refused.
    if (count < 0 || static_cast<std::uint64_t>(count) > (bytes_.size() - offset_) / sizeof(T)) return false;
    values.resize(static_cast<std::size_t>(count));
    if (count > 0) std::memcpy(values.data(), bytes_.data() + offset_, values.size() * sizeof(T));
    offset_ += values.size() * sizeof(T);
    return true;
  }
  bool AtEnd() const { return offset_ == bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t offset_ = 0;
};

bool GetCount(ByteReader& reader, std::int32_t& count) { return reader.Get(count) && count >= 0; }

bool AllFinite(const std::vector<double>& values) {
  for (const double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

std::string EncodeTriangleInput(const TriangulationInput& input) {
  ByteWriter writer;
  writer.Put(kInputMagic);
  // Three points joined by three segments, without attributes or holes, take 20 bytes of header,
  // 48 of coordinates and 24 of segment indices, 92 in all.
  writer.Put(static_cast<std::int32_t>(input.NumberOfPoints()));
  writer.Put(static_cast<std::int32_t>(input.NumberOfPointAttributes));
  writer.Put(static_cast<std::int32_t>(input.NumberOfSegments()));
  writer.Put(static_cast<std::int32_t>(input.NumberOfHoles()));
  writer.PutAll(input.Points);
  writer.PutAll(input.PointAttributes);
  writer.PutAll(input.Segments);
  writer.PutAll(input.Holes);
  return writer.Take();
}

std::optional<TriangulationInput> DecodeTriangleInput(const std::string& bytes) {
  ByteReader reader(bytes);
  std::uint32_t magic = 0;
  std::int32_t points = 0, attributes = 0, segments = 0, holes = 0;
  if (!reader.Get(magic) || magic != kInputMagic) return std::nullopt;
  if (!GetCount(reader, points) || !GetCount(reader, attributes) || !GetCount(reader, segments) ||
      !GetCount(reader, holes)) {
    return std::nullopt;
  }
  TriangulationInput input;
  input.NumberOfPointAttributes = attributes;
  // The element counts are formed in 64 bits, because doubling a large 32-bit count would
  // overflow. Bytes left over after the last array fail the message just as missing ones do.
  if (!reader.GetAll(2 * std::int64_t{points}, input.Points) ||
      !reader.GetAll(std::int64_t{points} * attributes, input.PointAttributes) ||
      !reader.GetAll(2 * std::int64_t{segments}, input.Segments) ||
      !reader.GetAll(2 * std::int64_t{holes}, input.Holes) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return input;
}

std::string EncodeTriangleOutput(const TriangleOutput& output) {
  ByteWriter writer;
  writer.Put(kOutputMagic);
  // Neighbours gets no count of its own: the decoder expects as many entries as in Triangles, and
  // a list of another length makes the whole answer undecodable.
  writer.Put(static_cast<std::int32_t>(output.NumberOfPoints()));
  writer.Put(static_cast<std::int32_t>(output.NumberOfTriangles()));
  writer.Put(static_cast<std::int32_t>(output.NumberOfVoronoiPoints()));
  writer.PutAll(output.Points);
  writer.PutAll(output.Triangles);
  writer.PutAll(output.Neighbours);
  writer.PutAll(output.VoronoiPoints);
  return writer.Take();
}

std::optional<TriangleOutput> DecodeTriangleOutput(const std::string& bytes) {
  ByteReader reader(bytes);
  std::uint32_t magic = 0;
  std::int32_t points = 0, triangles = 0, voronoi = 0;
  if (!reader.Get(magic) || magic != kOutputMagic) return std::nullopt;
  if (!GetCount(reader, points) || !GetCount(reader, triangles) || !GetCount(reader, voronoi))
    return std::nullopt;
  TriangleOutput output;
  if (!reader.GetAll(2 * std::int64_t{points}, output.Points) ||
      !reader.GetAll(3 * std::int64_t{triangles}, output.Triangles) ||
      !reader.GetAll(3 * std::int64_t{triangles}, output.Neighbours) ||
      !reader.GetAll(2 * std::int64_t{voronoi}, output.VoronoiPoints) || !reader.AtEnd()) {
    return std::nullopt;
  }
  // A skeleton is built from these coordinates: a helper that computed NaN
  // or infinity has failed as surely as one that named a wrong corner.
  if (!AllFinite(output.Points) || !AllFinite(output.VoronoiPoints)) return std::nullopt;
  // Numbering is 0-based, so with 5 points the corners run from 0 to 4.
  for (const int corner : output.Triangles) {
    if (corner < 0 || corner >= points) return std::nullopt;
  }
  for (const int neighbour : output.Neighbours) {
    if (neighbour < -1 || neighbour >= triangles) return std::nullopt;
  }
  return output;
}

}  // namespace brisel
