// The windows and dialogs were designed in twips; at 96 dpi fifteen of them make a pixel. Every place and
// size a window takes from its design goes through `px`, so that a window shown at another scale changes
// one argument, not its layout.
//
// How to use: `px(twips)` for the designed size, `px(twips, percent)` for a window shown at `percent` of
// it; `twips(pixels)` goes back, for rules written in twips (the Editor's resize).
#pragma once

namespace vexm::common {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kDesignedPercent = 100;

// Rounded to the nearest pixel (half a pixel up), once, after scaling. Never below 0: a size worked out in
// twips (the Editor's boxes in a window smaller than designed) can be negative, and a control has none.
constexpr int px(int twips, int percent = kDesignedPercent) {
    constexpr int kScale = kTwipsPerPixel * kDesignedPercent;
    const int pixels = (twips * percent + kScale / 2) / kScale;
    return pixels < 0 ? 0 : pixels;
}

// The twips that `pixels` stand for.
constexpr int twips(int pixels, int percent = kDesignedPercent) {
    return pixels * kTwipsPerPixel * kDesignedPercent / percent;
}

}  // namespace vexm::common
