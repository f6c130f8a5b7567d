// Loads every content file the game opens, through the engine's own loaders where it
// has them and through SDL_image / SDL_ttf / SDL_mixer otherwise.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/particle/emitter_config.h"
#include "engine/particle/particle_emitter.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace fs = std::filesystem;

namespace {

// Checks the game's assets against tables of paths and expected properties: one test confirms that
// the listed files are there, and the others decode them kind by kind and measure pixels,
// particles, skeletons, text or samples. Table paths are resolved against the content root, which
// GLIMMORA_CONTENT_DIR overrides when it is set and not empty. The SDL libraries are started once
// for the whole suite, and sounds are decoded to the audio format opened there, so the sample
// arithmetic depends on that setup. A new asset is covered by giving it a row in the right table.
fs::path contentRoot() {
    const char* env = std::getenv("GLIMMORA_CONTENT_DIR");
    return env && *env ? fs::path(env) : fs::path(GLIMMORA_DEFAULT_CONTENT_DIR);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string and no error here, so callers rely on the parser's result to notice it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Nine-slice cap insets as the code passes them: the stretchable rectangle (x, y, w, h).
struct Caps {
    // w and h are the size of the middle, not its far corner. With {40, 40, 40, 40} columns 40 to
    // 79 stretch, and the right cap is whatever the image has from column 80 on.
    int x, y, w, h;
};

// The defaults let a row be a bare path, which then only has to decode to a picture with a size
// above zero. caps is read only when nineSlice is set.
struct TextureCase {
    const char* path;
    bool nineSlice = false;
    Caps caps{0, 0, 0, 0};
    int cell = 0;  // when set, the texture must be cell x cell
};

// The rows are initialised by position, so one that sets cell must spell out false and {} for the
// two fields before it.
const std::vector<TextureCase> kTextures = {
    // Blocks and items, drawn one per 52-unit cell.
    {"textures/block_yellow.png", false, {}, 52},
    {"textures/block_cyan.png", false, {}, 52},
    {"textures/block_orange.png", false, {}, 52},
    {"textures/block_pink.png", false, {}, 52},
    {"textures/block_green.png", false, {}, 52},
    {"textures/block_purple.png", false, {}, 52},
    {"textures/block_yellow_marked.png", false, {}, 52},
    {"textures/block_cyan_marked.png", false, {}, 52},
    {"textures/block_orange_marked.png", false, {}, 52},
    {"textures/block_pink_marked.png", false, {}, 52},
    {"textures/block_green_marked.png", false, {}, 52},
    {"textures/block_purple_marked.png", false, {}, 52},
    {"textures/item_bomb.png", false, {}, 52},
    {"textures/item_left.png", false, {}, 52},
    {"textures/item_down.png", false, {}, 52},
    {"textures/item_down5.png", false, {}, 52},
    {"textures/item_speed.png", false, {}, 52},
    {"textures/item_thung.png", false, {}, 52},
    {"textures/item_laze.png", false, {}, 52},
    {"textures/item_lazengang.png", false, {}, 52},
    {"textures/item_mushroom.png", false, {}, 52},
    {"textures/item_socola.png", false, {}, 52},
    {"textures/item_ghost.png", false, {}, 52},
    {"textures/item_snare.png", false, {}, 52},
    {"textures/snare.png", false, {}, 52},
    {"textures/brick_snare.png", false, {}, 52},
    {"textures/tray_jelly.png", false, {}, 52},
    {"textures/lazer.png"},
    {"textures/light.png"},
    {"textures/hand.png"},
    {"textures/toast.png", true, {40, 40, 40, 40}},
    {"textures/popup.png"},
    {"textures/board_guide.png", true, {35, 35, 30, 30}},
    // Play screen.
    {"textures/new ui/background.png"},
    {"textures/new ui/board1.png", true, {40, 40, 40, 40}},
    {"textures/new ui/next.png"},
    {"textures/new ui/truc-next.png"},
    {"textures/new ui/heart.png"},
    {"textures/new ui/heart2.png"},
    {"textures/new ui/button_left.png"},
    {"textures/new ui/button_right.png"},
    {"textures/new ui/button_down.png"},
    {"textures/new ui/button_quickdown.png"},
    {"textures/new ui/button_rotate.png"},
    {"textures/new ui/menu.png"},
    {"textures/new ui/brick_up.png"},
    {"textures/new ui/loxo3.png"},
    {"textures/new ui/loxo2.png"},
    {"textures/new ui/loxo1_2.png"},
    {"textures/new ui/canh1.png"},
    {"textures/new ui/canh2.png"},
    {"textures/new ui/stop.png"},
    {"textures/new ui/lock.png"},
    {"textures/new ui/notice.png"},
    {"textures/new ui/board_button.png"},
    {"textures/new ui/button_replay.png"},
    {"textures/new ui/button_play.png"},
    {"textures/new ui/button_menu.png"},
    {"textures/new ui/music.png"},
    {"textures/new ui/music off.png"},
    {"textures/new ui/sound.png"},
    {"textures/new ui/sound off.png"},
    {"textures/new ui/guide.png"},
    // Goals panel.
    {"textures/nextGoal/board_score2.png"},
    {"textures/nextGoal/board_score.png"},
    {"textures/nextGoal/line_score.png"},
    {"textures/nextGoal/board_item.png"},
    {"textures/nextGoal/lock_item.png"},
    {"textures/nextGoal/scroll_goal1.png", true, {0, 23, 31, 23}},
    {"textures/nextGoal/scroll_goal2.png", true, {0, 20, 21, 20}},
    {"textures/nextGoal/itemlock_snare.png", false, {}, 52},
    {"textures/nextGoal/itemlock_ghost.png", false, {}, 52},
    {"textures/nextGoal/itemlock_left.png", false, {}, 52},
    {"textures/nextGoal/itemlock_bomb.png", false, {}, 52},
    {"textures/nextGoal/itemlock_lazengang.png", false, {}, 52},
    {"textures/nextGoal/itemlock_socola.png", false, {}, 52},
    {"textures/nextGoal/itemlock_down.png", false, {}, 52},
    // Game over.
    {"textures/gameOver/board.png"},
    {"textures/gameOver/button_play.png"},
    {"textures/gameOver/button_menu.png"},
    {"textures/gameOver/button_leaderboard.png"},
    {"textures/gameOver/Invite_gameover.png"},
    {"textures/gameOver/scroll_goal1.png", true, {23, 0, 23, 32}},
    {"textures/gameOver/scroll_goal2.png", true, {20, 0, 20, 23}},
    // Menus, help, no-life card.
    {"textures/menu/background.png"},
    {"textures/menu/button_play.png"},
    {"textures/menu/icon_setting_menu.png"},
    {"textures/menu/invite_menu.png"},
    {"textures/menu/title.png"},
    {"textures/menu/button_modes.png"},
    {"textures/mode/background.png", true, {40, 40, 40, 40}},
    {"textures/mode/image1.png"},
    {"textures/mode/button_classic.png"},
    {"textures/mode/button_time.png"},
    {"textures/mode/button_shower.png"},
    {"textures/guide/background.png"},
    {"textures/guide/next.png"},
    {"textures/guide/close.png"},
    {"textures/Buy lives/background.png"},
    {"textures/Buy lives/life_nomore.png"},
    {"textures/Buy lives/board_time.png"},
    {"textures/Buy lives/invite.png"},
    {"textures/records/background.png"},
    {"textures/options/background.png"},
    {"textures/new ui/options.png"},
    {"textures/records/tab.png"},
    {"textures/records/tab_on.png"},
    // Invitations.
    {"Invite/background.png", true, {100, 171, 100, 70}},
    {"Invite/board_name.png", true, {30, 30, 30, 30}},
    {"Invite/button_invite.png"},
    {"Invite/click_off.png"},
    {"Invite/click_on.png"},
    {"Invite/close.png"},
    {"Invite/heart.png"},
    {"Invite/loading.png"},
    // Desktop icon, and its sizes for the icon theme.
    {"desktop/glimmora.png"},
    {"desktop/icons/48x48/apps/glimmora.png", false, {}, 48},
    {"desktop/icons/64x64/apps/glimmora.png", false, {}, 64},
    {"desktop/icons/128x128/apps/glimmora.png", false, {}, 128},
    {"desktop/icons/256x256/apps/glimmora.png", false, {}, 256},
};

const std::vector<const char*> kParticles = {
    "particle/particle_bomb.plist",       "particle/particle_lazer.plist",  "particle/particle_comet.plist",
    "particle/particle_randomhole.plist", "particle/particle_ex.plist",     "particle/particle_texture.plist",
    "particle/particle_4.plist",          "particle/particle_holdRow.plist"};

struct SkeletonCase {
    const char* name;
    std::vector<const char*> animations;
    std::vector<const char*> skins;
};

const std::vector<SkeletonCase> kSkeletons = {
    {"Cloud", {"animation"}, {}},   {"Jelly", {"dungyen", "idle"}, {"eye"}},
    {"Machine", {"animation"}, {}}, {"Combo_Quick", {"animation_combo", "animation_quick"}, {}},
    {"Heart", {"animation"}, {}},   {"jelly_small", {"animation", "animation2"}, {}},
};

const std::vector<const char*> kFonts = {"fonts/Marker Felt.ttf", "fonts/Minecrafter.Reg.ttf",
                                         "fonts/GROBOLD.TTF",     "fonts/FORCED SQUARE.ttf",
                                         "fonts/COOKIES.TTF",     "fonts/arial.ttf"};

// These are bare names that the tests put behind audio/sound_mp3/, while the kMusic entries
// already carry their whole path below the content root.
const std::vector<const char*> kSounds = {
    "eat_score.mp3",       "move.mp3",        "click.mp3",     "eat_multi.mp3",       "bomb.mp3",
    "bonus_quickdown.mp3", "chocolate.mp3",   "combo.mp3",     "new_score.mp3",       "up.mp3",
    "gameOver.mp3",        "Item_down5.mp3",  "laser_row.mp3", "laser.mp3",           "unlock_item.mp3",
    "quickdown.mp3",       "random_hole.mp3", "mush_room.mp3", "Item_left_right.mp3", "flytotop.mp3"};

const std::vector<const char*> kMusic = {"audio/music/menu.mp3", "audio/music/musicBg.mp3"};

class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The audio driver is chosen during SDL_Init, so the hint has to come first. The dummy
        // driver lets the suite run on a machine without a sound device.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(IMG_Init(IMG_INIT_PNG), 0) << IMG_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        Mix_Init(MIX_INIT_MP3);
        // Mix_LoadWAV converts what it loads to the format of the opened device. The request here,
        // 44100 Hz, signed 16-bit, mono, is what the sample counts in the sound and music tests
        // build on.
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        // Shutdown runs in the reverse order of the start-up: the device closes before the mixer
        // quits, and SDL itself goes last.
        Mix_CloseAudio();
        Mix_Quit();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    static fs::path at(const std::string& rel) { return contentRoot() / rel; }
};

TEST_F(ContentTest, EveryListedFileExists) {
    // All tables are flattened into one list first, so a single run counts everything that is
    // missing instead of stopping at the first gap.
    std::vector<std::string> all;
    for (const auto& t : kTextures) all.push_back(t.path);
    for (const char* p : kParticles) all.push_back(p);
    for (const auto& s : kSkeletons)
        for (const char* ext : {".json", ".atlas", ".png"})
            all.push_back(std::string("spine/") + s.name + ext);
    for (const char* f : kFonts) all.push_back(f);
    for (const char* s : kSounds) all.push_back(std::string("audio/sound_mp3/") + s);
    for (const char* m : kMusic) all.push_back(m);
    std::vector<std::string> missing;
    // The order of the two checks matters: fs::file_size throws for a path that doesn't exist, and
    // the || keeps it from being called then. An empty file counts as missing.
    for (const auto& p : all)
        if (!fs::is_regular_file(at(p)) || fs::file_size(at(p)) == 0) missing.push_back(p);
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " missing, first: " << (missing.empty() ? "" : missing[0])
                                 << " (content root " << contentRoot() << ")";
}

TEST_F(ContentTest, TexturesDecodeAndFitTheirUse) {
    for (const auto& t : kTextures) {
        SCOPED_TRACE(t.path);
        SDL_Surface* s = IMG_Load(at(t.path).c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_GT(s->w, 0);
        EXPECT_GT(s->h, 0);
        if (t.cell) {
            EXPECT_EQ(s->w, t.cell);
            EXPECT_EQ(s->h, t.cell);
        }
        // The strict comparison leaves at least one pixel for the far cap. An inset of 0 means no
        // caps along that axis, and the added 1 lets the middle reach the far edge: {0, 23, 31,
        // 23} accepts a width of 31 but needs a height of at least 47.
        if (t.nineSlice) {
            // The stretchable middle must lie inside the image with room for the far caps.
            EXPECT_LT(t.caps.x + t.caps.w, s->w + (t.caps.x == 0 ? 1 : 0));
            EXPECT_LT(t.caps.y + t.caps.h, s->h + (t.caps.y == 0 ? 1 : 0));
        }
        SDL_FreeSurface(s);
    }
}

// Border bricks draw item_down.png tinted black: only its alpha shows, so the mortar
// between the bricks has to be see-through.
TEST_F(ContentTest, BrickPictureReadsInSilhouette) {
    SDL_Surface* loaded = IMG_Load(at("textures/item_down.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as R, G, B, A on any machine, so px[3] below is alpha
    // whatever format the PNG decoded to.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    int clear = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, the row length in bytes, which may be larger than four
            // times the width.
            const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (px[3] < 128) ++clear;
        }
    // For a 52 x 52 picture, 2704 pixels, the limits below accept 136 to 1081 clear pixels.
    double share = static_cast<double>(clear) / (s->w * s->h);
    EXPECT_GT(share, 0.05) << "no visible mortar";
    EXPECT_LT(share, 0.4) << "too little brick";
    SDL_FreeSurface(s);
}

// The colour-blind palette: each block colour also carries a shape. The shape
// is what a marked block adds to the plain one in brightness alone, so two
// colours that look alike to a player (or in grey) still differ by it.
std::vector<bool> markMask(SDL_Surface* plain, SDL_Surface* marked) {
    // Brightness is scaled by alpha, so a fully transparent pixel counts as 0 whatever colour is
    // stored under it. Both surfaces must already be RGBA32 for these byte offsets to hold.
    auto luma = [](const Uint8* p) { return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) * p[3] / 255.0; };
    // The mask is laid out row by row at the size of the plain picture, and the marked one is read
    // at the same coordinates, so the caller has to check first that both sizes agree.
    std::vector<bool> mask(std::size_t(plain->w * plain->h));
    for (int y = 0; y < plain->h; ++y)
        for (int x = 0; x < plain->w; ++x) {
            const Uint8* a = static_cast<const Uint8*>(plain->pixels) + y * plain->pitch + x * 4;
            const Uint8* b = static_cast<const Uint8*>(marked->pixels) + y * marked->pitch + x * 4;
            // A change of hue alone hardly counts: white at 255 against pure yellow at about 226
            // differs by 29 and stays unmarked, while white against a grey of 128 differs by 127
            // and is marked.
            mask[std::size_t(y * plain->w + x)] = std::abs(luma(a) - luma(b)) > 48;
        }
    return mask;
}

TEST_F(ContentTest, MarkedBlocksDifferByShapeNotOnlyByColour) {
    const char* colours[] = {"yellow", "cyan", "orange", "pink", "green", "purple"};
    // A fatal ASSERT can't be used in a lambda that returns a value, so a failed load is recorded
    // with EXPECT and handed back as null for the caller's ASSERT_TRUE to stop on. The cast on
    // that null gives both return statements the same type, which the deduced return type needs.
    auto load = [&](const std::string& rel) {
        SDL_Surface* loaded = IMG_Load(at(rel).c_str());
        EXPECT_NE(loaded, nullptr) << rel << ": " << IMG_GetError();
        if (!loaded) return static_cast<SDL_Surface*>(nullptr);
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        return s;
    };
    // Each pass of the loop either adds one mask or ends the test, so masks[i] belongs to
    // colours[i] in the messages further down.
    std::vector<std::vector<bool>> masks;
    for (const char* c : colours) {
        SCOPED_TRACE(c);
        SDL_Surface* plain = load(std::string("textures/block_") + c + ".png");
        SDL_Surface* marked = load(std::string("textures/block_") + c + "_marked.png");
        ASSERT_TRUE(plain && marked);
        ASSERT_EQ(plain->w, marked->w);
        ASSERT_EQ(plain->h, marked->h);
        masks.push_back(markMask(plain, marked));
        // The share is taken over the whole canvas, transparent corners included.
        const double share =
            double(std::count(masks.back().begin(), masks.back().end(), true)) / masks.back().size();
        EXPECT_GT(share, 0.06) << "the mark hardly shows in brightness";
        EXPECT_LT(share, 0.4) << "the mark hides the block's colour";
        SDL_FreeSurface(plain);
        SDL_FreeSurface(marked);
    }
    // Starting j at i + 1 compares each pair once and no mask with itself: six colours make 15
    // pairs.
    for (std::size_t i = 0; i < masks.size(); ++i)
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            std::size_t both = 0, either = 0;
            // One index runs through both masks, which relies on all block pictures having the
            // same size; kTextures holds them to 52 x 52.
            for (std::size_t k = 0; k < masks[i].size(); ++k) {
                both += masks[i][k] && masks[j][k];
                either += masks[i][k] || masks[j][k];
            }
            // Overlap is the shared marked area over the combined one: 200 pixels in common out of
            // 500 marked in either gives 0.4 and passes. Two empty masks count as 1.0, so a pair
            // without marks fails instead of dividing by zero.
            const double overlap = either ? double(both) / either : 1.0;
            EXPECT_LT(overlap, 0.5) << colours[i] << " and " << colours[j] << " carry nearly the same mark";
        }
}

TEST_F(ContentTest, ParticleListsBuildWorkingEmitters) {
    for (const char* p : kParticles) {
        SCOPED_TRACE(p);
        std::string text = readFile(at(p));
        engine::EmitterConfig config;
        std::string error;
        ASSERT_TRUE(engine::parseEmitterConfig(text.data(), text.size(), config, error)) << error;
        EXPECT_GT(config.maxParticles, 0);
        EXPECT_GT(config.life, 0);
        ASSERT_FALSE(config.textureFileName.empty());
        // The texture name in a particle list is taken relative to the folder of the list, not to
        // the content root.
        SDL_Surface* tex = IMG_Load((at(p).parent_path() / config.textureFileName).c_str());
        ASSERT_NE(tex, nullptr) << config.textureFileName << ": " << IMG_GetError();
        SDL_FreeSurface(tex);
        // A short run must actually emit particles.
        engine::ParticleEmitter emitter(config);
        // Six steps of 1/60 s make a tenth of a second, so an effect that starts emitting later
        // than that fails here.
        for (int i = 0; i < 6; ++i) emitter.update(1.0f / 60);
        EXPECT_GT(emitter.totalEmitted(), 0);
    }
}

// Pictures drawn whole inside their canvas (nothing cut at the edges) and how much of
// the canvas they cover.
struct PictureCase {
    const char* path;
    bool clearEdges;     // the outermost rows and columns stay transparent
    double minCoverage;  // share of the canvas at least half opaque
};

// false in the second column only skips the edge check; it doesn't demand that the edge be opaque.
const PictureCase kPictures[] = {
    {"textures/new ui/heart.png", true, 0.5},
    {"textures/new ui/heart2.png", true, 0.5},
    {"textures/Buy lives/life_nomore.png", true, 0.5},
    {"Invite/heart.png", true, 0.5},
    {"textures/new ui/button_rotate.png", true, 0.6},
    {"textures/new ui/notice.png", true, 0.3},
    {"textures/new ui/lock.png", true, 0.3},
    // A goal row must show on the goals panel, not be a faint ghost.
    {"textures/nextGoal/line_score.png", false, 0.7},
    {"textures/popup.png", false, 0.8},
    {"textures/gameOver/board.png", false, 0.8},
    {"textures/Buy lives/background.png", false, 0.8},
    {"textures/guide/background.png", false, 0.8},
};

TEST_F(ContentTest, PicturesStayInsideTheirEdgesAndShow) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.path);
        SDL_Surface* loaded = IMG_Load(at(c.path).c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(img, nullptr);
        // The offset of 3 picks the alpha byte, which holds because img was converted to RGBA32
        // above.
        auto alpha = [&](int x, int y) {
            return static_cast<const Uint8*>(img->pixels)[y * img->pitch + x * 4 + 3];
        };
        int edgeMax = 0;
        long shown = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                // Only the strongest alpha on the one-pixel border is kept. The limit of 16 out of
                // 255 further down lets faint smoothing through but not a shape that is cut off.
                if (x == 0 || y == 0 || x == img->w - 1 || y == img->h - 1)
                    edgeMax = std::max<int>(edgeMax, alpha(x, y));
                if (alpha(x, y) >= 128) ++shown;
            }
        if (c.clearEdges) {
            EXPECT_LT(edgeMax, 16) << "the picture runs into its edge";
        }
        EXPECT_GE(double(shown) / (img->w * img->h), c.minCoverage);
        SDL_FreeSurface(img);
    }
}

// Where the particles of an effect are after a while of running: their spread along x
// and y from the emitter, and how many are turned to their direction of flight.
struct Spread {
    // Zero in all fields is also the result for an effect with no live particles, so the minimum
    // sizes and counts in the test reject it.
    float width = 0, height = 0;
    int aligned = 0, count = 0;
};

Spread runEffect(const fs::path& plist, float seconds) {
    std::string text = readFile(plist);
    engine::EmitterConfig config;
    std::string error;
    EXPECT_TRUE(engine::parseEmitterConfig(text.data(), text.size(), config, error)) << error;
    // The shared generator keeps its state between tests. Seeding it before the emitter is built
    // makes the run independent of what was drawn from it earlier.
    glimmora::sharedRandom().setSeed(7);
    engine::ParticleEmitter emitter(config);
    for (float t = 0; t < seconds; t += 1.0f / 60) emitter.update(1.0f / 60);
    Spread s;
    // The bounds start at the origin and not at the first particle, so the emitter's place is part
    // of the spread: particles between x = 40 and x = 90 give a width of 90, not 50.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const engine::Particle& p : emitter.particles()) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        // The minus sign turns the counter-clockwise angle of atan2 into the clockwise sense
        // compared with rotation: flight straight up, (0, 1), gives -90.
        float heading = -std::atan2(p.dirY, p.dirX) * 180.0f / float(M_PI);
        // The remainder folds the difference into -180 to 180 so that full turns don't matter: a
        // rotation of 350 against a heading of -5 differs by 355, which becomes -5 and counts as
        // aligned.
        if (std::fabs(std::remainder(p.rotation - heading, 360.0f)) < 20) ++s.aligned;
        ++s.count;
    }
    s.width = x1 - x0, s.height = y1 - y0;
    return s;
}

TEST_F(ContentTest, ParticleEffectsTakeTheShapeOfWhatTheyShow) {
    // Comet: a long tail streaming out one way, narrow across.
    Spread comet = runEffect(at("particle/particle_comet.plist"), 0.6f);
    EXPECT_GT(comet.width, 100);
    // A trail 200 units long has to stay under 40 units across.
    EXPECT_GT(comet.width, 5 * comet.height) << "no trail";
    // Blast: a wide burst all around the bomb.
    Spread bomb = runEffect(at("particle/particle_bomb.plist"), 0.3f);
    EXPECT_GT(bomb.width, 150);
    EXPECT_GT(bomb.height, 150);
    EXPECT_GT(bomb.count, 60) << "a few specks are not a blast";
    // Laser sparks: streaks flying along their heading.
    Spread sparks = runEffect(at("particle/particle_lazer.plist"), 0.2f);
    ASSERT_GT(sparks.count, 20);
    // The product is divided in whole numbers: 21 sparks give a bound of 15, so at least 16 must
    // be aligned.
    EXPECT_GT(sparks.aligned, sparks.count * 3 / 4);
}

TEST_F(ContentTest, SkeletonsLoadWithTheirAnimationsSkinsAndPages) {
    for (const auto& sk : kSkeletons) {
        SCOPED_TRACE(sk.name);
        fs::path base = at(std::string("spine/") + sk.name);
        std::string atlasText = readFile(base.string() + ".atlas");
        engine::Atlas atlas;
        std::string error;
        ASSERT_TRUE(engine::parseAtlas(atlasText.data(), atlasText.size(), atlas, error)) << error;
        // Only pages[0] is examined below, and the file list expects one .png per skeleton, so a
        // second page would go unchecked.
        ASSERT_EQ(atlas.pages.size(), 1u);
        SDL_Surface* page = IMG_Load((base.parent_path() / atlas.pages[0].name).c_str());
        ASSERT_NE(page, nullptr) << IMG_GetError();
        // Regions are given in pixels of the page, so a picture exported at another size than the
        // atlas states would shift every one of them.
        EXPECT_EQ(page->w, atlas.pages[0].width);
        EXPECT_EQ(page->h, atlas.pages[0].height);
        for (const auto& r : atlas.regions) {
            // A region may touch the border: x = 100 with a width of 28 still fits a page 128
            // wide.
            EXPECT_LE(r.x + r.width, page->w) << r.name;
            EXPECT_LE(r.y + r.height, page->h) << r.name;
        }
        SDL_FreeSurface(page);

        std::string json = readFile(base.string() + ".json");
        // The atlas is passed in because attachments are resolved to its regions while the JSON is
        // parsed, so it has to be filled before this call.
        auto data = engine::parseSkeletonJson(json.data(), json.size(), atlas, 1.0f, error);
        ASSERT_NE(data, nullptr) << error;
        EXPECT_GT(data->width, 0);
        EXPECT_GT(data->height, 0);
        for (const char* a : sk.animations) {
            const engine::Animation* anim = data->findAnimation(a);
            ASSERT_NE(anim, nullptr) << "animation " << a;
            EXPECT_GT(anim->duration, 0.1f) << a;
            EXPECT_FALSE(anim->timelines.empty()) << a;
        }
        for (const char* s : sk.skins) EXPECT_NE(data->findSkin(s), nullptr) << "skin " << s;
        // Every attachment resolved to a region of the atlas.
        for (const auto& skin : data->skins)
            for (const auto& [key, att] : skin.attachments)
                EXPECT_NE(att.region, nullptr) << skin.name << "/" << att.name;
    }
}

TEST_F(ContentTest, FontsOpenAndDrawTheGameTexts) {
    for (const char* f : kFonts) {
        SCOPED_TRACE(f);
        TTF_Font* font = TTF_OpenFont(at(f).c_str(), 50);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        for (const char* text : {"0123456789", "SCORE", "FULL !", "MAP CLEAR!", "02 : 00", "Select all"}) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(s, nullptr) << text << ": " << TTF_GetError();
            EXPECT_GT(s->w, 0);
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
        // stem() drops only the last extension: Minecrafter.Reg.ttf needs
        // Minecrafter.Reg.LICENSE.txt beside it.
        std::string stem = fs::path(f).stem().string();
        EXPECT_TRUE(fs::is_regular_file(at("fonts/" + stem + ".LICENSE.txt"))) << "licence beside " << f;
    }
}

// Loudness over 50 ms windows within 30 dB of the loudest, as the generator levels them.
double loudnessDb(const int16_t* s, size_t n) {
    // 2205 samples are 50 ms at 44100 Hz in mono. The caller makes sure that n is above zero,
    // since the search for the loudest window needs at least one.
    const size_t win = 2205;
    std::vector<double> w;
    for (size_t i = 0; i < n; i += win) {
        double sum = 0;
        // The last window may be shorter and is averaged over its own length, so a short tail
        // isn't made to look quieter.
        size_t k = std::min(win, n - i);
        for (size_t j = 0; j < k; ++j) sum += (s[i + j] / 32768.0) * (s[i + j] / 32768.0);
        w.push_back(sum / k);
    }
    double loudest = *std::max_element(w.begin(), w.end()), sum = 0;
    int used = 0;
    // The windows hold mean squares, that is power, where a factor of 1e-3 is 30 dB. Leaving out
    // the quieter ones keeps pauses and fading tails from pulling the average down.
    for (double v : w)
        if (v > loudest * 1e-3) sum += v, ++used;
    // Ten times the logarithm fits because the values are already squared: a steady level at half
    // of full scale has a mean square of 0.25, or about -6 dB.
    return 10 * std::log10(sum / used);
}

TEST_F(ContentTest, SoundsDecodeCleanAndEvenlyLevelled) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The opened device may differ from what was requested, so the real rate and channel count are
    // read back. The format is then required to be 16-bit, as the cast of the chunk's bytes
    // depends on it.
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    std::vector<double> levels;
    for (const char* name : kSounds) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV(at(std::string("audio/sound_mp3/") + name).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen is in bytes and a sample takes two. n counts the samples of all channels together,
        // which is why freq is multiplied by channels below.
        size_t n = chunk->alen / 2;
        // At 44100 Hz mono the bound is 882 samples, which also guarantees that the edge loop
        // below stays inside the buffer.
        ASSERT_GT(n, static_cast<size_t>(freq * channels) / 50) << "shorter than 20 ms";
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // -0.9 leaves a tenth of a decibel above the level named in the message; it corresponds to
        // a peak sample of about 29540.
        EXPECT_LE(20 * std::log10(peak / 32768.0), -0.9) << "peak above -1 dBFS";
        // No click at either end: the first and last quarter millisecond stay quiet.
        size_t edge = static_cast<size_t>(freq * channels) / 4000;
        for (size_t i = 0; i < edge; ++i) {
            EXPECT_LT(std::abs(samples[i]), 3000) << "click at the start";
            EXPECT_LT(std::abs(samples[n - 1 - i]), 3000) << "click at the end";
        }
        levels.push_back(loudnessDb(samples, n));
        Mix_FreeChunk(chunk);
    }
    // levels can't be empty here: each sound adds one value or ends the test through an ASSERT.
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    // Only the distance between the quietest and the loudest sound is limited, not their absolute
    // level; 6 dB is about a factor of two in amplitude.
    EXPECT_LE(*hi - *lo, 6.0) << "loudness spread " << *lo << " .. " << *hi << " dBFS";
}

TEST_F(ContentTest, MusicStreamsOpenAndLastAMinute) {
    for (const char* m : kMusic) {
        SCOPED_TRACE(m);
        Mix_Music* music = Mix_LoadMUS(at(m).c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        // Mix_MusicDuration returns a negative number when it can't tell the length, which fails
        // this check as well.
        EXPECT_GE(Mix_MusicDuration(music), 60.0);
        Mix_FreeMusic(music);
        // Decode fully as a chunk too: a broken stream in the middle fails here.
        Mix_Chunk* chunk = Mix_LoadWAV(at(m).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // The division assumes the 44100 Hz mono format requested at start-up: one minute is
        // 2646000 samples, or 5292000 bytes.
        EXPECT_GE(chunk->alen / 2 / 44100.0, 60.0);
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
