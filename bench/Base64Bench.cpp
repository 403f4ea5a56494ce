/*
 * Times the program's Base64 code against Qt's own on the same 4 MB of pseudo-random bytes. The
 * encoders read the raw payload and the decoders read its text form, which Qt produced, so both
 * decoders get identical input. The two buffers are built on first use and then shared by the
 * benchmarks that follow.
 */
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <random>

#include "platform/Base64.h"

// Pictures and sounds travel inside cage files as Base64; 4 MB is a large photo pair or a
// long user sound.
namespace {

constexpr int kBytes = 4 * 1024 * 1024;

const QByteArray& Payload() {
    static const QByteArray bytes = [] {
        // The buffer can start uninitialized because the loop below writes every byte, and the
        // fixed seed makes those bytes the same on each run.
        QByteArray data(kBytes, Qt::Uninitialized);
        std::mt19937 engine(1);
        for (char& c : data) {
            c = static_cast<char>(engine());
        }
        return data;
    }();
    return bytes;
}

const QByteArray& EncodedPayload() {
    // 4,194,304 bytes leave 1 over after division by 3, so the text is 1,398,102 groups of 4, or
    // 5,592,408 characters.
    static const QByteArray text = Payload().toBase64();
    return text;
}

void BM_Base64Encode(benchmark::State& state) {
    const QByteArray& bytes = Payload();
    for (auto _ : state) {
        QByteArray text = Base64::Encode(bytes);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Base64EncodeQt(benchmark::State& state) {
    const QByteArray& bytes = Payload();
    for (auto _ : state) {
        QByteArray text = bytes.toBase64();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Decoding throughput is counted in Base64 characters read.
void BM_Base64Decode(benchmark::State& state) {
    // Fetched before the loop, so that building the text on first use is not timed.
    const QByteArray& text = EncodedPayload();
    for (auto _ : state) {
        bool ok = false;
        QByteArray bytes = Base64::Decode(text, &ok);
        benchmark::DoNotOptimize(bytes.data());
        if (!ok) {
            state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_Base64DecodeQt(benchmark::State& state) {
    const QByteArray& text = EncodedPayload();
    for (auto _ : state) {
        // With this option invalid input makes the result false; by default Qt skips invalid
        // characters.
        auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        benchmark::DoNotOptimize(result.decoded.data());
        if (!result) {
            state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

}  // namespace

BENCHMARK(BM_Base64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64EncodeQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeQt)->Unit(benchmark::kMillisecond);
