// Grey sprite program, fragment stage: the texture's luminance in all three channels, with the
// texture's alpha times the sprite's opacity (the tint is ignored: a greyed picture stays grey).
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D u_texture;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, texel.a * v_color.a);
}
