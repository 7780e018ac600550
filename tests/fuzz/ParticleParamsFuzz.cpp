// Feeds arbitrary bytes to an emitter as its parameter file (any length, any float values,
// infinities and NaNs included), then runs and draws it for a few seconds of frames.
#include "playback/decor/ParticleEmitter.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const vx::ParticleSpriteSet* sprites = [] {
        auto* set = new vx::ParticleSpriteSet;
        QImage white(16, 16, QImage::Format_ARGB32_Premultiplied);
        white.fill(0xFFFFFFFFu);
        for (auto& slot : set->Sprites)
            slot = white;
        return set;
    }();
    vx::ParticleEmitter emitter;
    emitter.SpriteSet = sprites;
    emitter.Info = vx::ParticleParams::FromBytes(data, size);
    emitter.Age = emitter.Info.SystemLife == -1.0f ? -1.0f : 0.0f;
    vx::Surface target(48, 32);
    for (int frame = 0; frame < 90; ++frame) {
        emitter.MoveTo(float(frame % 48), float(frame % 32));
        emitter.Update(0.033f);
        if (frame % 10 == 0)
            emitter.Render(target);
    }
    return 0;
}
