// The default sprite program, vertex stage. Besides position, colour and texture coordinate
// (locations 0, 1, 2) each vertex names which of the batch's textures it samples (location 3),
// so sprites of up to eight pictures share one draw call. GLSL 1.10/1.20 and GLSL ES 1.00.
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_texIndex;

uniform mat4 u_mvp;

varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_texIndex;

void main() {
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_texIndex = a_texIndex;
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
}
