#pragma once

// The marks the game's texts share, spelled once (UTF-8). Code that joins the parts of a label
// ("REACTOR 3 · +9% NEXT FLIGHT") uses these names; a whole fixed text keeps its marks in place,
// written as the player reads them ("ION LANCE · TRACKING YOUR COURSE").

namespace skerryvale {

inline constexpr char kMiddleDot[] = "\u00B7";
// The middle dot between two spaces, which joins the parts of a banner or a label.
inline constexpr char kDotSeparator[] = " \u00B7 ";
// The minus sign of a shown loss ("−12 SHIELDS"), not the hyphen.
inline constexpr char kMinusSign[] = "\u2212";
inline constexpr char kEllipsis[] = "\u2026";
// The arrow between two spaces, from a value now to what it becomes ("430 → 455").
inline constexpr char kArrowSeparator[] = " \u2192 ";

}  // namespace skerryvale
