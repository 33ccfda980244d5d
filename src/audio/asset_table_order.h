#pragma once
// The asset tables are created before every other gameplay component of a scene: users read
// them in their own creation step (the flusher reads its splash in awake).
namespace game {
inline constexpr int c_asset_table_order = -1000;
}  // namespace game
