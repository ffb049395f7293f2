#pragma once
// One Ogg Vorbis sound held in memory, played through one OpenAL source: decoded whole
// into one buffer when opened, or streamed in 48000-byte chunks through two buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

struct OggVorbis_File;

namespace KAV {

class KCSound {
public:
    static constexpr int kMaxSources = 16;   // process-wide
    static constexpr int kChunkBytes = 48000;

    KCSound() = default;
    ~KCSound();
    KCSound(const KCSound&) = delete;
    KCSound& operator=(const KCSound&) = delete;

    // Opens the decoder over the bytes (kept, not copied); a whole sound is decoded into
    // its buffer at once. 1, or -112 when the bytes are no Ogg Vorbis stream.
    int Open(const void* bytes, size_t size, bool whole);

    // Starts the sound when a source is free. True only when it was already playing;
    // false when it has just started, and also when all sources are taken (it stays
    // stopped then) or it has no context.
    bool Play();

    // Stops the sound, rewinds it and gives its source back.
    void Stop();

    // The sound thread's service step (refills stream buffers, stops ended sounds).
    // `elapsed` is the time since the previous step.
    void Update(float elapsed);

    // The whole stream's duration in seconds.
    double GetLength() const;

    // Sets the source gain now (when it has a source) and for every later Play.
    void SetGain(float gain);

    bool IsPlaying() const;
    bool IsWhole() const { return mWhole != 0; }
    bool HasSource() const;
    int GetChannels() const { return mChannels; }
    int GetSampleRate() const { return mSampleRate; }

    // Sources in use across the process.
    static int GetSourceCount();

    // Gives up every OpenAL object (the device is going away); the sound never plays again.
    void ReleaseOpenAL();

    // The memory the decoder reads from.
    struct MemoryReader {
        const unsigned char* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

private:
    // Decodes into the PCM buffer up to `capacity` bytes; the decoded byte count, with
    // `failed` set on a hard decoding error.
    size_t Decode(size_t capacity, bool& failed);
    // Decodes one chunk into `buffer` and queues it: 1 queued, 0 end of stream, -1 failed.
    int RefillAndQueue(unsigned buffer);
    // True and the sound stopped when the last OpenAL call failed.
    bool StoppedOnError();

    size_t mPcmSize = 0;
    OggVorbis_File* mDecoder = nullptr;
    std::vector<unsigned char> mPcm;
    float mPlayTime = 0.0f;
    int mChannels = 0;
    MemoryReader mReader;
    int mFormat = 0;
    unsigned mSource = 0;
    unsigned mBuffers[2] = {0, 0};
    int mSampleRate = 0;
    uint8_t mWhole = 0;
    uint8_t mPlaying = 0;
    uint8_t mDraining = 0;  // the stream has ended; the queued buffers are still playing
    float mGain = 1.0f;
    void* mContext = nullptr;  // ALCcontext*
};

}  // namespace KAV
