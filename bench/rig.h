// A game frame on the real graphics layer, headless: a toolkit on the dummy video driver, the
// game window, ClsKiv on the SDL library with presents unpaced, textures and level 1 loaded.
#pragma once

#include <memory>
#include <string>

#include "app/frm_main.h"
#include "bench/floor.h"
#include "core/clock.h"
#include "core/controls.h"
#include "core/random.h"
#include "game/game.h"
#include "platform/sdl/graphics.h"
#include "platform/sdl/start_up.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "render/cls_kiv.h"
#include "render/dx.h"
#include "render/status_lines.h"
#include "tests/support/temp_dir.h"

namespace kiv::bench {

// Real time, but sleeping returns at once: presents run back to back.
class UnpacedClock final : public Clock {
public:
    uint64_t NowMicros() override { return real_.NowMicros(); }
    void SleepMicros(uint64_t) override {}

private:
    SteadyClock real_;
};

struct GameRig {
    test::TempDir dir{"bench"};
    SettingsStore settings{dir.Path()};
    UnpacedClock clock;
    DefaultRandom random;
    std::unique_ptr<StartUp> started = std::make_unique<StartUp>();
    std::unique_ptr<Toolkit> tk;
    std::unique_ptr<Window> form;
    ModeTables modes;
    std::unique_ptr<ClsKiv> gfx;
    ComboBox adapters{"cmbAdapters", {}}, device{"cmbDevice", {}}, res{"cmbRes", {}};
    std::unique_ptr<GameState> game = std::make_unique<GameState>();
    TextureTable textures;

    GameRig(int width, int height, const char* renderer = kReferenceItem) {
        Toolkit::Options o;
        o.clock = &clock;
        o.random = &random;
        o.settings = &settings;
        o.programFolder = KIV_SOURCE_DIR;
        o.showMessageBoxes = false;
        tk = std::make_unique<Toolkit>(*started, std::move(o));
        form = std::make_unique<Window>(*tk, FrmMainDesign());
        modes.ModeWidth[0] = int16_t(width);
        modes.ModeHeight[0] = int16_t(height);
        modes.ModeBpp[0] = 32;
        adapters.AddItem("Adapter 0");
        device.AddItem(kHardwareItem);
        device.AddItem(kReferenceItem);
        res.AddItem("Mode 0");
        adapters.SetListIndex(0);
        device.SetListIndex(std::string(renderer) == kReferenceItem ? 1 : 0);
        res.SetListIndex(0);
        gfx = std::make_unique<ClsKiv>(
            *tk, [this] { return gfx::CreateSdlGraphics(clock); }, modes);
        gfx->SetSetupLists({&adapters, &device, &res});
        gfx->Initialize(*form, 0);
        LoadTextures(*gfx, textures);
        LayOutLevel(*game, width, height);
    }
    ~GameRig() {
        ReleaseTextures(textures);
        gfx->Unload();
    }

    void StatusLines() { DrawStatusLines(*gfx, *game); }

    // Steps 1 to 7 of a pass: logic, sprites, clear, scene, sprites drawn, text, end of scene.
    void Compose() {
        UpdateGame(*game, random);
        UpdateSprites(*game);
        gfx->ClearDevice();
        gfx->Begin3D();
        RenderSprites(*gfx, *game, textures);
        StatusLines();
        gfx->End3D();
    }
    // Steps 1 to 8: the pass without its event pump and caption.
    void Pass() {
        Compose();
        gfx->FlipPrimary();
    }
};

}  // namespace kiv::bench
