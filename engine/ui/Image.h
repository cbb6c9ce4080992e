#pragma once

#include <string>
#include <string_view>

#include "engine/render/TextureNeeds.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Fill.h"
#include "engine/ui/Graphic.h"

namespace Engine::UI {

// A sprite stretched over the element's rectangle, tinted by its colour, optionally showing
// only a part of it (FillMethod: growing from the left or from the bottom by FillAmount).
// No sprite draws nothing (but still catches rays when RaycastTarget is set).
class Image final : public Graphic, public ITextureUser {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.Image";
    static void DescribeFields(FieldTable<Image> fields);

    // Resource path of the sprite (PNG or SVG); empty for none.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string path) { _sprite = std::move(path); }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // 0..1; values outside are clamped, a non-finite one is 0.
    float FillAmount() const { return ClampFillAmount(_fillAmount); }
    void SetFillAmount(float amount) { _fillAmount = ClampFillAmount(amount); }

    void DrawGraphic(const UIDrawContext& context) override;
    // Its sprite, loaded only: the size it is drawn at comes from the layout.
    void NameTextures(TextureNeeds& needs) const override { needs.Add(_sprite); }

private:
    std::string _sprite;
    FillMethod _fillMethod = FillMethod::None;
    float _fillAmount = 1.0f;
};

}  // namespace Engine::UI
