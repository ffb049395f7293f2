/*
 * Plays Ogg Vorbis data from memory through OpenAL, either decoded whole into one buffer or
 * streamed through two that take turns. Open sets up the decoder over the caller's bytes, Play
 * creates a source and Update must then be called regularly to refill the stream and to free the
 * source at the end. Stop rewinds for another Play; ReleaseOpenAL ends the sound's use of OpenAL
 * for good. The entry points hold gSoundLock, which is recursive because they call one another,
 * while Decode, StoppedOnError and RefillAndQueue rely on their caller holding it.
 */
#include "engine/sound/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/sound/SoundLock.h"

namespace KAV {

namespace {

// Sources in use, changed only under gSoundLock.
int gSourceCount = 0;

// A whole-decoded sound larger than this is refused rather than allocated.
constexpr int64_t kMaxWholeBytes = int64_t(256) << 20;

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* reader = static_cast<KCSound::MemoryReader*>(source);
    if (size == 0 || count == 0 || reader->position >= reader->size) return 0;
    size_t remaining = reader->size - reader->position;
    // Only whole items are handed out, as with fread: with 10 bytes left, size 4 and count 5, two
    // items are copied. Dividing also avoids an overflow of size times count.
    size_t items = std::min(count, remaining / size);
    size_t bytes = items * size;
    std::memcpy(out, reader->data + reader->position, bytes);
    reader->position += bytes;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<KCSound::MemoryReader*>(source);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = int64_t(reader->position); break;
        case SEEK_END: base = int64_t(reader->size); break;
        default: return -1;
    }
    // Checked before the addition, which could overflow; a negative offset cannot, because base is
    // never below 0.
    if ((offset > 0 && base > INT64_MAX - offset)) return -1;
    int64_t target = base + offset;
    // The position just behind the last byte is allowed, as a seek to the end lands there. A
    // refused seek leaves the position unchanged.
    if (target < 0 || target > int64_t(reader->size)) return -1;
    reader->position = size_t(target);
    return 0;
}

long TellMemory(void* source) {
    return long(static_cast<KCSound::MemoryReader*>(source)->position);
}

// The reader does not own the bytes, so there is nothing to free.
int CloseMemory(void*) {
    return 0;
}

}  // namespace

KCSound::~KCSound() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    ReleaseOpenAL();
    if (mDecoder) {
        ov_clear(mDecoder);
        delete mDecoder;
        mDecoder = nullptr;
    }
}

int KCSound::GetSourceCount() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    return gSourceCount;
}

int KCSound::Open(const void* bytes, size_t size, bool whole) {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    // An open sound cannot be opened again; it keeps its decoder and the call fails.
    if (mDecoder || !bytes) return -112;
    // The bytes are not copied: the caller must keep them alive as long as the decoder. The
    // decoder also holds the address of mReader, so this object must not move meanwhile.
    mReader = MemoryReader{static_cast<const unsigned char*>(bytes), size, 0};
    auto* decoder = new OggVorbis_File{};
    ov_callbacks callbacks{ReadMemory, SeekMemory, CloseMemory, TellMemory};
    if (ov_open_callbacks(&mReader, decoder, nullptr, 0, callbacks) < 0) {
        delete decoder;
        return -112;
    }
    vorbis_info* info = ov_info(decoder, -1);
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT_MAX) {
        ov_clear(decoder);
        delete decoder;
        return -112;
    }
    mDecoder = decoder;
    mChannels = info->channels;
    mSampleRate = int(info->rate);
    mFormat = mChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    mWhole = 0;
    mPlaying = 0;
    mDraining = 0;
    if (whole) {
        ogg_int64_t samples = ov_pcm_total(decoder, -1);
        // Comparing against the limit divided by 4 keeps the multiplication below from
        // overflowing; at most 67108864 samples pass.
        if (samples < 0 || samples > kMaxWholeBytes / 4) {
            ov_clear(mDecoder);
            delete mDecoder;
            mDecoder = nullptr;
            return -112;
        }
        // Four bytes per sample are two channels of 16 bits; a mono stream fills only half of
        // them.
        mPcmSize = size_t(samples) * 4;
    } else {
        mPcmSize = size_t(kChunkBytes);
    }
    mPcm.assign(mPcmSize, 0);

    mContext = alcGetCurrentContext();
    if (whole) {
        mWhole = 1;
        // Without a current context the sound still opens: GetLength works, but Play has nothing
        // to play on.
        if (!mContext) return 1;
        // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise the
        // check below would blame the wrong call.
        alGetError();
        // Whole sounds play from the first buffer only; the second is just deleted along with it.
        alGenBuffers(2, mBuffers);
        if (alGetError() != AL_NO_ERROR) {
            mBuffers[0] = mBuffers[1] = 0;
            return 1;
        }
        bool failed = false;
        size_t decoded = Decode(mPcmSize, failed);
        alBufferData(mBuffers[0], mFormat, mPcm.data(), ALsizei(decoded), mSampleRate);
        alGetError();
        // The samples now live in the OpenAL buffer.
        std::vector<unsigned char>().swap(mPcm);
    }
    return 1;
}

size_t KCSound::Decode(size_t capacity, bool& failed) {
    failed = false;
    capacity = std::min(capacity, mPcm.size());
    size_t total = 0;
    int holes = 0;
    while (total < capacity) {
        int bitstream = 0;
        int want = int(std::min<size_t>(capacity - total, size_t(INT_MAX)));
        // Asks for little-endian, 16-bit, signed samples. One call may return far less than
        // wanted, hence the loop.
        long got = ov_read(mDecoder, reinterpret_cast<char*>(mPcm.data() + total), want, 0, 2, 1,
                           &bitstream);
        if (got > 0) {
            total += size_t(got);
            holes = 0;
        } else if (got == 0) {
            // The end of the stream is not a failure; the caller sees it as a short or zero count.
            break;
        } else if (got == OV_HOLE && ++holes < 1000) {
            continue;  // a gap in the data: carry on after it
        } else {
            failed = true;
            break;
        }
    }
    return total;
}

// After true the source is gone, so callers must return at once. It reports any pending error,
// which is why Play and Update clear the old one first.
bool KCSound::StoppedOnError() {
    if (alGetError() == AL_NO_ERROR) return false;
    Stop();
    return true;
}

// Returns 1 when a chunk was queued, 0 at the end of the stream and -1 on an error. The buffer
// must not be in the queue, since OpenAL refuses new data for a buffer in use. A short last chunk
// still counts as 1; the next call then gives 0.
int KCSound::RefillAndQueue(unsigned buffer) {
    bool failed = false;
    size_t decoded = Decode(mPcmSize, failed);
    if (failed) return -1;
    if (decoded == 0) return 0;
    ALuint name = buffer;
    alBufferData(name, mFormat, mPcm.data(), ALsizei(decoded), mSampleRate);
    if (alGetError() != AL_NO_ERROR) return -1;
    alSourceQueueBuffers(mSource, 1, &name);
    if (alGetError() != AL_NO_ERROR) return -1;
    return 1;
}

bool KCSound::Play() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    if (!mContext || !mDecoder) return false;
    if (mPlaying) return true;
    if (gSourceCount >= kMaxSources) return false;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return false;
    // The source is recorded and counted before anything else can fail, so that Stop can undo
    // every later step.
    mSource = source;
    ++gSourceCount;
    mPlaying = 1;
    mDraining = 0;
    mPlayTime = 0.0f;
    alSourcef(mSource, AL_GAIN, mGain);
    if (StoppedOnError()) return false;
    if (mWhole) {
        alSourcei(mSource, AL_BUFFER, ALint(mBuffers[0]));
        if (StoppedOnError()) return false;
    } else {
        alGenBuffers(2, mBuffers);
        if (alGetError() != AL_NO_ERROR) {
            // Zero names make the deletion in Stop harmless, as OpenAL ignores buffer name 0.
            mBuffers[0] = mBuffers[1] = 0;
            Stop();
            return false;
        }
        // Both buffers are filled before they are queued: OpenAL refuses a filled buffer
        // queued behind an empty one, which would stop the stream at its first refill.
        for (unsigned buffer : mBuffers) {
            int result = RefillAndQueue(buffer);
            if (result < 0) {
                Stop();
                return false;
            }
            if (result == 0) {
                // The stream fits into the chunks queued so far, so Update only has to wait for
                // them to finish.
                mDraining = 1;
                break;
            }
        }
        ALint queued = 0;
        alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
        // A stream without samples queues nothing and gives its source back here.
        if (StoppedOnError() || queued == 0) {
            Stop();
            return false;
        }
    }
    alSourcePlay(mSource);
    StoppedOnError();
    return false;
}

void KCSound::Stop() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    if (!mContext || !mSource) return;
    // Rewinds the decoder so that the next Play starts at the beginning.
    if (mDecoder) ov_pcm_seek(mDecoder, 0);
    alSourceStop(mSource);
    ALuint source = mSource;
    // The source goes before the buffers, because OpenAL does not delete a buffer still attached
    // to one. A whole sound keeps its buffers for the next Play.
    alDeleteSources(1, &source);
    mSource = 0;
    --gSourceCount;
    if (!mWhole) {
        alDeleteBuffers(2, mBuffers);
        mBuffers[0] = mBuffers[1] = 0;
    }
    mPlaying = 0;
    mDraining = 0;
    alGetError();
}

void KCSound::Update(float elapsed) {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    if (!mContext || !mSource || !mPlaying) return;
    alGetError();
    ALint state = AL_STOPPED;
    if (mWhole) {
        alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        if (StoppedOnError()) return;
        // A finished sound gives its source back here, which makes room under kMaxSources for
        // another.
        if (state != AL_PLAYING) Stop();
        return;
    }
    if (mDraining) {
        // The stream has ended: stop once the last queued chunk has been heard.
        alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        if (StoppedOnError()) return;
        if (state != AL_PLAYING) Stop();
        return;
    }
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    if (StoppedOnError()) return;
    // Normally one buffer per step; both only after the source ran dry, so that a
    // restart never replays a spent chunk.
    int refilled = 0;
    for (int i = 0; i < std::min(processed, 2); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        if (StoppedOnError()) return;
        // The buffer just taken off the queue is filled with the next chunk and goes to the back,
        // behind the one now playing.
        int result = RefillAndQueue(buffer);
        if (result < 0) {
            Stop();  // an undecodable stream would otherwise hold its source for ever
            return;
        }
        if (result == 0) {
            mDraining = 1;
            break;
        }
        ++refilled;
    }
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (StoppedOnError()) return;
    if (state != AL_PLAYING) {
        // A source that ran dry has heard all it held; at the end of the stream only a
        // chunk queued just now is left to play (a restart would replay the spent ones).
        if (mDraining && refilled == 0) {
            Stop();
            return;
        }
        // Play sets the time to 0 and each completed feeding step adds to it, so a source is not
        // restarted before that time has moved.
        if (mPlayTime != 0.0f) {
            alSourcePlay(mSource);  // ran dry before the refill: go on
            if (StoppedOnError()) return;
        }
    }
    mPlayTime += elapsed;
}

double KCSound::GetLength() const {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    if (!mDecoder) return 0.0;
    double length = ov_time_total(mDecoder, -1);
    // A negative value is the decoder's error code, not a length.
    return length < 0 ? 0.0 : length;
}

void KCSound::SetGain(float gain) {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    // Kept even without a source, because each Play creates a new one and gives it this gain.
    mGain = gain;
    if (!mContext || !mSource) return;
    alGetError();
    alSourcef(mSource, AL_GAIN, gain);
    StoppedOnError();
}

bool KCSound::IsPlaying() const {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    return mPlaying != 0;
}

bool KCSound::HasSource() const {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    return mSource != 0;
}

// Must run while the context is still current, since the calls below act on it. The decoder stays,
// so GetLength still works afterwards.
void KCSound::ReleaseOpenAL() {
    std::lock_guard<std::recursive_mutex> guard(gSoundLock);
    if (!mContext) return;
    if (mSource) {
        alSourceStop(mSource);
        ALuint source = mSource;
        alDeleteSources(1, &source);
        mSource = 0;
        --gSourceCount;
    }
    alDeleteBuffers(2, mBuffers);
    mBuffers[0] = mBuffers[1] = 0;
    mPlaying = 0;
    mDraining = 0;
    alGetError();
    // From here on Play, Stop, Update and a second release return early, and SetGain only stores
    // its value.
    mContext = nullptr;
}

}  // namespace KAV
