/*
 * Writes and reads records as blocks framed by a length byte on both sides. The leading byte lets
 * the reader go forward, the trailing one lets step_back_segmented go backward without knowing
 * where the record began. Positions are byte offsets, and the first record is at 1, behind the
 * start byte.
 */
#include "services/segmented_records.h"

namespace services {

Bytes segmented_blocks(std::span<const std::uint8_t> record) {
  Bytes out;
  append_segmented_blocks(record, out);
  return out;
}

void append_segmented_blocks(std::span<const std::uint8_t> record, Bytes& out) {
  // Two length bytes per block: 300 bytes make three blocks and 306 bytes.
  out.reserve(out.size() + record.size() + 2 * (record.size() / block_bytes + 1));
  std::size_t at = 0;
  // The body runs at least once, so an empty record still becomes one block, 0 0. Exactly 128
  // bytes are one last block, with no empty block after it.
  do {
    const std::size_t left = record.size() - at;
    const bool last = left <= block_bytes;
    const std::size_t n = last ? left : block_bytes;
    const auto mark = static_cast<std::uint8_t>(last ? n : continued_block);
    out.push_back(mark);
    out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(at),
               record.begin() + static_cast<std::ptrdiff_t>(at + n));
    out.push_back(mark);
    at += n;
  } while (at < record.size());
}

IoStatus read_segmented(BufferedFile& file, std::int64_t& pos, Bytes& record, std::string& reason) {
  record.clear();
  if (pos == 1 && file.byte_at(0) != start_byte) {
    reason = "not an unformatted sequential file (no start byte)";
    return IoStatus::error;
  }
  std::int64_t at = pos;
  for (;;) {
    const int mark = file.byte_at(at);
    // Only the first block may meet the end; after a continued block the same bytes mean a broken
    // record.
    if (record.empty() && at == pos && (mark < 0 || mark == end_byte)) {
      // The physical end without the end byte: the writer stopped after
      // its last whole record.
      reason = "end of file";
      return IoStatus::end_of_file;
    }
    if (mark < 0 || mark > continued_block) {
      reason = mark < 0 ? "record cut short" : "bad block length byte";
      return IoStatus::error;
    }
    const std::size_t n = mark == continued_block ? block_bytes : static_cast<std::size_t>(mark);
    const std::size_t old = record.size();
    record.resize(old + n);
    if (file.read(at + 1, record.data() + old, n) != n || file.byte_at(at + 1 + static_cast<std::int64_t>(n)) != mark) {
      reason = "trailing block length byte differs from the leading one";
      return IoStatus::error;
    }
    at += static_cast<std::int64_t>(n) + 2;
    if (mark != continued_block) break;
  }
  // Reached only on success, so an error leaves pos at the start of the record.
  pos = at;
  return IoStatus::ok;
}

bool step_back_segmented(BufferedFile& file, std::int64_t& pos) {
  if (pos <= 1) return true;
  const int last = file.byte_at(pos - 1);
  if (last < 0 || last > static_cast<int>(block_bytes)) return false;
  // A 4-byte record at 1 ends before pos 7: 7 - 4 - 2 = 1.
  std::int64_t start = pos - last - 2;
  // Blocks before the last one of the same record end with 129.
  while (start > 1 && file.byte_at(start - 1) == continued_block) start -= static_cast<std::int64_t>(block_bytes) + 2;
  if (start < 1) return false;
  pos = start;
  return true;
}

}  // namespace services
