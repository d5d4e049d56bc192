/*
 * Checks the in-memory stream. It covers writes that overwrite or extend the data, reads and seeks
 * from each origin, zero filling when writing past the end, size cuts, clearing, and copying a
 * whole stream from another.
 */
#include "platform/TMemoryStream.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace {

TEST(TMemoryStream, WritesReadsAndSeeks) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Size(), 0);
  stream.WriteBuffer("Hello", 5);
  EXPECT_EQ(stream.Position(), 5);
  stream.SetPosition(1);
  // Writing 2 bytes at position 1 ends at 3, inside the 5 bytes already there, so the bytes are
  // overwritten and the size stays 5.
  stream.WriteBuffer("EL", 2);
  EXPECT_EQ(stream.Size(), 5);
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadToEnd(), "HELlo");
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);  // at the end
  // Seeking -2 from the end of a 5-byte stream lands at 3, which leaves "lo" for the next read.
  EXPECT_EQ(stream.Seek(-2, soEnd), 3);
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string(buffer, 2), "lo");
  stream.SetPosition(0);
  // Read returns what is there, possibly 0, but ReadBuffer must get all 6 of the 5 bytes and
  // throws when it cannot.
  EXPECT_THROW(stream.ReadBuffer(buffer, 6), Exception);
  EXPECT_THROW(stream.Seek(-1, soBeginning), Exception);
}

TEST(TMemoryStream, WritingPastTheEndFillsWithZerosAndSizeCuts) {
  TMemoryStream stream;
  stream.SetPosition(3);
  stream.WriteBuffer("x", 1);
  EXPECT_EQ(stream.Size(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 4), std::string("\0\0\0x", 4));
  stream.SetSize(2);
  // Cutting the size to 2 while the position is 4 pulls the position back to the new end.
  EXPECT_EQ(stream.Position(), 2);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(TMemoryStream, CopiesFromAnotherStream) {
  TMemoryStream source;
  std::string big(20000, 'a');
  big[19999] = 'z';
  source.WriteBuffer(big.data(), big.size());
  TMemoryStream target;
  // Count 0 copies the whole source from its start, even though the source's position sits at its
  // end after the write, and returns the 20000 bytes copied.
  EXPECT_EQ(target.CopyFrom(source, 0), 20000);
  target.SetPosition(0);
  EXPECT_EQ(target.ReadToEnd(), big);
}

}  // namespace
