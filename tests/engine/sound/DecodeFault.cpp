/*
 * Replaces ov_read for the test program: a call returns the error a test has set, or goes on to
 * the library with OV_HOLE answers counted, through two atomics that may be used from different
 * threads.
 */
#include "DecodeFault.h"

#include <dlfcn.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdlib>

namespace soundtest {

namespace {
std::atomic<int> gFailWith{0};
std::atomic<int> gHoles{0};
}  // namespace

void FailDecoding(int error) {
    gFailWith = error;
}

int HolesSeen() {
    return gHoles;
}

void ResetDecodeCounters() {
    gHoles = 0;
    gFailWith = 0;
}

}  // namespace soundtest

// The engine's calls land here before the library's own ov_read.
extern "C" long ov_read(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                        int* bitstream) {
    using Read = long (*)(OggVorbis_File*, char*, int, int, int, int, int*);
    // RTLD_NEXT searches past this definition; finding this function again would recurse without
    // end.
    static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "ov_read"));
    if (!real) std::abort();
    if (int error = soundtest::gFailWith.load(); error != 0) return error;
    long got = real(vf, buffer, length, bigendianp, word, sgned, bitstream);
    if (got == OV_HOLE) ++soundtest::gHoles;
    return got;
}
