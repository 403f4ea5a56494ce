#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Decoded audio: 16-bit PCM, interleaved, mono or stereo. Shared between the element that
// owns it and the sources that play it; the device's buffer is made on first play.
class AudioClip {
public:
    // Decoding stops at this many bytes of 16-bit samples (the rest is logged and dropped):
    // over five minutes of stereo at 48 kHz, far more than a result sound needs.
    static constexpr std::int64_t MAX_SAMPLE_BYTES = 64LL * 1024 * 1024;
    // Files that declare a higher sample rate are refused.
    static constexpr int MAX_SAMPLE_RATE = 192000;

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // channels must be 1 or 2 and sampleRate positive (else none); a trailing partial frame
    // is dropped.
    static std::shared_ptr<AudioClip> FromPcm(std::vector<std::int16_t> interleaved, int channels,
                                              int sampleRate, QString name);
    // A built-in sound by resource name without extension, e.g. "Sounds/Results/tada"
    // (looked up under ":/assets/" with the extensions the decoder knows). Synchronous;
    // none when there is no such resource or it cannot be decoded.
    static std::shared_ptr<AudioClip> LoadFromResource(const QString& resourceName);
    // Decodes a file (wav, ogg, mp3, flac, whatever the decoder reads) up to the sample
    // budget; none on failure.
    // Safe to call on any thread. Failures are logged and described in `error`.
    static std::shared_ptr<AudioClip> DecodeFile(const QString& path, QString* error = nullptr);
    // Decodes a whole file image held in memory; `name` is for messages and Name().
    static std::shared_ptr<AudioClip> DecodeMemory(const QByteArray& bytes, QString name,
                                                   QString* error = nullptr);

    // Whether the decoder reads sound from a whole file image: its format is known, its
    // channels and rate are accepted and its first samples decode. Nothing beyond them is
    // decoded, so a long sound costs no more than a short one. Safe on any thread.
    static bool IsDecodable(const QByteArray& bytes, const QString& name,
                            QString* error = nullptr);

    QString Name() const { return name; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    std::int64_t Frames() const { return frames; }
    double LengthSeconds() const;
    const std::vector<std::int16_t>& Samples() const { return samples; }
    // Frees the decoded data and the device buffer; the clip then plays as silence.
    void ReleaseData();
    bool HasData() const { return !samples.empty(); }

    // The device's buffer for this clip, made on first use (0 without a real device).
    unsigned BufferId();

private:
    AudioClip() = default;
    void FreeBuffer();
    QString name;
    int channels = 1;
    int sampleRate = 44100;
    std::int64_t frames = 0;
    std::vector<std::int16_t> samples;
    unsigned buffer = 0;
    std::uint64_t bufferDevice = 0;  // AudioDevice::Serial() of the device the buffer belongs to
};

// A user file decoded in the background. Done() turns true on the main thread, in the
// frame after the worker finished, so routines can wait for it with WaitUntil.
// Results are handed over in the Input stage of FrameLoop::Instance() (no event loop needed);
// a request that nobody holds any more is simply dropped when its result arrives.
class AudioClipRequest {
public:
    // Starts decoding `path` on a worker thread. A missing or undecodable file completes
    // without a clip (and one log line).
    static std::shared_ptr<AudioClipRequest> LoadFileAsync(const QString& path);
    // Completes the requests whose workers have finished. Run every frame by the frame loop;
    // callable by hand where there is no loop. Main thread only. Returns how many completed.
    static int DeliverCompleted();
    // Waits until the decoding workers are idle (tests, tools); false on timeout.
    static bool WaitForWorkers(int milliseconds);

    bool Done() const { return done; }
    bool Succeeded() const { return done && clip != nullptr; }
    std::shared_ptr<AudioClip> Clip() const { return clip; }
    QString Error() const { return error; }

    // Called on the main thread when the worker's result arrives.
    void Complete(std::shared_ptr<AudioClip> decoded, QString message);

private:
    bool done = false;
    std::shared_ptr<AudioClip> clip;
    QString error;
};
