// The default sprite program: texture times the vertex colour (tint and opacity).
// GLSL 1.10/1.20 on the desktop, 1.00 on GLES2: no #version line, attribute/varying only.
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_mvp;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
