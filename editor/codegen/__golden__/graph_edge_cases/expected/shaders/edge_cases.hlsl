// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID, uint3 Gid : SV_GroupID)
{
    // Thread ID
    uint _thread_x = DTid.x;
    uint _thread_y = DTid.y;
    uint _thread_z = DTid.z;
    uint3 _thread_xyz = DTid;

    // Bounds check
    uint _width, _height;
    outputBuffer.GetDimensions(_width, _height);
    if (_thread_x >= _width || _thread_y >= _height) return;

    float _float_0 = 0.75;
    float _float_1 = 0.25;
    float4 _color_2 = float4(0, 0, 0, 0);
    // TODO: Implement node type 'odd #include "secret.hlsl"'
    float4 _texel_3 = outputBuffer[(uint2)0];
    outputBuffer[(uint2)_texel_3] = _float_1;
}
