#pragma once

#include <string>
#include <string_view>

#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/Fadable.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"

namespace Engine {

// One line of text drawn at its object's position while active and enabled: in the world
// through the main camera, or on the screen (ScreenSpace: the position is in screen pixels,
// origin bottom-left, and the size in pixels).
class TextLabel : public Component, public IDrawable, public IFadable {
public:
    static constexpr std::string_view SerializedName = "Engine.TextLabel";

    static void DescribeFields(FieldTable<TextLabel> fields);

    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Em size: world units, or pixels in screen space.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    Engine::Color GetColor() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    HorizontalAlign Alignment() const { return _alignment; }
    void SetAlignment(HorizontalAlign alignment) { _alignment = alignment; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool ScreenSpace() const { return _screenSpace; }
    void SetScreenSpace(bool screenSpace) { _screenSpace = screenSpace; }

    float Alpha() const override { return _color.A; }
    void SetAlpha(float alpha) override { _color.A = alpha; }
    void Draw(RenderContext& context) override;

protected:
    void OnEnable() override;

private:
    std::string _text;
    float _fontSize = 0.5f;
    Engine::Color _color = Engine::Color::White();
    HorizontalAlign _alignment = HorizontalAlign::Center;
    int _sortingOrder = 0;
    bool _screenSpace = false;
};

}  // namespace Engine
