#pragma once
// The build index of each scene, as the scene loader addresses them.

namespace core::scenes {

inline constexpr int main_menu = 0;  // first scene at launch
inline constexpr int level = 1;
inline constexpr int game_over = 2;
inline constexpr int shop = 3;

}  // namespace core::scenes
