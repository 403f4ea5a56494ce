/*
 * Turns sound files, memory images and raw PCM into 16-bit clips, and lends each clip an OpenAL
 * buffer once it is played. The loaders wrap their input in libsndfile callbacks and share one
 * decoding routine, which checks the header, then reads in chunks up to the byte budget.
 * Background requests run the same file decoder on a small thread pool. A worker puts its result
 * in a list guarded by a mutex, and the main thread empties that list in the frame loop's Input
 * stage and completes the requests still held. Device buffers are tied to the serial of the device
 * that made them.
 */
#include "platform/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/AudioDevice.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace {
constexpr sf_count_t kReadChunkFrames = 4096;

// ---- libsndfile over a file image in memory ----

struct MemoryFile {
    // Borrowed, not copied: the bytes must outlive the decoding that reads them.
    const char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}

// Moves the read position as fseek would; any whence other than SEEK_CUR and SEEK_END counts from
// the start. A target before the start returns -1 and leaves the position alone. A target past the
// end is accepted, and MemoryRead then finds nothing there.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->size;
    }
    const sf_count_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    file->position = target;
    return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // The position may lie past the end after a seek, so the difference is held at 0. With size
    // 100 and position 90, a request for 64 bytes copies 10; at position 120 it copies none.
    const sf_count_t available = std::max<sf_count_t>(file->size - file->position, 0);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    if (n > 0) {
        std::memcpy(destination, file->data + file->position, static_cast<std::size_t>(n));
        file->position += n;
    }
    return n;
}

// Both callback tables use this to fill the write slot. Files are opened with SFM_READ, and 0
// reports that nothing was written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

// ---- libsndfile over a QFile, so big user files are read as they decode ----

sf_count_t FileLength(void* user) {
    return static_cast<QFile*>(user)->size();
}

sf_count_t FileSeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<QFile*>(user);
    qint64 base = 0;
    if (whence == SEEK_CUR) {
        base = file->pos();
    } else if (whence == SEEK_END) {
        base = file->size();
    }
    const qint64 target = base + offset;
    // QFile refuses some seeks itself, so its result is checked as well as the sign of the target.
    if (target < 0 || !file->seek(target)) {
        return -1;
    }
    return target;
}

sf_count_t FileRead(void* destination, sf_count_t count, void* user) {
    const qint64 n = static_cast<QFile*>(user)->read(static_cast<char*>(destination), count);
    // QFile reports a read error as -1; the decoder gets 0 bytes instead, which it takes as the
    // end of the data.
    return n < 0 ? 0 : n;
}

sf_count_t FileTell(void* user) {
    return static_cast<QFile*>(user)->pos();
}

// Logs the reason and hands it to the caller if it passed an error string. It returns false in
// every case, so that a bool function can end with "return Fail(...)".
bool Fail(QString* error, const QString& name, const QString& message) {
    qCWarning(lcAudio).noquote() << "Could not decode sound" << name << "-" << message;
    if (error) {
        *error = message;
    }
    return false;
}

// Opens a virtual file for decoding; none (and the reason) when the decoder does not know its
// format or its channels or sample rate are refused.
SNDFILE* OpenForDecoding(SF_VIRTUAL_IO& io, void* user, const QString& name, SF_INFO& info,
                         QString* error) {
    // libsndfile expects a cleared format field when it opens a file for reading.
    info = SF_INFO{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, user);
    if (!file) {
        // There is no handle after a failed open, so the reason is asked for with a null one.
        Fail(error, name, QString::fromUtf8(sf_strerror(nullptr)));
        return nullptr;
    }
    // Later code divides by both the channel count and the rate, so neither may be zero. Each
    // refusal from here on closes the handle first, since the caller only gets a null pointer.
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        Fail(error, name, QStringLiteral("no channels or no sample rate"));
        return nullptr;
    }
    if (info.samplerate > AudioClip::MAX_SAMPLE_RATE) {
        sf_close(file);
        Fail(error, name,
             QStringLiteral("sample rate of %1 Hz refused (at most %2 Hz)")
                 .arg(info.samplerate)
                 .arg(AudioClip::MAX_SAMPLE_RATE));
        return nullptr;
    }
    return file;
}

// Decodes everything behind an opened virtual file into 16-bit interleaved mono or stereo.
bool DecodeVirtual(SF_VIRTUAL_IO& io, void* user, const QString& name, int& channelsOut,
                   int& rateOut, std::vector<std::int16_t>& out, QString* error) {
    // The outputs for channels and rate are set only on success. The samples are appended to the
    // vector, which callers pass in empty.
    SF_INFO info{};
    SNDFILE* file = OpenForDecoding(io, user, name, info, error);
    if (!file) {
        return false;
    }
    // Float sources (ogg, mp3, float wav) that overshoot clip instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const int inChannels = info.channels;
    const int outChannels = std::min(inChannels, 2);
    // The budget is in bytes: a limit in seconds lets a high declared rate take gigabytes.
    const sf_count_t maxFrames = static_cast<sf_count_t>(
        AudioClip::MAX_SAMPLE_BYTES / (static_cast<std::int64_t>(sizeof(std::int16_t)) * outChannels));
    // The header's frame count is only a hint for the reservation. It is capped by the budget, so
    // a header that declares a huge length reserves no more than 64 MiB. For stereo that is
    // 67108864 / 4 = 16777216 frames.
    if (info.frames > 0) {
        out.reserve(static_cast<std::size_t>(std::min(info.frames, maxFrames) * outChannels));
    }
    // Sized by the channels of the source, not of the result, because libsndfile writes whole
    // source frames.
    std::vector<short> chunk(static_cast<std::size_t>(kReadChunkFrames * inChannels));
    sf_count_t total = 0;
    bool truncated = false;
    while (true) {
        const sf_count_t read = sf_readf_short(file, chunk.data(), kReadChunkFrames);
        if (read <= 0) {
            break;
        }
        sf_count_t keep = read;
        // Only the part of the chunk that still fits is kept. A file that ends exactly on the
        // budget never gets here with a further chunk, so it is not reported as cut off.
        if (total + keep > maxFrames) {
            keep = maxFrames - total;
            truncated = true;
        }
        if (inChannels <= 2) {
            out.insert(out.end(), chunk.begin(), chunk.begin() + keep * inChannels);
        } else {
            // More than stereo: even-numbered channels go left, odd-numbered right.
            for (sf_count_t frame = 0; frame < keep; ++frame) {
                const short* in = chunk.data() + frame * inChannels;
                // Summed as int, since adding several 16-bit samples could overflow a short.
                // Dividing by the count keeps the average in range. With six channels, 0, 2 and 4
                // make the left side and 1, 3 and 5 the right, each divided by 3. With three, the
                // right side is channel 1 alone. Neither count can be 0 here.
                int sums[2] = {0, 0};
                int counts[2] = {0, 0};
                for (int c = 0; c < inChannels; ++c) {
                    sums[c % 2] += in[c];
                    ++counts[c % 2];
                }
                out.push_back(static_cast<std::int16_t>(sums[0] / counts[0]));
                out.push_back(static_cast<std::int16_t>(sums[1] / counts[1]));
            }
        }
        total += keep;
        if (truncated) {
            break;
        }
    }
    // The status must be read before closing, which ends the handle. It matters only when no frame
    // was decoded: a file that breaks off later keeps the frames before the break.
    const int status = sf_error(file);
    sf_close(file);
    if (total == 0) {
        out.clear();
        return Fail(error, name,
                    status != SF_ERR_NO_ERROR ? QString::fromUtf8(sf_error_number(status))
                                              : QStringLiteral("no audio in the file"));
    }
    if (truncated) {
        qCWarning(lcAudio).noquote()
            << "Sound" << name << "has more than" << AudioClip::MAX_SAMPLE_BYTES
            << "bytes of samples; the rest was dropped after"
            << static_cast<double>(total) / info.samplerate << "s";
    }
    channelsOut = outChannels;
    rateOut = info.samplerate;
    return true;
}

// ---- background requests ----

struct Completion {
    std::weak_ptr<AudioClipRequest> request;
    std::shared_ptr<AudioClip> clip;
    QString error;
};

// The meeting point of workers and main thread. Workers only append to the finished list under the
// mutex; the loop and the subscription have no lock and must stay on the main thread.
struct Delivery {
    std::mutex mutex;
    std::vector<Completion> finished;  // guarded by mutex
    // Main thread only:
    QPointer<FrameLoop> loop;
    FrameLoop::Subscription subscription;
};

Delivery& GetDelivery() {
    static Delivery delivery;
    return delivery;
}

// Background decoding shares the machine with the renderer and the main thread: a few
// workers of its own, so that a screen that loads a hundred sounds at once (the sound
// chooser's user tab) never takes every core from the frames. Never destroyed: a decode may
// still run while the app exits.
QThreadPool& DecodePool() {
    static QThreadPool* const pool = [] {
        auto* decoders = new QThreadPool();
        // One worker up to 7 hardware threads, two from 8 upwards: 4 / 4 gives 1, 16 / 4 gives 4
        // and is cut to 2. The lower bound covers machines where the division gives 0.
        decoders->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 4, 1, 2));
        decoders->setThreadPriority(QThread::LowPriority);
        return decoders;
    }();
    return *pool;
}

// Results come in through the frame loop, which runs in the app and in tests alike; an
// event loop is not needed.
void EnsureDeliveryEachFrame() {
    Delivery& delivery = GetDelivery();
    FrameLoop* loop = FrameLoop::Instance();
    // Subscribes once per loop, so repeated requests do not add callbacks. The QPointer turns null
    // when its loop is destroyed, so a later loop is seen as new even at the same address.
    if (!loop || delivery.loop == loop) {
        return;
    }
    delivery.loop = loop;
    delivery.subscription =
        loop->Subscribe(FrameStage::Input, [] { AudioClipRequest::DeliverCompleted(); });
}
}  // namespace

// ---- AudioClip ----

AudioClip::~AudioClip() {
    // A clip that was never played has buffer 0, so destroying it does not touch the device. This
    // is how a worker can drop an undelivered clip.
    FreeBuffer();
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::vector<std::int16_t> interleaved, int channels,
                                              int sampleRate, QString name) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        qCWarning(lcAudio) << "Refused PCM with" << channels << "channels at" << sampleRate
                           << "Hz for" << name;
        return nullptr;
    }
    // Five stereo values become four, which makes two frames. The frame count below relies on this
    // division being exact.
    interleaved.resize(interleaved.size() -
                       interleaved.size() % static_cast<std::size_t>(channels));
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channels = channels;
    clip->sampleRate = sampleRate;
    clip->frames = static_cast<std::int64_t>(interleaved.size()) / channels;
    clip->samples = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromResource(const QString& resourceName) {
    const QString base = resourceName.startsWith(QLatin1String(":/"))
                             ? resourceName
                             : QStringLiteral(":/assets/") + resourceName;
    // The name as given comes first, then each extension in this order. "Sounds/Results/tada" is
    // tried as ":/assets/Sounds/Results/tada", then with ".ogg" and so on.
    QStringList candidates{base};
    for (const char* extension : {".ogg", ".wav", ".mp3", ".flac"}) {
        candidates << base + QLatin1String(extension);
    }
    for (const QString& path : candidates) {
        QFile file(path);
        // The isFile check skips a name without extension that is a resource folder.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The first file that opens decides the result; if it does not decode, the remaining
        // extensions are not tried.
        return DecodeMemory(file.readAll(), QFileInfo(resourceName).completeBaseName());
    }
    qCWarning(lcAudio).noquote() << "No sound resource" << resourceName;
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::DecodeFile(const QString& path, QString* error) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        Fail(error, path,
             QFileInfo::exists(path) ? QStringLiteral("cannot read the file")
                                     : QStringLiteral("no such file"));
        return nullptr;
    }
    SF_VIRTUAL_IO io{FileLength, FileSeek, FileRead, MemoryWrite, FileTell};
    std::shared_ptr<AudioClip> clip(new AudioClip());
    // The decoder reads through the local QFile only during this call and is closed again before
    // it returns.
    if (!DecodeVirtual(io, &file, path, clip->channels, clip->sampleRate, clip->samples, error)) {
        return nullptr;
    }
    clip->name = QFileInfo(path).completeBaseName();
    // Success guarantees 1 or 2 channels, so the division is exact and never by zero.
    clip->frames = static_cast<std::int64_t>(clip->samples.size()) / clip->channels;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeMemory(const QByteArray& bytes, QString name,
                                                   QString* error) {
    MemoryFile memory{bytes.constData(), bytes.size(), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    std::shared_ptr<AudioClip> clip(new AudioClip());
    if (!DecodeVirtual(io, &memory, name, clip->channels, clip->sampleRate, clip->samples, error)) {
        return nullptr;
    }
    // Moved only now, because decoding still needs the name for its messages.
    clip->name = std::move(name);
    clip->frames = static_cast<std::int64_t>(clip->samples.size()) / clip->channels;
    return clip;
}

bool AudioClip::IsDecodable(const QByteArray& bytes, const QString& name, QString* error) {
    MemoryFile memory{bytes.constData(), bytes.size(), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* file = OpenForDecoding(io, &memory, name, info, error);
    if (!file) {
        return false;
    }
    // One chunk of up to 4096 frames is the whole test. Damage further into the data goes
    // unnoticed, and the result says nothing about the sample budget.
    std::vector<short> chunk(static_cast<std::size_t>(kReadChunkFrames * info.channels));
    const sf_count_t read = sf_readf_short(file, chunk.data(), kReadChunkFrames);
    const int status = sf_error(file);
    sf_close(file);
    if (read <= 0) {
        return Fail(error, name,
                    status != SF_ERR_NO_ERROR ? QString::fromUtf8(sf_error_number(status))
                                              : QStringLiteral("no audio in the file"));
    }
    return true;
}

double AudioClip::LengthSeconds() const {
    return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
}

void AudioClip::ReleaseData() {
    FreeBuffer();
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::int16_t>().swap(samples);
    frames = 0;
}

void AudioClip::FreeBuffer() {
    if (buffer == 0) {
        return;
    }
    AudioDevice* device = AudioDevice::Instance();
    // A buffer of a device that has closed went with it.
    if (device && device->HasMixer() && device->Serial() == bufferDevice) {
        // OpenAL refuses to delete a buffer that a source still uses, so the sources let go of it
        // first.
        device->DetachBuffer(buffer);
        const ALuint id = buffer;
        alDeleteBuffers(1, &id);
    }
    buffer = 0;
    bufferDevice = 0;
}

unsigned AudioClip::BufferId() {
    AudioDevice* device = AudioDevice::Instance();
    if (!device || !device->HasMixer() || samples.empty()) {
        return 0;
    }
    // Made once per device and reused by every later play.
    if (buffer != 0 && bufferDevice == device->Serial()) {
        return buffer;
    }
    // An id left from an earlier device is just forgotten, and the samples are uploaded again.
    buffer = 0;
    // Clears any older error, so that the checks below see only what these calls cause.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        qCWarning(lcAudio).noquote() << "Could not make an audio buffer for" << name;
        return 0;
    }
    const auto bytes = static_cast<ALsizei>(samples.size() * sizeof(std::int16_t));
    // OpenAL copies the samples, so the buffer does not depend on the vector afterwards.
    alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(), bytes,
                 sampleRate);
    if (const ALenum status = alGetError(); status != AL_NO_ERROR) {
        qCWarning(lcAudio).noquote()
            << "Could not fill the audio buffer for" << name << "- AL error" << status;
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffer = id;
    bufferDevice = device->Serial();
    return buffer;
}

// ---- AudioClipRequest ----

std::shared_ptr<AudioClipRequest> AudioClipRequest::LoadFileAsync(const QString& path) {
    auto request = std::make_shared<AudioClipRequest>();
    EnsureDeliveryEachFrame();
    // The job holds only a weak pointer, so dropping the last shared one cancels a decode that has
    // not started. A request dropped during its decode is sorted out at delivery.
    std::weak_ptr<AudioClipRequest> weak = request;
    DecodePool().start([weak, path] {
        if (weak.expired()) {
            // Nobody waits for it any more (a left screen): not worth decoding.
            return;
        }
        QString error;
        std::shared_ptr<AudioClip> clip = AudioClip::DecodeFile(path, &error);
        Delivery& delivery = GetDelivery();
        // Taken after decoding, so a long file never holds up the main thread or the other worker.
        const std::lock_guard<std::mutex> lock(delivery.mutex);
        delivery.finished.push_back(Completion{weak, std::move(clip), std::move(error)});
    });
    return request;
}

bool AudioClipRequest::WaitForWorkers(int milliseconds) {
    // Idle workers do not mean completed requests: the results stay in the list until
    // DeliverCompleted runs.
    return DecodePool().waitForDone(milliseconds);
}

int AudioClipRequest::DeliverCompleted() {
    std::vector<Completion> finished;
    {
        Delivery& delivery = GetDelivery();
        const std::lock_guard<std::mutex> lock(delivery.mutex);
        // Takes the whole list at once, so that requests are completed without holding the lock.
        // Results that arrive meanwhile wait for the next call.
        finished.swap(delivery.finished);
    }
    int count = 0;
    for (Completion& completion : finished) {
        // Whoever asked may have gone (a left screen); then the result is dropped.
        if (std::shared_ptr<AudioClipRequest> request = completion.request.lock()) {
            request->Complete(std::move(completion.clip), std::move(completion.error));
            ++count;
        }
    }
    return count;
}

void AudioClipRequest::Complete(std::shared_ptr<AudioClip> decoded, QString message) {
    clip = std::move(decoded);
    // A clip and an error message exclude each other: success clears the message.
    error = clip ? QString() : std::move(message);
    done = true;
}
