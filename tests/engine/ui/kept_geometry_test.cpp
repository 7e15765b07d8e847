// The widgets' drawing kept from frame to frame: what is sent equals what
// drawing every item afresh sends, after any change to a widget, and a frame
// in which nothing changed draws nothing anew.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/kept_geometry.h"
#include "ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// Everything the screen's list holds that reaches the GPU.
struct Sent {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    // expectSame compares each field of a command, while same looks only at the texture and the
    // count.
    struct Command {
        ImVec4 clip;
        ImTextureID texture;
        unsigned int vtxOffset, idxOffset, count;
    };
    std::vector<Command> commands;
};

// The buffers are copied rather than pointed to, because ImGui reuses a list's storage for the
// next frame and the tests hold a Sent across later steps to compare with.
Sent sentBy(const ImDrawList& list) {
    Sent s;
    s.vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
    s.indices.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
    // A change of texture or clip rect can leave ImGui with a command that has no elements. It
    // draws nothing, so it must not count as a difference between two lists.
    for (const ImDrawCmd& c : list.CmdBuffer)
        if (c.ElemCount > 0) s.commands.push_back({c.ClipRect, c.TextureId, c.VtxOffset, c.IdxOffset, c.ElemCount});
    return s;
}

// The widgets' list of the last frame (the background list; empty when nothing was drawn).
Sent sentBy(UiWorld& w) {
    ImDrawData* data = w.ui->lastDrawData();
    return data && data->CmdListsCount > 0 ? sentBy(*data->CmdLists[0]) : Sent{};
}

// The comparison is exact, with no tolerance, since kept drawing must repeat fresh drawing and not
// merely resemble it. The size checks are ASSERTs because the loops index both sides by the first
// one's length. An ASSERT leaves only this function, so the calling test goes on after a mismatch.
void expectSame(const Sent& got, const Sent& want) {
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    for (size_t i = 0; i < got.vertices.size(); ++i) {
        const ImDrawVert &a = got.vertices[i], &b = want.vertices[i];
        // Stopping at the first vertex that differs keeps the output to one message, where a run
        // of shifted text would otherwise report each vertex after it.
        ASSERT_TRUE(a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.col == b.col)
            << "vertex " << i << " at " << a.pos.x << "," << a.pos.y << ", wanted at " << b.pos.x << "," << b.pos.y;
    }
    EXPECT_EQ(got.indices, want.indices);
    ASSERT_EQ(got.commands.size(), want.commands.size());
    for (size_t i = 0; i < got.commands.size(); ++i) {
        const Sent::Command &a = got.commands[i], &b = want.commands[i];
        // The four floats are compared bit for bit, which is stricter than the vertices' ==: here
        // 0 and -0 would differ.
        EXPECT_TRUE(std::memcmp(&a.clip, &b.clip, sizeof a.clip) == 0) << "command " << i;
        EXPECT_EQ(a.texture, b.texture) << "command " << i;
        EXPECT_EQ(a.vtxOffset, b.vtxOffset) << "command " << i;
        EXPECT_EQ(a.idxOffset, b.idxOffset) << "command " << i;
        EXPECT_EQ(a.count, b.count) << "command " << i;
    }
}

// The quiet form of the comparison, for a test that expects a difference and so cannot use
// expectations. Clip rects and offsets are left out, so two lists that differ in those alone count
// as the same.
bool same(const Sent& a, const Sent& b) {
    // The sizes are compared first, so memcmp never reads past the shorter buffer.
    const bool vertices = a.vertices.size() == b.vertices.size() &&
                          std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ImDrawVert)) == 0;
    bool commands = a.commands.size() == b.commands.size();
    // The flag is part of the loop's condition: lists of unequal length are never indexed, and the
    // first mismatch ends the loop.
    for (size_t i = 0; commands && i < a.commands.size(); ++i)
        commands = a.commands[i].texture == b.commands[i].texture && a.commands[i].count == b.commands[i].count;
    return vertices && commands && a.indices == b.indices;
}

// A panel with a title, a score line, a coin, a bar and a button with its label.
struct Hud {
    // These pointers lead into the one UiWorld the HUD was built in, so a Hud must be used with
    // that world and not after it.
    GameObject* panel = nullptr;
    Text* title = nullptr;
    Text* score = nullptr;
    Image* coin = nullptr;
    Image* bar = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
};

// icon_duck is not shown by buildHud itself. It is listed because one case switches the coin to
// it, and its id must then be the same in both worlds.
constexpr const char* kSprites[] = {"panel", "icon_coin", "icon_duck", "button"};

// Two worlds are compared vertex by vertex, so the result must depend on nothing but this code:
// the same objects, made in the same order, with fixed values.
Hud buildHud(UiWorld& w) {
    // Every picture a case may show is looked up first, in one order, so the
    // stand-in texture ids (the sprites' ids) agree between worlds.
    for (const char* name : kSprites) w.ui->sprites().find(name);
    Hud h;
    GameObject& canvas = w.canvas();
    h.panel = &w.widget("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {900, 600});
    Image* back = h.panel->addComponent<Image>();
    back->sprite = "panel";
    back->type = ImageType::Sliced;
    back->color = {0.2f, 0.4f, 0.3f, 0.9f};
    // Anchors count downwards, so y 1.0 is the panel's bottom edge and -60 lifts the title above
    // it. On a 1920x1080 screen the panel spans y 240 to 840, which puts the title's centre at 780
    // and its rect at 740 to 820.
    GameObject& title = w.widget("Title", *h.panel, {0.5f, 1.0f}, {0, -60}, {800, 80});
    h.title = title.addComponent<Text>();
    h.title->text = "Welcome, hunter!";
    h.title->fontSize = 56;
    h.title->fontStyle = FontStyle::Bold;
    h.title->alignment = TextAlignment::MiddleCenter;
    h.title->shadowColor = {0, 0, 0, 0.5f};
    GameObject& score = w.widget("Score", *h.panel, {0, 1}, {300, -160}, {400, 50});
    h.score = score.addComponent<Text>();
    h.score->text = "12/20";
    h.score->fontSize = 40;
    GameObject& coin = w.widget("Coin", *h.panel, {0, 1}, {80, -160}, {64, 64});
    h.coin = coin.addComponent<Image>();
    h.coin->sprite = "icon_coin";
    h.coin->preserveAspect = true;
    GameObject& bar = w.widget("Bar", *h.panel, {0.5f, 0.5f}, {0, 0}, {700, 40});
    h.bar = bar.addComponent<Image>();
    h.bar->type = ImageType::Filled;
    // At 0.4 the bar covers the left 280 of its 700 units. The case that sets 0.75 widens it to
    // 525, and the one that makes it Simple ignores the fill amount and draws all 700, so both
    // changes show.
    h.bar->fillAmount = 0.4f;
    h.bar->color = {0.9f, 0.7f, 0.2f, 1};
    h.button = &w.button("Ok", *h.panel, {0, -200}, {300, 90});
    h.button->getComponent<Image>()->sprite = "button";
    h.button->getComponent<Image>()->type = ImageType::Sliced;
    // The label sets no place or size of its own, so it takes the rect passed down from the
    // button, stays centred in it and moves with it.
    GameObject& label = w.world.createObject("Ok label");
    label.transform().setParent(&h.button->transform(), false);
    h.label = label.addComponent<Text>();
    h.label->text = "OK";
    h.label->fontSize = 44;
    h.label->alignment = TextAlignment::MiddleCenter;
    return h;
}

// Each change is made twice: in a world that has already drawn and kept the HUD, and in a new
// world before its first frame, where there is nothing kept to go stale. Both must send the same
// list. Every case builds its own pair of worlds, so changes do not add up.
TEST(KeptDrawing, AChangedWidgetIsSentAsAFreshInterfaceSendsIt) {
    struct Case {
        const char* name;
        std::function<void(UiWorld&, Hud&)> change;
    };
    const Case cases[] = {
        {"a text's words", [](UiWorld&, Hud& h) { h.score->text = "13/20"; }},
        {"a text's words grow to a second line", [](UiWorld&, Hud& h) { h.title->text = "Welcome, hunter! Welcome back to the marshes"; }},
        {"a text's colour", [](UiWorld&, Hud& h) { h.score->color = {1, 0.2f, 0.2f, 1}; }},
        {"a text's shadow", [](UiWorld&, Hud& h) { h.score->shadowColor = {0, 0, 0, 0.8f}; }},
        {"a text's size", [](UiWorld&, Hud& h) { h.score->fontSize = 30; }},
        {"a text's font", [](UiWorld&, Hud& h) { h.score->fontStyle = FontStyle::Bold; }},
        {"a text's alignment", [](UiWorld&, Hud& h) { h.score->alignment = TextAlignment::LowerRight; }},
        {"a widget moved", [](UiWorld&, Hud& h) { h.panel->getComponent<RectTransform>()->anchoredPosition = {40, -25}; }},
        {"a widget resized", [](UiWorld&, Hud& h) { h.panel->getComponent<RectTransform>()->size = {700, 500}; }},
        {"a text's rect resized", [](UiWorld&, Hud& h) { h.title->getComponent<RectTransform>()->size = {300, 80}; }},
        {"a widget hidden", [](UiWorld&, Hud& h) { h.coin->gameObject().setActive(false); }},
        {"a panel and all inside hidden", [](UiWorld&, Hud& h) { h.panel->setActive(false); }},
        {"a text switched off", [](UiWorld&, Hud& h) { h.title->setEnabled(false); }},
        {"a text emptied", [](UiWorld&, Hud& h) { h.label->text.clear(); }},
        {"a picture's colour", [](UiWorld&, Hud& h) { h.coin->color = {0.5f, 0.5f, 1, 1}; }},
        {"a picture's sprite", [](UiWorld&, Hud& h) { h.coin->sprite = "icon_duck"; }},
        {"a bar's fill", [](UiWorld&, Hud& h) { h.bar->fillAmount = 0.75f; }},
        {"a picture's kind", [](UiWorld&, Hud& h) { h.bar->type = ImageType::Simple; }},
        {"a button hovered", [](UiWorld& w, Hud& h) { w.moveTo(w.rectOf(h.button->gameObject()).center()); }},
        {"a button disabled", [](UiWorld&, Hud& h) { h.button->setInteractable(false); }},
        {"the screen resized", [](UiWorld& w, Hud&) { w.screen = {1280, 720}; }},
        {"a widget added", [](UiWorld& w, Hud& h) {
             // In both worlds this object is made after the whole HUD, so its place in the drawing
             // order agrees. Only the kept world has frames behind it in which the text did not
             // exist.
             Text* t = w.widget("Late", *h.panel, {0, 0}, {200, 60}, {300, 40}).addComponent<Text>();
             t->text = "a late line";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld kept({1920, 1080});
        Hud h = buildHud(kept);
        kept.step(2); // the second frame keeps everything the first drew
        const Sent before = sentBy(kept);
        c.change(kept, h);
        kept.step();
        const Sent after = sentBy(kept);

        UiWorld fresh({1920, 1080});
        Hud f = buildHud(fresh);
        c.change(fresh, f);
        fresh.step();
        expectSame(after, sentBy(fresh));
        // This guards the case itself: if a change altered nothing on screen, stale drawing would
        // match the fresh world too and the comparison above would prove nothing.
        EXPECT_FALSE(same(after, before)) << "the change shows";
    }
}

// The counter is a running total, so each step is checked by how much it grew: 7 after the first
// frame, still 7 after three idle ones, then 8 and 9 for the two score changes, 10 for the coin
// shown again and 17 after the panel moves.
TEST(KeptDrawing, OnlyWhatChangedIsDrawnAnew) {
    UiWorld w({1920, 1080});
    Hud h = buildHud(w);
    w.step();
    const long first = w.ui->widgetItemsDrawnAnew();
    EXPECT_EQ(first, 7) << "the panel, title, score, coin, bar, button and label";
    const Sent shown = sentBy(w);
    w.step(3);
    EXPECT_EQ(w.ui->widgetItemsDrawnAnew(), first) << "nothing changed, nothing is drawn anew";
    expectSame(sentBy(w), shown);

    h.score->text = "13/20";
    w.step();
    EXPECT_EQ(w.ui->widgetItemsDrawnAnew(), first + 1) << "the score alone";
    // The drawing from two frames ago is not found again: only an item's latest contents are
    // matched, so going back costs one more drawing.
    h.score->text = "12/20"; // back as it was: drawn anew again, and the same as before
    w.step();
    EXPECT_EQ(w.ui->widgetItemsDrawnAnew(), first + 2);
    expectSame(sentBy(w), shown);

    // The frame with the coin hidden has to run, since that is when its kept drawing is dropped.
    // It adds nothing to the count itself; the one added comes from the frame that shows the coin
    // again.
    h.coin->gameObject().setActive(false);
    w.step();
    h.coin->gameObject().setActive(true);
    w.step();
    EXPECT_EQ(w.ui->widgetItemsDrawnAnew(), first + 3) << "a widget shown again is drawn anew (it was dropped)";
    expectSame(sentBy(w), shown);

    h.panel->getComponent<RectTransform>()->anchoredPosition = {10, 0};
    w.step();
    EXPECT_EQ(w.ui->widgetItemsDrawnAnew(), first + 3 + 7) << "moving a panel moves all inside it";
}

// Straight drawing against kept drawing of the same items, with ImGui alone:
// the items' vertices, indices and draw commands agree, texture runs and all.
TEST(KeptDrawing, KeptItemsAreSentAsDrawingThemInBatchedOrderSendsThem) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui does not load or save its settings, so the test leaves no file
    // behind.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels makes ImGui build the font atlas, which NewFrame requires. The pixels
    // and the size are not used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // Only the addresses matter, as three distinct ids; nothing is rendered, so the values are
    // never read.
    int fontTexture = 0, pictures = 0, own = 0; // stand-in texture ids
    io.Fonts->SetTexID(&fontTexture);
    struct Item {
        void* texture; // the font's: a text
        ImVec2 min, max;
        const char* words;
    };
    // The second button's picture lies clear of the first one's label, so like textures can be
    // grouped without changing the view. The last picture overlaps the one with its own texture
    // from {350, 50} to {400, 100}, so those two must not swap. The long text begins 10 pixels
    // above the bottom of the screen and runs past it.
    const Item items[] = {
        {&pictures, {0, 0}, {100, 40}, nullptr},      {&fontTexture, {10, 10}, {90, 30}, "Play"},
        {&pictures, {0, 100}, {100, 140}, nullptr},   {&fontTexture, {10, 110}, {90, 130}, "Quit"},
        {&own, {300, 0}, {400, 100}, nullptr},        {&pictures, {350, 50}, {450, 150}, nullptr},
        {&fontTexture, {0, 590}, {800, 600}, "an edge of the screen and past it ... ... ... ... ... ..."},
    };
    // One function draws an item for the probe, the straight list and the kept list, so a
    // difference can come only from order or keeping. AddText expects the font's texture to be
    // current, so a list must have it pushed beforehand.
    const auto drawItem = [](ImDrawList& dl, const Item& item) {
        if (item.words)
            dl.AddText(nullptr, 0.0f, item.min, IM_COL32(250, 240, 200, 255), item.words);
        else
            dl.AddImage(item.texture, item.min, item.max, ImVec2(0, 0), ImVec2(1, 1), IM_COL32(255, 255, 255, 230));
    };
    KeptGeometry kept(ImGui::GetDrawListSharedData());
    // The first frame has to make every item, and the second can reuse them. KeptGeometry lives
    // outside the loop so that it carries them over.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "drawn anew" : "kept");
        ImGui::NewFrame();
        // Straight: each item in a list of its own to find its bounds, then in batched order.
        std::vector<DrawItem> bounds;
        ImDrawList probe(ImGui::GetDrawListSharedData());
        for (const Item& item : items) {
            // Resetting empties the vertices, so the bounds below belong to this item alone. It
            // also clears the texture and clip stacks, which is why both are pushed again each
            // time.
            probe._ResetForNewFrame();
            probe.PushTextureID(io.Fonts->TexID);
            probe.PushClipRectFullScreen();
            drawItem(probe, item);
            // The rect starts inside out, so the first vertex sets both corners. Bounds come from
            // the vertices because a text covers what its glyphs cover, not the rect in the table.
            UiRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
            for (const ImDrawVert& v : probe.VtxBuffer) {
                r.min = glm::min(r.min, glm::vec2(v.pos.x, v.pos.y));
                r.max = glm::max(r.max, glm::vec2(v.pos.x, v.pos.y));
            }
            bounds.push_back(DrawItem{item.texture, r});
        }
        ImDrawList straight(ImGui::GetDrawListSharedData());
        straight._ResetForNewFrame();
        // Copied after the reset, which sets the flags afresh from the shared data. Flags affect
        // the geometry and commands ImGui makes, so both lists need the same ones.
        straight.Flags = ImGui::GetBackgroundDrawList()->Flags;
        straight.PushTextureID(io.Fonts->TexID);
        straight.PushClipRectFullScreen();
        // The order holds indices into bounds, which was filled in step with items, so the same
        // index serves both.
        for (int i : batchedOrder(bounds)) drawItem(straight, items[i]);

        ImDrawList& screen = *ImGui::GetBackgroundDrawList();
        kept.beginFrame(currentGeometryContext());
        for (const Item& item : items) {
            // The item's address says which kept drawing is meant, and the key says whether it
            // still holds. Colours and font size are not in the key because they never change
            // here.
            TextKey key; // what the item is made of: its words and place
            key.words = item.words ? item.words : "";
            key.rect = UiRect{{item.min.x, item.min.y}, {item.max.x, item.max.y}};
            kept.draw(&item, key, item.texture, [&](ImDrawList& dl) { drawItem(dl, item); });
        }
        // The screen's list is handed over only here, after all items were given, so the
        // comparison has to follow this call.
        kept.endFrame(screen);
        expectSame(sentBy(screen), sentBy(straight));
        // Seven after the first frame and still seven after the second: no item was made again.
        EXPECT_EQ(kept.madeCount(), 7);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(context);
}

} // namespace
} // namespace engine
