#include <benchmark/benchmark.h>

#include <cstdint>

#include "tools/PelmoraTextureTools.h"

// A 12-megapixel phone photo taken with the phone turned: what the picture framing overlay
// turns upright on the main thread before the user can frame it.
namespace {

const Texture& Photo() {
    static const Texture photo = [] {
        Texture texture(4000, 3000);
        std::vector<Color32> pixels(std::size_t(4000) * 3000);
        std::uint32_t state = 1;
        for (Color32& p : pixels) {
            state = state * 1664525u + 1013904223u;
            p = {std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8),
                 255};
        }
        texture.SetPixels32(pixels);
        return texture;
    }();
    return photo;
}

void BM_ExifRotate12MP(benchmark::State& state) {
    const Texture& photo = Photo();
    for (auto _ : state) {
        Texture upright = PelmoraTextureTools::ApplyExifOrientation(
            photo, ExifOrientation::ORIENTATION_ROTATE_90);
        benchmark::DoNotOptimize(upright.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(photo.Width()) * photo.Height());
}

}  // namespace

BENCHMARK(BM_ExifRotate12MP)->Unit(benchmark::kMillisecond);
