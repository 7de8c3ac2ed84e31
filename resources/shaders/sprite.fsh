// The default sprite program, fragment stage: the texel of the vertex's texture times the vertex
// colour (tint and opacity). GLSL ES 1.00 may index sampler arrays only by constants, hence the
// chain of comparisons.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_texture4;
uniform sampler2D u_texture5;
uniform sampler2D u_texture6;
uniform sampler2D u_texture7;

varying vec4 v_color;
varying vec2 v_texCoord;
varying float v_texIndex;

void main() {
    vec4 texel;
    if (v_texIndex < 0.5) texel = texture2D(u_texture0, v_texCoord);
    else if (v_texIndex < 1.5) texel = texture2D(u_texture1, v_texCoord);
    else if (v_texIndex < 2.5) texel = texture2D(u_texture2, v_texCoord);
    else if (v_texIndex < 3.5) texel = texture2D(u_texture3, v_texCoord);
    else if (v_texIndex < 4.5) texel = texture2D(u_texture4, v_texCoord);
    else if (v_texIndex < 5.5) texel = texture2D(u_texture5, v_texCoord);
    else if (v_texIndex < 6.5) texel = texture2D(u_texture6, v_texCoord);
    else texel = texture2D(u_texture7, v_texCoord);
    gl_FragColor = texel * v_color;
}
