#pragma once

namespace Engine {

// A component whose opacity can be tweened (sprites, labels).
class IFadable {
public:
    virtual ~IFadable() = default;
    // 0 transparent to 1 opaque.
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace Engine
