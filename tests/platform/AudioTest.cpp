/*
 * Plays generated sounds through AudioSource and checks timing, loudness, loading and lifetimes
 * against a loopback device, or a null device for the play lengths. Samples come from Sine,
 * directly or by way of a sound file written with libsndfile, and become an AudioClip that a
 * source plays while the FrameLoop advances. The device keeps its mix, which the tests take back
 * and measure as RMS. Background loads hand over their results in a frame, so a test that waits
 * for one has to keep the loop ticking or deliver the results itself.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "TestChild.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/FrameLoop.h"

namespace {

// The step for tests that call Tick themselves, and the unit in which the end of a sound can be
// noticed.
constexpr double kFrame = 1.0 / 60.0;

// A sine per channel (amplitude 0 gives a silent channel), as 16-bit interleaved PCM.
std::vector<std::int16_t> Sine(double seconds, int rate, const std::vector<double>& amplitudes,
                               double frequency = 440.0) {
    const int channels = static_cast<int>(amplitudes.size());
    // The fraction is cut off: 0.5 s at 44100 Hz gives 22050 frames, and each frame holds one
    // sample per channel.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> pcm(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        for (int c = 0; c < channels; ++c) {
            // Amplitudes must stay within 0 to 1 or the value no longer fits 16 bits. At 0.5 the
            // peak is 16383.5, cut to 16383. All channels share the same phase.
            pcm[i * channels + c] = static_cast<std::int16_t>(amplitudes[c] * value * 32767.0);
        }
    }
    return pcm;
}

std::shared_ptr<AudioClip> SineClip(double seconds, int rate = 44100) {
    return AudioClip::FromPcm(Sine(seconds, rate, {0.5}), 1, rate, "sine");
}

// RMS of one channel of interleaved samples, in full scale (1.0 = 32768 for int16).
template <typename T>
double ChannelRms(const std::vector<T>& samples, int channels, int channel, double scale,
                  std::size_t skipFrames = 0) {
    double sum = 0.0;
    std::size_t count = 0;
    // Starts at the channel's sample in the first frame that counts and steps over whole frames:
    // stereo, channel 1, two frames skipped gives the indices 5, 7, 9.
    for (std::size_t i = skipFrames * channels + channel; i < samples.size(); i += channels) {
        const double value = samples[i] / scale;
        sum += value * value;
        ++count;
    }
    // When the skip reaches past the end nothing is counted and the result is 0, so too short a
    // recording looks like silence.
    return count ? std::sqrt(sum / count) : 0.0;
}

// Measures the left channel alone, so a sound played through it must have something on the left.
// The mix is already in full scale, hence the scale of 1.
double MixRms(const std::vector<float>& stereo, std::size_t skipFrames = 0) {
    return ChannelRms(stereo, 2, 0, 1.0, skipFrames);
}

bool WriteSoundFile(const QString& path, int format, int rate, const std::vector<std::int16_t>& pcm,
                    int channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    // When writing, libsndfile takes the rate, channels and format from info and returns null if
    // it cannot write that combination.
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(pcm.size()) / channels;
    const bool ok = sf_writef_short(file, pcm.data(), frames) == frames;
    // sf_close stands first so that the file is closed even after a failed write; an error while
    // closing counts as a failure too.
    return sf_close(file) == 0 && ok;
}

// A long file written a piece at a time: the test never holds all of its samples.
bool WriteLongSoundFile(const QString& path, int format, int rate, int channels,
                        sf_count_t frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const sf_count_t piece = 1 << 16;
    // The same piece is written again and again, so the sine may jump where two pieces meet. That
    // does not matter to a test that looks at sizes and rates.
    const std::vector<std::int16_t> pcm = Sine(double(piece) / rate, rate,
                                               std::vector<double>(channels, 0.25));
    bool ok = true;
    for (sf_count_t done = 0; done < frames && ok; done += piece) {
        // The last piece is cut to what remains: 655350 frames are nine pieces of 65536 and one of
        // 65526.
        const sf_count_t n = std::min(piece, frames - done);
        ok = sf_writef_short(file, pcm.data(), n) == n;
    }
    return sf_close(file) == 0 && ok;
}

// Decodes the sound at arguments[0] as a user sound is played; prints what came out.
int DecodeOneSound(const QStringList& arguments) {
    // Runs in a child process, where the printed line is the result: a refused sound prints 0
    // bytes and still returns 0. The parent searches for "sound: 0 bytes", so the wording must
    // stay in step with it.
    QString error;
    const std::shared_ptr<AudioClip> clip = AudioClip::DecodeFile(arguments.value(0), &error);
    std::printf("sound: %lld bytes of samples; %s\n",
                clip ? static_cast<long long>(clip->Samples().size() * sizeof(std::int16_t)) : 0LL,
                qPrintable(error));
    ReportPeakMemory();
    return 0;
}
// The initialiser registers the function before main starts, so it can be looked up by name; the
// constant itself is not read.
[[maybe_unused]] const bool kDecodeOneSoundRegistered =
    RegisterTestChild("decode-one-sound", DecodeOneSound);

class AudioTest : public ::testing::Test {
protected:
    // A derived fixture overrides this to choose its device. SetUp may call it virtually because
    // the whole object is built by then, which would not hold in the constructor.
    virtual AudioDevice::Kind WantedKind() const { return AudioDevice::Kind::Loopback; }

    void SetUp() override {
        device = AudioDevice::Open(loop, WantedKind());
        ASSERT_NE(device, nullptr);
        // Open can return another kind than the one asked for. The test is then skipped, since its
        // expectations hold for the wanted kind.
        if (device->GetKind() != WantedKind()) {
            GTEST_SKIP() << "wanted a " << AudioDevice::KindName(WantedKind()) << " device, got "
                         << AudioDevice::KindName(device->GetKind());
        }
        device->SetKeepRendered(true);
    }

    // Background work needs wall-clock time; frames keep coming meanwhile.
    bool TickUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        // The condition is tested before the time, so one that already holds returns true without
        // a tick. The timeout is wall-clock time, while every pass hands the loop a full 1/60 s
        // after only about 2 ms of sleep.
        while (!condition()) {
            if (timer.elapsed() > timeoutMs) {
                return false;
            }
            loop.Tick(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Real time until the source stops, ticking frames; -1 when it plays on.
    double PlayedSeconds(const AudioSource& source, double limitSeconds = 5.0) {
        const double start = loop.RealTimeSinceStartup();
        while (source.IsPlaying()) {
            // Bounds the wait for a source that does not stop; -1 lies far from any expected
            // length, so the caller's comparison fails.
            if (loop.RealTimeSinceStartup() - start > limitSeconds) {
                return -1.0;
            }
            loop.Tick(kFrame);
        }
        return loop.RealTimeSinceStartup() - start;
    }

    // Declared before the device, which was opened on it, so that the device is destroyed first.
    FrameLoop loop;
    std::unique_ptr<AudioDevice> device;
};

TEST_F(AudioTest, VolumeScalesTheMixedLevel) {
    auto clip = SineClip(2.0);
    AudioSource source;
    source.SetClip(clip);

    // Play, then TakeRendered to throw away what was mixed before, then 20 frames, a third of a
    // second of the 2 s clip. Without the first TakeRendered the level of the previous volume
    // would count as well.
    auto mixedRms = [&](float volume) {
        source.SetVolume(volume);
        source.Play();
        device->TakeRendered();
        loop.RunFrames(20);
        source.Stop();
        // Past the mixer's fade-in at the start.
        return MixRms(device->TakeRendered(), 2048);
    };
    // The other volumes are measured against this one, so the mixer's own gain cancels out. The
    // check that follows keeps a silent device from making the ratios meaningless.
    const double full = mixedRms(1.0f);
    ASSERT_GT(full, 0.1);
    for (const float volume : {0.2f, 0.5f}) {
        EXPECT_NEAR(mixedRms(volume) / full, volume, 0.02) << "volume " << volume;
    }
    EXPECT_LT(mixedRms(0.0f), 1e-4);
}

struct PlayLengthCase {
    AudioDevice::Kind kind;
    float pitch;
    double start;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from AudioTest.
class AudioPlayLengthTest : public AudioTest, public ::testing::WithParamInterface<PlayLengthCase> {
protected:
    AudioDevice::Kind WantedKind() const override { return GetParam().kind; }
};

// The position and the end follow real time scaled by the pitch, on the mixer and on the null
// device's clock alike.
TEST_P(AudioPlayLengthTest, PitchAndStartPositionSetHowLongItPlays) {
    const PlayLengthCase& c = GetParam();
    constexpr double kLength = 0.6;
    auto clip = SineClip(kLength);
    AudioSource source;
    source.SetClip(clip);
    source.SetPitch(c.pitch);
    source.SetTime(c.start);
    EXPECT_DOUBLE_EQ(source.Time(), c.start);
    source.Play();
    ASSERT_TRUE(source.IsPlaying());

    loop.RunFrames(6);  // 0.1 s
    // Shows that Play starts from the position that was set, and that the pitch scales the clip's
    // time: after 0.1 s at pitch 2 the position is 0.2.
    EXPECT_NEAR(source.Time(), c.start + 0.1 * c.pitch, 0.01);

    // What is left after the 0.1 s already played: pitch 2 from the start gives 0.6 / 2 - 0.1 =
    // 0.2 s, pitch 0.75 gives 0.7 s, and a start at 0.25 with pitch 1 gives 0.25 s.
    const double expected = (kLength - c.start) / c.pitch - 0.1;
    // The source is looked at once per tick, so its end may be noticed a frame late.
    EXPECT_NEAR(PlayedSeconds(source), expected, kFrame + 0.005);
}

TEST_P(AudioPlayLengthTest, LoopingPlaysPastTheEndUntilStopped) {
    constexpr double kLength = 0.4;
    auto clip = SineClip(kLength);
    AudioSource source;
    source.SetClip(clip);
    source.SetPitch(GetParam().pitch);
    source.SetTime(GetParam().start);
    source.SetLoop(true);
    source.Play();
    // One second is longer than a full pass even at the slowest pitch, 0.4 / 0.75 = 0.53 s, so the
    // position has wrapped in all the cases.
    loop.RunFrames(60);
    EXPECT_TRUE(source.IsPlaying());
    // Compared on the circle of the loop: 0 and kLength are the same position.
    const double apart =
        std::fmod(std::abs(source.Time() - (GetParam().start + 1.0 * GetParam().pitch)), kLength);
    // At pitch 1 from 0 the source has run 1.0 s and stands near 0.2. The difference of 0.8 leaves
    // a remainder near 0, or just under 0.4 if it falls slightly short, so the shorter way round
    // the circle is taken.
    EXPECT_LT(std::min(apart, kLength - apart), 0.01) << "at " << source.Time();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioPlayLengthTest,
                         ::testing::Values(PlayLengthCase{AudioDevice::Kind::Loopback, 1.0f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Loopback, 0.75f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Loopback, 2.0f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Loopback, 1.0f, 0.25},
                                           PlayLengthCase{AudioDevice::Kind::Null, 1.0f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Null, 0.75f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Null, 2.0f, 0.0},
                                           PlayLengthCase{AudioDevice::Kind::Null, 1.0f, 0.25}),
                         [](const auto& info) {
                             // Multiplied by 100 because a test name may not contain a dot: pitch
                             // 0.75 becomes pitch75 and start 0.25 becomes start25.
                             return std::string(AudioDevice::KindName(info.param.kind)) + "_pitch" +
                                    std::to_string(static_cast<int>(info.param.pitch * 100)) +
                                    "_start" +
                                    std::to_string(static_cast<int>(info.param.start * 100));
                         });

TEST_F(AudioTest, UserFilesLoadInTheBackgroundAndPlay) {
    struct Case {
        const char* file;
        int format;
        int rate;
        std::vector<double> amplitudes;   // per channel written
        std::vector<double> expectedRms;  // per channel decoded
        double rmsTolerance;
        double lengthTolerance;  // lossy encoders pad the ends
    };
    // The RMS of a sine is its amplitude divided by the square root of 2, here about 0.354.
    constexpr double kSineRms = 0.5 / std::numbers::sqrt2;
    const std::vector<Case> cases = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {0.5}, {kSineRms}, 0.001, 0.001},
        {"stereo.ogg",
         SF_FORMAT_OGG | SF_FORMAT_VORBIS,
         48000,
         {0.5, 0.25},
         {kSineRms, kSineRms / 2},
         0.02,
         0.05},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, {0.5}, {kSineRms}, 0.001, 0.001},
        // Mono: the encoder distorts stereo mp3 (another decoder hears the same), ours is fine.
        {"mono.mp3",
         SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
         44100,
         {0.5},
         {kSineRms},
         0.02,
         0.1},
        // More than two channels mix down to stereo: even channels left, odd ones right.
        {"quad.wav",
         SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         44100,
         {0.5, 0.0, 0.5, 0.0},
         {kSineRms, 0.0},
         0.001,
         0.001},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int channels = static_cast<int>(c.amplitudes.size());
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(
            WriteSoundFile(path, c.format, c.rate, Sine(1.0, c.rate, c.amplitudes), channels));

        auto request = AudioClipRequest::LoadFileAsync(path);
        EXPECT_FALSE(request->Done());  // results arrive in a frame, never inside the call
        ASSERT_TRUE(TickUntil([&] { return request->Done(); }));
        ASSERT_TRUE(request->Succeeded()) << request->Error().toStdString();
        auto clip = request->Clip();
        // For quad.wav four channels are written and two expected. Channels 0 and 2, both at 0.5,
        // give 0.5 on the left, so the mixdown averages them; a sum would double the level.
        EXPECT_EQ(clip->Channels(), static_cast<int>(c.expectedRms.size()));
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_NEAR(clip->LengthSeconds(), 1.0, c.lengthTolerance);
        for (int ch = 0; ch < clip->Channels(); ++ch) {
            // Leaves out the first tenth of a second, where a lossy encoder's padding would lower
            // the level: 4800 frames at 48000 Hz.
            EXPECT_NEAR(ChannelRms(clip->Samples(), clip->Channels(), ch, 32768.0, c.rate / 10),
                        c.expectedRms[ch], c.rmsTolerance)
                << "channel " << ch;
        }

        AudioSource source;
        source.SetClip(clip);
        source.Play();
        // The device lives on through all the files, so what it mixed for the previous one has to
        // go first.
        device->TakeRendered();
        loop.RunFrames(12);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_GT(MixRms(device->TakeRendered(), 2048), 0.05);
    }
}

TEST_F(AudioTest, UnreadableFilesCompleteWithoutAClip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile garbage(dir.filePath("garbage.ogg"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // "OggS" is the mark that opens an Ogg page, so the file looks right at its first bytes and
    // has to be refused further in.
    garbage.write(QByteArray("OggS but not really a sound file at all").repeated(50));
    garbage.close();
    QFile empty(dir.filePath("empty.wav"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A valid header that promises data which is not there.
    const QString truncated = dir.filePath("truncated.wav");
    ASSERT_TRUE(WriteSoundFile(truncated, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100,
                               Sine(0.5, 44100, {0.5}), 1));
    // A plain PCM WAV header is 44 bytes long, so the cut takes all the samples and leaves the
    // lengths stated in the header.
    QFile::resize(truncated, 44);

    // The last path is the folder itself, which exists but is no file.
    for (const QString& path : {dir.filePath("missing.mp3"), garbage.fileName(), empty.fileName(),
                                truncated, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        auto request = AudioClipRequest::LoadFileAsync(path);
        ASSERT_TRUE(TickUntil([&] { return request->Done(); }));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Clip(), nullptr);
        EXPECT_FALSE(request->Error().isEmpty());
    }
    EXPECT_EQ(AudioClip::LoadFromResource("Sounds/Results/no-such-sound"), nullptr);
    EXPECT_EQ(AudioClip::DecodeMemory(QByteArray(), "nothing"), nullptr);
}

// Decoding stops at a budget of sample bytes, and a declared rate above 192 kHz is refused
// before anything is decoded: a limit in seconds let a high rate take gigabytes.
TEST(AudioBudgetTest, SoundsDecodeWithinTheSampleBudget) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Bytes of 8-bit samples double when decoded: this file is just over the budget.
    const sf_count_t overBudgetFrames = AudioClip::MAX_SAMPLE_BYTES / 4 + 300000;
    // 8-bit stereo takes 2 bytes a frame on disk and 4 once decoded, so MAX_SAMPLE_BYTES / 4
    // frames fill the budget and the extra 300000 go 1,200,000 bytes beyond it. That sound is cut
    // to the budget, not refused. 192000 Hz is the limit itself and still decodes, at 4 bytes a
    // frame.
    const struct {
        const char* name;
        int format;
        int rate;
        int channels;
        sf_count_t frames;
        qint64 decodedBytes;  // 0: refused
    } cases[] = {
        {"655350.wav", wav16, 655350, 2, 655350, 0},
        {"655350.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 655350, 1, 655350, 0},
        {"192000.wav", wav16, 192000, 2, 19200, 19200 * 4},
        {"over-budget.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 48000, 2, overBudgetFrames,
         AudioClip::MAX_SAMPLE_BYTES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteLongSoundFile(path, c.format, c.rate, c.channels, c.frames));
        QString error;
        const std::shared_ptr<AudioClip> clip = AudioClip::DecodeFile(path, &error);
        if (c.decodedBytes == 0) {
            EXPECT_EQ(clip, nullptr);
            // The reason counts too: a file that failed for some other cause would not prove the
            // limit on the rate.
            EXPECT_TRUE(error.contains(QStringLiteral("sample rate"))) << error.toStdString();
            continue;
        }
        ASSERT_NE(clip, nullptr) << error.toStdString();
        EXPECT_EQ(qint64(clip->Samples().size() * sizeof(std::int16_t)), c.decodedBytes);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
    }

    // In a process of its own, the refused sound costs next to nothing.
    const QString bomb = dir.filePath(QStringLiteral("655350.wav"));
    // Uses the file that the loop above wrote under this name. Peak memory belongs to a whole
    // process, so measured here it would include the sounds decoded before.
    const TestChildRun run = RunTestChild("decode-one-sound", {bomb});
    ASSERT_TRUE(run.finished && !run.crashed) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("sound: 0 bytes"))) << run.output.toStdString();
    // Twice the file plus 300 MB, in kilobytes. The file has 655350 frames of 4 bytes and a small
    // header, about 2.6 MB, so the bound is near 312320.
    const qint64 boundKilobytes = (2 * QFileInfo(bomb).size() + 300LL * 1024 * 1024) / 1024;
    EXPECT_LE(run.peakKilobytes, boundKilobytes);
    // A peak of 0 would mean that nothing was measured, and would slip under the bound.
    EXPECT_GT(run.peakKilobytes, 0);
    RecordProperty("peak_kb_655350_hz", std::to_string(run.peakKilobytes));
    std::printf("655350 Hz sound: peak %lld MB\n", static_cast<long long>(run.peakKilobytes / 1024));
}

TEST_F(AudioTest, ARequestNobodyHoldsIsDroppedWhenItArrives) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("sound.wav");
    ASSERT_TRUE(
        WriteSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, Sine(0.5, 44100, {0.5}), 1));
    auto dropped = AudioClipRequest::LoadFileAsync(path);
    // Watches the request without owning it, so expiry shows that the test held the last
    // reference.
    std::weak_ptr<AudioClipRequest> watch = dropped;
    dropped.reset();
    EXPECT_TRUE(watch.expired());  // the worker does not keep it alive

    auto kept = AudioClipRequest::LoadFileAsync(path);
    ASSERT_TRUE(AudioClipRequest::WaitForWorkers(10000));
    // The loop is not ticked after the loads, so this call does the delivering. Both workers have
    // finished by now, and a count of 1 shows that the dropped request was left out.
    EXPECT_EQ(AudioClipRequest::DeliverCompleted(), 1);
    EXPECT_TRUE(kept->Succeeded());
}

TEST_F(AudioTest, ReleasedDataSilencesItsSourcesAndLoadsAgain) {
    auto clip = SineClip(2.0);
    AudioSource first;
    AudioSource second;
    first.SetClip(clip);
    second.SetClip(clip);
    first.Play();
    second.Play();
    loop.RunFrames(3);
    ASSERT_TRUE(first.IsPlaying());
    ASSERT_NE(clip->BufferId(), 0u);

    // Releasing acts on the clip, so both sources that share it have to stop, and a later Play
    // must not start without samples.
    clip->ReleaseData();
    EXPECT_FALSE(clip->HasData());
    EXPECT_EQ(clip->BufferId(), 0u);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(second.IsPlaying());
    first.Play();
    EXPECT_FALSE(first.IsPlaying());
    device->TakeRendered();
    loop.RunFrames(3);
    // Exactly zero, since no source is left to mix; the TakeRendered before the frames removed
    // what had sounded earlier.
    EXPECT_EQ(MixRms(device->TakeRendered()), 0.0);

    // The same for a built-in sound, which then loads again from the resources.
    const QStringList stock = QDir(":/assets/Sounds/Results").entryList(QDir::Files, QDir::Size);
    // Marks the test as skipped at this point, after the checks on the generated clip have run.
    if (stock.isEmpty()) {
        GTEST_SKIP() << "no built-in result sounds";
    }
    // QDir::Size sorts the largest first, so last() is the smallest file. The extension is dropped
    // because resources are loaded by name without it.
    const QString name = "Sounds/Results/" + QFileInfo(stock.last()).completeBaseName();
    auto builtIn = AudioClip::LoadFromResource(name);
    ASSERT_NE(builtIn, nullptr);
    const std::int64_t frames = builtIn->Frames();
    first.SetClip(builtIn);
    first.Play();
    loop.RunFrames(1);
    EXPECT_TRUE(first.IsPlaying());
    builtIn->ReleaseData();
    EXPECT_FALSE(first.IsPlaying());

    // Must bring the samples back although the first clip object still exists, emptied; the frame
    // count noted earlier shows that the sound is complete.
    auto again = AudioClip::LoadFromResource(name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Frames(), frames);
    first.SetClip(again);
    first.Play();
    loop.RunFrames(1);
    EXPECT_TRUE(first.IsPlaying());
}

TEST_F(AudioTest, SourcesAndClipsOutliveTheDevice) {
    auto clip = SineClip(1.0);
    auto source = std::make_unique<AudioSource>();
    source->SetClip(clip);
    source->Play();
    loop.RunFrames(2);
    ASSERT_NE(clip->BufferId(), 0u);

    // The device goes while a source is playing and a clip has a buffer on it. Both objects must
    // let go of what belonged to it and stay usable.
    device.reset();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(clip->BufferId(), 0u);
    source->Play();  // keeps time only now
    EXPECT_TRUE(source->IsPlaying());

    // A new device makes its own buffer for the old clip.
    device = AudioDevice::Open(loop, AudioDevice::Kind::Loopback);
    ASSERT_NE(device, nullptr);
    // The buffer is there as soon as the device is open, before any Play or frame.
    EXPECT_NE(clip->BufferId(), 0u);
    // The reverse order: source and clip go first, and the device then has to run on without them.
    source.reset();
    clip.reset();
    loop.RunFrames(2);
}

}  // namespace
