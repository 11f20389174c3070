// How a design is drawn as thread: the figures shared by the pictures (PNG, SVG), the production
// sheet and the player page, which receives them in its data instead of repeating them.
#pragma once

// A thread's two tones: the edge is each channel times kEdgeShade; the middle is kMiddleLift of
// the way from the colour to white, and kMiddleWidth of the thread's width.
constexpr double kEdgeShade = 0.6;
constexpr double kMiddleLift = 0.15;
constexpr double kMiddleWidth = 0.55;

// Jumps: dashed lines kJumpWidthMm wide (at least one px), kJumpDash line widths on and
// kJumpGap off, in a grey of kJumpGreyOnLight (0 black, 1 white) at kJumpAlpha, or
// kJumpGreyOnDark on a dark fabric.
constexpr double kJumpWidthMm = 0.1;
constexpr double kJumpDash = 6;
constexpr double kJumpGap = 4;
constexpr double kJumpGreyOnLight = 0.2;
constexpr double kJumpGreyOnDark = 0.85;
constexpr double kJumpAlpha = 0.85;

// A fabric is dark when its luma (these weights of red, green and blue, 0 to 255) is below
// kDarkFabricLuma.
constexpr double kLumaRed = 0.299;
constexpr double kLumaGreen = 0.587;
constexpr double kLumaBlue = 0.114;
constexpr double kDarkFabricLuma = 110;

// The origin cross: arms of kCrossArmMm (at least kCrossArmMinPx), a line kCrossLineMm wide (at
// least one px).
constexpr double kCrossArmMm = 2.5;
constexpr double kCrossArmMinPx = 6;
constexpr double kCrossLineMm = 0.15;
