// The one-pass reference (one_pass.h): plain GL, as a bare program would draw.
#include "reference/one_pass.h"

#include <epoxy/gl.h>

namespace {

GLuint compile_program(const char* _vs, const char* _fs) {
    auto stage = [](GLenum _type, const char* _src) {
        GLuint s = glCreateShader(_type);
        glShaderSource(s, 1, &_src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = stage(GL_VERTEX_SHADER, _vs), f = stage(GL_FRAGMENT_SHADER, _fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting a shader that is still attached only flags it. GL frees both along with the
    // program, so the destructor has just m_program to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

}  // namespace

// Needs a current GL context and does all the setup once, leaving frame() only to draw and read.
// m_vertices counts positions, three a triangle: a list of 6 draws 2 triangles.
one_pass_reference::one_pass_reference(const std::vector<engine::vec3>& _triangles,
                                       const engine::mat4& _view_projection, int _width, int _height)
    : m_width(_width), m_height(_height), m_vertices(int(_triangles.size())) {
    m_program = compile_program(
        "#version 330 core\nlayout(location = 0) in vec3 a_pos; uniform mat4 u_mvp;\n"
        "void main() { gl_Position = u_mvp * vec4(a_pos, 1.0); }\n",
        "#version 330 core\nout vec4 o_color; void main() { o_color = vec4(0.6, 0.2, 0.2, 1.0); }\n");
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // GL copies the positions here, so the caller's vector need not outlive the constructor.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_triangles.size() * sizeof(engine::vec3)), _triangles.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The null is offset 0 into the bound buffer. The vertex array records buffer and layout, so
    // frame() binds only m_vao.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::vec3), nullptr);
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_width, m_height);
    glGenFramebuffers(1, &m_fb);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glUseProgram(m_program);
    // The uniform goes to the program in use, so glUseProgram must come first. The program keeps
    // the value, and frame() never sends it again.
    glUniformMatrix4fv(glGetUniformLocation(m_program, "u_mvp"), 1, GL_FALSE, &_view_projection[0][0]);
}

one_pass_reference::~one_pass_reference() {
    glDeleteFramebuffers(1, &m_fb);
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteTextures(1, &m_color);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

void one_pass_reference::frame(std::vector<uint8_t>& _rgba) {
    // Four bytes a pixel: 854x480 takes 1,639,680 bytes. A caller that passes the same vector
    // again pays for the allocation once.
    _rgba.resize(size_t(m_width) * size_t(m_height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fb);
    glBindVertexArray(m_vao);
    glUseProgram(m_program);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glViewport(0, 0, m_width, m_height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, m_vertices);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading into client memory returns only when the drawing is finished, so a timed call
    // includes the rasterising.
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, _rgba.data());
}
