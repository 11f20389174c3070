// The paper that the sheets and the chart are laid out on, in pt (1/72 in).
#pragma once

constexpr double kPtPerMm = 72 / 25.4;
constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.890;
