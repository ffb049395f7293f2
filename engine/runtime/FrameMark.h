#pragma once
// Start-up timing for the benchmark: with KAVRO_FRAME_MARK naming a file, each mark
// appends "NAME SECONDS PEAK_KB" to it: the monotonic clock right after a buffer swap
// and the process's peak resident memory (VmHWM). Without the variable nothing happens.
// With KAVRO_FRAME_COUNT naming a file, that file holds the count of frames presented so
// far, rewritten once a second (for long runs watched from outside).
namespace KAV {

// After every presented frame (the draw step): the first one is marked "first", and a
// requested mark is written once its frame has been presented.
void MarkFrameSwapped();
// Marks the swap of the frame after the current one under that name.
void RequestFrameMark(const char* name);

}  // namespace KAV
