// Grey sprite program, vertex stage: passes colour and texture coordinates through.
// Attributes at locations 0, 1, 2 (position, colour, texture coordinate); GLSL 1.00/1.20 compatible.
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
