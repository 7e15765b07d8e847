// The user interface drawn for real: an offscreen window (SDL's offscreen
// driver, Mesa's llvmpipe), a menu panel with a title, a button with its
// label, icons and a loading bar, read back from the framebuffer. The frame is
// also written to ui_gl_frame.png in the test's build folder for a person to look at.
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/window.h"
#include "engine/render/mip_chain.h"
#include "engine/ui/ui_draw_stats.h"
#include "engine/ui/gl/ui_gl_renderer.h"
#include "ui_test_world.h"

// Mesa's driver modules look leaked to LeakSanitizer once they are unloaded;
// this program turns leak checking off (an ASAN_OPTIONS from the environment
// still wins). The test helper's ENV keeps only its first VAR=value, so the
// option cannot come from there.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace engine {
namespace {

using testing::UiWorld;

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // top row first
    glm::ivec4 at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Pixels readBack(glm::ivec2 size) {
    Pixels p;
    p.width = size.x;
    p.height = size.y;
    p.rgba.resize(static_cast<size_t>(size.x) * size.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    // GL's rows start at the bottom.
    std::vector<std::uint8_t> flipped(p.rgba.size());
    const size_t row = static_cast<size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(p.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row));
    p.rgba.swap(flipped);
    return p;
}

void expectNear(glm::ivec4 got, glm::vec3 want, int tolerance, const char* what) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c] * 255.0f, tolerance)
            << what << ": got " << got.r << "," << got.g << "," << got.b;
}

GameObject& place(UiWorld& w, const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size) {
    return w.widget(name, parent, anchor, pos, size);
}

Text& label(UiWorld& w, GameObject& parent, const std::string& s, float size, TextAlignment align) {
    GameObject& o = w.world.createObject(parent.name() + " label");
    o.transform().setParent(&parent.transform(), false);
    Text* t = o.addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->fontStyle = FontStyle::Bold;
    t->alignment = align;
    t->shadowColor = {0, 0, 0, 0.45f};
    return *t;
}

TEST(UiGl, APanelAButtonAndTextAppearWhereTheLayoutPutsThem) {
    Window window;
    ASSERT_TRUE(window.open(WindowOptions::offscreenOf({960, 540}, "ui gl test"))) << "no offscreen GL context (is Mesa's llvmpipe installed?)";
    const glm::ivec2 size = window.drawableSize();
    ASSERT_EQ(size, glm::ivec2(960, 540));

    UiWorld w{glm::vec2(size)};
    ASSERT_TRUE(w.ui->attachRenderer(makeGlUiRenderer()));
    const glm::vec3 sky(0.30f, 0.42f, 0.55f);
    w.world.addSystem(FramePhase::Render, [&] {
        glViewport(0, 0, size.x, size.y);
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });

    // A 1920x1080 layout on a 960x540 screen: half a pixel per unit.
    GameObject& canvas = w.canvas();
    GameObject& panel = place(w, "Panel", canvas, {0.5f, 0.5f}, {0, -40}, {1100, 760});
    Image* panelImage = panel.addComponent<Image>();
    panelImage->sprite = "panel";
    panelImage->type = ImageType::Sliced;
    const glm::vec3 panelColour(0.13f, 0.22f, 0.24f);
    panelImage->color = glm::vec4(panelColour, 1);

    GameObject& title = place(w, "Title", panel, {0.5f, 0}, {0, 110}, {1000, 120});
    Text& titleText = label(w, title, "REEDWATER", 96, TextAlignment::MiddleCenter);
    titleText.color = {0.96f, 0.92f, 0.80f, 1};

    Button& play = w.button("Play", panel, {0, 20}, {560, 140});
    Image* playImage = play.getComponent<Image>();
    playImage->sprite = "button";
    playImage->type = ImageType::Sliced;
    const glm::vec3 playColour(0.27f, 0.62f, 0.38f);
    playImage->color = glm::vec4(playColour, 1);
    label(w, play.gameObject(), "PLAY", 64, TextAlignment::MiddleCenter);

    const char* icons[] = {"icon_sound_on", "icon_music_off", "icon_settings", "icon_lock", "icon_coin"};
    for (int i = 0; i < 5; ++i) {
        GameObject& icon = place(w, icons[i], panel, {0.5f, 1}, {-300.0f + 150.0f * i, -170}, {100, 100});
        Image* im = icon.addComponent<Image>();
        im->sprite = icons[i];
        im->preserveAspect = true;
    }
    GameObject& coins = place(w, "Coins", canvas, {1, 0}, {-150, 60}, {260, 70});
    Text& coinsText = label(w, coins, "1000", 56, TextAlignment::MiddleLeft);
    coinsText.color = {1.0f, 0.86f, 0.35f, 1};
    Image* coinIcon = place(w, "CoinIcon", canvas, {1, 0}, {-320, 60}, {72, 72}).addComponent<Image>();
    coinIcon->sprite = "icon_coin";

    GameObject& barBack = place(w, "BarBack", canvas, {0.5f, 1}, {0, -70}, {1200, 36});
    Image* barBackImage = barBack.addComponent<Image>();
    barBackImage->color = {0.06f, 0.08f, 0.10f, 1};
    GameObject& bar = place(w, "Bar", barBack, {0.5f, 0.5f}, {0, 0}, {1200, 36});
    Image* fill = bar.addComponent<Image>();
    const glm::vec3 gold(0.91f, 0.76f, 0.44f);
    fill->color = glm::vec4(gold, 1);
    fill->type = ImageType::Filled;
    fill->fillAmount = 0.6f;

    w.moveTo({5, 5}); // the mouse away from the button: it shows its normal tint
    w.step();
    const Pixels px = readBack(size);
    const std::string out = std::string(REEDWATER_TEST_BIN_DIR) + "/ui_gl_frame.png";
    EXPECT_TRUE(stbi_write_png(out.c_str(), px.width, px.height, 4, px.rgba.data(), px.width * 4));

    // Where the layout says things are, in pixels (0.5 per unit).
    const UiRect panelRect = w.rectOf(panel);
    const UiRect playRect = w.rectOf(play.gameObject());
    const UiRect titleRect = w.rectOf(title);
    const UiRect barRect = w.rectOf(barBack);
    EXPECT_EQ(panelRect, (UiRect{{205, 60}, {755, 440}}));
    EXPECT_EQ(playRect, (UiRect{{340, 225}, {620, 295}})); // 20 units below the panel's centre

    expectNear(px.at(4, 4), sky, 2, "the corner shows the 3D frame's clear colour");
    expectNear(px.at(4, 300), sky, 2, "left of the panel");
    // Inside the panel, away from everything on it: the panel picture (white to 92% grey) times its colour.
    const glm::ivec4 inPanel = px.at(230, 320);
    expectNear(inPanel, panelColour * 0.95f, 8, "the panel");
    EXPECT_NE(px.at(206, 61), inPanel) << "the panel's corner is rounded off";
    // The button's face left of its label, and well clear of its darker lower lip.
    expectNear(px.at(360, 245), playColour, 14, "the play button");
    // The label: bright pixels inside the button around its centre, none left of the text.
    int bright = 0;
    for (int y = 240; y < 280; ++y)
        for (int x = 420; x < 540; ++x)
            if (px.at(x, y).r > 200 && px.at(x, y).g > 200 && px.at(x, y).b > 200) ++bright;
    EXPECT_GT(bright, 300) << "the white PLAY label is on the button";
    // The title: light pixels in its rect, in the panel.
    int titlePixels = 0;
    for (int y = int(titleRect.min.y); y < int(titleRect.max.y); ++y)
        for (int x = int(titleRect.min.x); x < int(titleRect.max.x); ++x)
            if (px.at(x, y).r > 180 && px.at(x, y).b > 140) ++titlePixels;
    EXPECT_GT(titlePixels, 1000) << "the title is drawn in its rect";
    // The loading bar: gold to 60%, its dark back beyond.
    const float barY = barRect.center().y;
    expectNear(px.at(int(barRect.min.x + barRect.size().x * 0.3f), int(barY)), gold, 3, "the filled part");
    expectNear(px.at(int(barRect.min.x + barRect.size().x * 0.8f), int(barY)), glm::vec3(0.06f, 0.08f, 0.10f), 3,
               "the unfilled part");

    // Hovering lights the button up (its shape drawn again in translucent
    // white over the tinted look), clearly enough to see.
    w.moveTo(playRect.min + glm::vec2(20, 20));
    w.step();
    const Pixels hovered = readBack(size);
    EXPECT_GT(hovered.at(360, 245).g, px.at(360, 245).g + 10) << "the hovered button is drawn lighter";

    w.ui->detachRenderer();
    window.close();
}

// ImGui's own OpenGL3 backend as it comes, font atlas and all (it uploads the
// atlas as RGBA), with every picture in a texture of its own, linear,
// mipmapped and repeating: the picture the game's renderer must match.
class StockBackend : public UiRenderer {
public:
    bool init() override { return ImGui_ImplOpenGL3_Init("#version 330 core"); }
    void shutdown() override {
        for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
        textures_.clear();
        ImGui_ImplOpenGL3_Shutdown();
    }
    void newFrame() override { ImGui_ImplOpenGL3_NewFrame(); }
    UiTexture texture(const Sprite& sprite, bool) override {
        GLuint& name = textures_[sprite.id];
        if (!name) {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            render::uploadMipChain(sprite.rgba.data(), sprite.width, sprite.height);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        return UiTexture{reinterpret_cast<void*>(static_cast<std::uintptr_t>(name))};
    }
    void render(ImDrawData* data) override { ImGui_ImplOpenGL3_RenderDrawData(data); }

private:
    std::map<int, GLuint> textures_;
};

// The textures the last frame's draw commands sampled.
std::set<GLuint> texturesDrawn(const UiSystem& ui) {
    std::set<GLuint> out;
    const ImDrawData* data = ui.lastDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& c : data->CmdLists[i]->CmdBuffer)
            if (c.ElemCount > 0) out.insert(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(c.GetTexID())));
    return out;
}

TEST(UiGl, TextFromTheOneChannelAtlasLooksAsFromImGuisRgbaAtlas) {
    Window window;
    ASSERT_TRUE(window.open(WindowOptions::offscreenOf({640, 360}, "ui gl atlas test")));
    const glm::ivec2 size = window.drawableSize();
    UiWorld w{glm::vec2(size)};
    w.world.addSystem(FramePhase::Render, [&] {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.30f, 0.42f, 0.55f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    // Every baked size is drawn, both faces, in colour and scaled between
    // sizes, over the clear colour and over each other (blending).
    GameObject& canvas = w.canvas();
    const float sizes[] = {11, 13, 17, 24, 31, 40, 52, 70, 90};
    float y = 10;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        GameObject& row = w.widget("Row" + std::to_string(i), canvas, {0, 0}, {620, y + sizes[i] / 2}, {1200, sizes[i]});
        Text& t = label(w, row, "Marsh 0123 AVAWg?!", sizes[i], TextAlignment::MiddleLeft);
        t.fontStyle = i % 2 ? FontStyle::Bold : FontStyle::Normal;
        t.color = {1.0f - 0.1f * i, 0.86f, 0.35f + 0.05f * i, 1};
        y += sizes[i] * 0.8f;
    }

    ASSERT_TRUE(w.ui->attachRenderer(makeGlUiRenderer()));
    w.step();
    const Pixels ours = readBack(size);
    const std::set<GLuint> fontTextures = texturesDrawn(*w.ui);
    ASSERT_EQ(fontTextures.size(), 1u) << "texts only: the atlas is the one texture drawn from";
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, *fontTextures.begin());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_R8) << "the atlas is uploaded as one channel";

    w.ui->detachRenderer();
    ASSERT_TRUE(w.ui->attachRenderer(std::make_unique<StockBackend>()));
    w.step();
    const Pixels stock = readBack(size);
    w.ui->detachRenderer();
    window.close();

    int lit = 0, differ = 0;
    for (int py = 0; py < size.y; ++py)
        for (int px = 0; px < size.x; ++px) {
            if (stock.at(px, py) != stock.at(0, 0)) ++lit;
            if (ours.at(px, py) != stock.at(px, py)) ++differ;
        }
    EXPECT_GT(lit, 5000) << "the texts were drawn";
    EXPECT_EQ(differ, 0) << "pixels that differ from the RGBA atlas's picture";
}

// What the interface is made of in the batching tests below: pictures (shared
// or with a texture of their own), texts and plain colours, in the order drawn.
struct Layer {
    enum Kind { Picture, Tiled, Words, Plain } kind;
    std::string what; // the picture's name or the text
    glm::vec2 pos;    // centre, layout units from the canvas's centre (1920x1080 units on the window)
    glm::vec2 size;
    glm::vec4 colour;
};

void build(UiWorld& w, const std::vector<Layer>& layers) {
    GameObject& canvas = w.canvas();
    int i = 0;
    for (const Layer& l : layers) {
        GameObject& o = w.widget("Layer" + std::to_string(i++), canvas, {0.5f, 0.5f}, l.pos, l.size);
        if (l.kind == Layer::Words) {
            Text* t = o.addComponent<Text>();
            t->text = l.what;
            t->fontSize = l.size.y;
            t->fontStyle = FontStyle::Bold;
            t->alignment = TextAlignment::MiddleCenter;
            t->color = l.colour;
            continue;
        }
        Image* im = o.addComponent<Image>();
        im->color = l.colour;
        if (l.kind == Layer::Plain) continue;
        im->sprite = l.what;
        im->type = l.kind == Layer::Tiled ? ImageType::Tiled
                                          : (l.what.rfind("panel", 0) == 0 || l.what.rfind("button", 0) == 0 ? ImageType::Sliced
                                                                                                            : ImageType::Simple);
    }
}

// A picture too large to share the texture, with a gradient and a hard edge
// inside, and one whose pixels are all clear.
void addTestPictures(SpriteRegistry& sprites) {
    std::vector<std::uint8_t> wide(512 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 512; ++x) {
            std::uint8_t* p = &wide[(static_cast<size_t>(y) * 512 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 2);
            p[1] = static_cast<std::uint8_t>(y * 2);
            p[2] = x < 256 ? 40 : 220;
            p[3] = 255;
        }
    sprites.add("wide", 512, 128, std::move(wide));
    sprites.add("nothing", 32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 0));
}

struct Drawn {
    Pixels pixels;
    UiDrawStats stats;
};

Drawn drawWith(std::unique_ptr<UiRenderer> renderer, const std::vector<Layer>& layers, glm::ivec2 size) {
    UiWorld w{glm::vec2(size)};
    addTestPictures(w.ui->sprites());
    w.world.addSystem(FramePhase::Render, [&] {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0.30f, 0.42f, 0.55f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    build(w, layers);
    EXPECT_TRUE(w.ui->attachRenderer(std::move(renderer)));
    w.step(2);
    Drawn d{readBack(size), measureUiDraw(w.ui->lastDrawData())};
    w.ui->detachRenderer();
    return d;
}

TEST(UiGl, PicturesSharingATextureKeepTheOrderAndTheLookOfTexturesOfTheirOwn) {
    Window window;
    ASSERT_TRUE(window.open(WindowOptions::offscreenOf({640, 360}, "ui gl batching test")));
    const glm::ivec2 size = window.drawableSize();
    const glm::vec4 gold{1.0f, 0.85f, 0.3f, 1}, red{0.9f, 0.2f, 0.2f, 1}, blue{0.2f, 0.4f, 1.0f, 0.8f};
    const glm::vec4 white{1.0f}, green{0.3f, 0.8f, 0.4f, 1};
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        int drawCalls; // runs of one texture: the shared pictures', the font atlas (texts, plain colours), one's own;
                       // an item joins an earlier run of its texture past items it does not overlap
    };
    const Case cases[] = {
        {"shared pictures, texts and a plain colour overlapping, shown smaller and larger than made",
         {{Layer::Picture, "panel", {0, 0}, {1500, 800}, green},
          {Layer::Picture, "icon_coin", {-300, 0}, {420, 420}, white},
          {Layer::Words, "REEDS", {-250, 40}, {900, 180}, blue},
          {Layer::Picture, "icon_star", {-150, 80}, {130, 130}, red},
          {Layer::Plain, "", {300, -200}, {500, 90}, gold},
          {Layer::Picture, "white", {330, -180}, {200, 200}, red},
          {Layer::Picture, "button_pill", {350, 250}, {700, 160}, blue}},
         3},
        {"rows of a pill, its icon and its text apart from the other rows",
         {{Layer::Picture, "button_pill", {-500, -300}, {600, 160}, green},
          {Layer::Picture, "icon_duck", {-700, -300}, {120, 120}, gold},
          {Layer::Words, "0/2", {-450, -300}, {300, 90}, white},
          {Layer::Picture, "button_pill", {-500, -100}, {600, 160}, green},
          {Layer::Picture, "icon_bullet", {-700, -100}, {120, 120}, gold},
          {Layer::Words, "11/11", {-450, -100}, {300, 90}, white},
          {Layer::Picture, "panel", {400, 0}, {500, 500}, blue},
          {Layer::Words, "00:46", {400, 0}, {400, 120}, gold}},
         2},
        {"a picture over a text over a picture keeps its place; a text apart from it joins the first text",
         {{Layer::Picture, "panel", {0, 0}, {900, 600}, green},
          {Layer::Words, "Teal", {0, 0}, {600, 200}, white},
          {Layer::Picture, "icon_check", {100, 0}, {300, 300}, red},
          {Layer::Words, "Wigeon", {0, 250}, {600, 100}, gold}},
         3},
        {"a large picture of its own between shared ones",
         {{Layer::Picture, "icon_duck", {0, 0}, {900, 900}, gold},
          {Layer::Picture, "wide", {0, 100}, {1400, 350}, white},
          {Layer::Picture, "icon_close", {-100, 100}, {300, 300}, red},
          {Layer::Words, "MARSH", {100, 150}, {800, 150}, white}},
         4},
        {"a tiled picture between texts, and a clear one that is not sent",
         {{Layer::Words, "Dusk", {0, -200}, {900, 220}, gold},
          {Layer::Tiled, "icon_star", {0, -100}, {1200, 400}, red},
          {Layer::Picture, "nothing", {0, 0}, {800, 800}, white},
          {Layer::Words, "Dawn", {0, -50}, {900, 220}, blue}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn ours = drawWith(makeGlUiRenderer(), c.layers, size);
        const Drawn stock = drawWith(std::make_unique<StockBackend>(), c.layers, size);
        EXPECT_EQ(ours.stats.drawCalls, c.drawCalls);
        EXPECT_EQ(ours.stats.triangles, stock.stats.triangles);
        int differ = 0, far = 0, lit = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const glm::ivec4 a = ours.pixels.at(x, y), b = stock.pixels.at(x, y);
                if (b != stock.pixels.at(0, 0)) ++lit;
                if (a == b) continue;
                ++differ;
                const glm::ivec4 d = glm::abs(a - b);
                if (std::max({d.r, d.g, d.b}) > 1) ++far;
            }
        EXPECT_GT(lit, size.x * size.y / 10) << "the layers were drawn";
        EXPECT_EQ(far, 0) << "pixels more than one level from a texture of their own (" << differ << " differ at all)";
        EXPECT_LE(differ, size.x * size.y / 1000) << "pixels one level off (rounding of texture coordinates)";
    }
    window.close();
}

TEST(UiGl, APictureReplacedAtRunTimeShowsItsNewPixels) {
    Window window;
    ASSERT_TRUE(window.open(WindowOptions::offscreenOf({320, 180}, "ui gl replaced picture test")));
    const glm::ivec2 size = window.drawableSize();
    UiWorld w{glm::vec2(size)};
    w.world.addSystem(FramePhase::Render, [&] {
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    const auto solid = [](int side, glm::ivec3 c) {
        std::vector<std::uint8_t> px(static_cast<size_t>(side) * side * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<std::uint8_t>(c.r);
            px[i + 1] = static_cast<std::uint8_t>(c.g);
            px[i + 2] = static_cast<std::uint8_t>(c.b);
            px[i + 3] = 255;
            if (i / 4 % 7 == 0) px[i + 3] = 254; // not one colour: a picture with a cell of its size
        }
        return px;
    };
    SpriteRegistry& sprites = w.ui->sprites();
    sprites.add("swatch", 32, 32, solid(32, {250, 0, 0}));
    sprites.add("neighbour", 32, 32, solid(32, {0, 0, 250}));
    GameObject& canvas = w.canvas();
    for (const char* name : {"swatch", "neighbour"}) {
        GameObject& o = w.widget(name, canvas, {0.5f, 0.5f}, {name[0] == 's' ? -400.0f : 400.0f, 0}, {400, 400});
        o.addComponent<Image>()->sprite = name;
    }
    ASSERT_TRUE(w.ui->attachRenderer(makeGlUiRenderer()));
    w.step();
    const glm::ivec2 at = glm::ivec2(w.rectOf(*w.world.find("swatch")).center());
    const glm::ivec2 beside = glm::ivec2(w.rectOf(*w.world.find("neighbour")).center());
    EXPECT_EQ(readBack(size).at(at.x, at.y), glm::ivec4(250, 0, 0, 255));
    struct Change {
        const char* what;
        int side;
        glm::ivec3 colour;
    };
    const Change changes[] = {
        {"the same size: its cell drawn over", 32, {0, 250, 0}},
        {"another size: a new cell", 64, {250, 250, 0}},
        {"back to the first size", 32, {0, 250, 250}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        sprites.add("swatch", c.side, c.side, solid(c.side, c.colour));
        w.step();
        const Pixels px = readBack(size);
        EXPECT_EQ(px.at(at.x, at.y), glm::ivec4(c.colour, 255));
        EXPECT_EQ(px.at(beside.x, beside.y), glm::ivec4(0, 0, 250, 255)) << "the picture beside it is untouched";
    }
    w.ui->detachRenderer();
    window.close();
}

} // namespace
} // namespace engine
