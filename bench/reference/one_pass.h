#pragma once
// The bare reference the sandbox's frame is measured against: world-space triangles drawn in one
// pass, at the window's size, with a shader that only transforms them and paints one colour; then
// read back, as the game's frame is in the bench. Straight GL on the current context, none of the
// engine's renderer.
#include <cstdint>
#include <vector>

#include "engine/math.h"

class one_pass_reference {
public:
    one_pass_reference(const std::vector<engine::vec3>& _triangles, const engine::mat4& _view_projection,
                       int _width, int _height);
    ~one_pass_reference();
    one_pass_reference(const one_pass_reference&) = delete;
    one_pass_reference& operator=(const one_pass_reference&) = delete;
    // Clears, draws and reads the picture back into `_rgba`.
    void frame(std::vector<uint8_t>& _rgba);

private:
    int m_width = 0, m_height = 0, m_vertices = 0;
    unsigned m_program = 0, m_vao = 0, m_vbo = 0, m_fb = 0, m_color = 0, m_depth = 0;
};
