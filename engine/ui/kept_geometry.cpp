#include "engine/ui/kept_geometry.h"

#include <cfloat>
#include <cstring>

#include <imgui_internal.h>

namespace engine {

GeometryContext currentGeometryContext() {
    const ImDrawListSharedData& shared = *ImGui::GetDrawListSharedData();
    GeometryContext c;
    c.clip = shared.ClipRectFullscreen;
    c.fontTexture = ImGui::GetIO().Fonts->TexID;
    c.whiteTexel = shared.TexUvWhitePixel;
    c.flags = ImGui::GetBackgroundDrawList()->Flags;
    return c;
}

KeptGeometry::KeptGeometry(ImDrawListSharedData* shared) : scratch_(std::make_unique<ImDrawList>(shared)) {}

KeptGeometry::~KeptGeometry() = default;

void KeptGeometry::beginFrame(const GeometryContext& context) {
    if (!(context == context_)) {
        kept_.clear(); // made for another clip rect or font texture
        lastItems_.clear();
        order_.clear();
        context_ = context;
    }
    next_.clear();
    items_.clear();
    drawn_.clear();
    cursor_ = 0;
}

KeptGeometry::Entry& KeptGeometry::take(const void* owner, size_t kind) {
    const auto matches = [&](const Entry& e) { return e.owner == owner && e.kind == kind; };
    size_t found = kept_.size();
    if (cursor_ < kept_.size() && matches(kept_[cursor_])) {
        found = cursor_;
    } else {
        // The hierarchy changed since last frame (a panel opened or closed): a search, then on from there.
        for (size_t i = 0; i < kept_.size(); ++i)
            if (matches(kept_[i])) {
                found = i;
                break;
            }
    }
    if (found < kept_.size()) {
        next_.push_back(std::move(kept_[found]));
        kept_[found].owner = nullptr; // taken: no widget is at null
        cursor_ = found + 1;
    } else {
        next_.emplace_back();
        next_.back().owner = owner;
        next_.back().kind = kind;
    }
    return next_.back();
}

ImDrawList& KeptGeometry::startCapture() {
    ImDrawList& s = *scratch_;
    s._ResetForNewFrame();
    s.Flags = context_.flags;
    s.PushTextureID(context_.fontTexture);
    s.PushClipRectFullScreen();
    return s;
}

void KeptGeometry::finishCapture(Entry& e, const void* texture) {
    const ImDrawList& s = *scratch_;
    e.texture = texture;
    e.vertices.assign(s.VtxBuffer.Data, s.VtxBuffer.Data + s.VtxBuffer.Size);
    e.indices.assign(s.IdxBuffer.Data, s.IdxBuffer.Data + s.IdxBuffer.Size);
    UiRect bounds{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
    for (const ImDrawVert& v : e.vertices) {
        const glm::vec2 p(v.pos.x, v.pos.y);
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    e.bounds = bounds;
}

void KeptGeometry::use(Entry& e) {
    if (e.vertices.empty()) return; // nothing to show
    drawn_.push_back(static_cast<int>(next_.size()) - 1);
    items_.push_back(DrawItem{e.texture, e.bounds});
}

namespace {

// What ImDrawList::AddImage (or AddText, in the font's texture) does with a
// run of prepared vertices: switch to the item's texture if the list is not
// in it, append, and switch back.
void append(ImDrawList& list, const void* texture, const std::vector<ImDrawVert>& vertices,
            const std::vector<ImDrawIdx>& indices) {
    ImTextureID id = const_cast<void*>(texture);
    const bool push = id != list._CmdHeader.TextureId;
    if (push) list.PushTextureID(id);
    const int vtx = static_cast<int>(vertices.size()), idx = static_cast<int>(indices.size());
    list.PrimReserve(idx, vtx);
    std::memcpy(list._VtxWritePtr, vertices.data(), vertices.size() * sizeof(ImDrawVert));
    const unsigned int base = list._VtxCurrentIdx;
    for (int i = 0; i < idx; ++i) list._IdxWritePtr[i] = static_cast<ImDrawIdx>(base + indices[static_cast<size_t>(i)]);
    list._VtxWritePtr += vtx;
    list._IdxWritePtr += idx;
    list._VtxCurrentIdx += static_cast<unsigned int>(vtx);
    if (push) list.PopTextureID();
}

} // namespace

void KeptGeometry::endFrame(ImDrawList& list) {
    if (items_ != lastItems_) {
        order_ = batchedOrder(items_);
        lastItems_ = items_;
    }
    for (int i : order_) {
        const Entry& e = next_[static_cast<size_t>(drawn_[static_cast<size_t>(i)])];
        append(list, e.texture, e.vertices, e.indices);
    }
    kept_.swap(next_);
    next_.clear(); // last frame's items no widget asked for again
    items_.clear();
    drawn_.clear();
    cursor_ = 0;
}

} // namespace engine
