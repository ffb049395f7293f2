#pragma once
// The test program stands in front of vorbisfile's ov_read: by default it passes every
// call through, but a test can make it fail hard, the way a broken link or a decoder in
// a bad state does, and it counts the holes vorbisfile reports.

namespace soundtest {

// From now on every ov_read answers this error (e.g. OV_EBADLINK); 0 passes through again.
void FailDecoding(int error);
// OV_HOLE answers seen since the last reset.
int HolesSeen();
void ResetDecodeCounters();

}  // namespace soundtest
