// The segmented form of unformatted sequential records: byte 75 at the
// start, each record as blocks L data L (L = 129: 128 bytes and the record
// goes on; 0 to 128: the last block), byte 130 after the last record.
// Internal to the file units.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "services/buffered_file.h"
#include "services/io_items.h"

namespace services {

inline constexpr std::uint8_t start_byte = 75;
inline constexpr std::uint8_t end_byte = 130;
inline constexpr std::uint8_t continued_block = 129;
inline constexpr std::size_t block_bytes = 128;

// The blocks of one record; the appending form lets a writer reuse its buffer.
Bytes segmented_blocks(std::span<const std::uint8_t> record);
void append_segmented_blocks(std::span<const std::uint8_t> record, Bytes& out);

// Reads the record at pos (the offset of its first length byte) and moves
// pos behind it. A missing end byte reads as end of file; a bad length
// byte, a wrong trailing byte or a record cut short is an error.
IoStatus read_segmented(BufferedFile& file, std::int64_t& pos, Bytes& record, std::string& reason);

// Moves pos to the start of the record before it; false on a broken file.
bool step_back_segmented(BufferedFile& file, std::int64_t& pos);

}  // namespace services
