// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID, uint3 Gid : SV_GroupID, uint3 GTid : SV_GroupThreadID)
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

    float4 _var_6 = (float4)0;
    uint2 _uvec2_0 = uint2(_thread_x, _thread_y);
    float _tofloat_1 = (float)Gid.x;
    float _tofloat_2 = (float)GTid.y;
    float4 _color_3 = float4(_tofloat_1, _tofloat_2, 0, 1.0);
    outputBuffer[_uvec2_0] = _color_3;
    float4 _texel_4 = outputBuffer[_uvec2_0];
    float4 _mul_5 = _texel_4 * (float4)0.5;
    _var_6 = _mul_5;
    outputBuffer[_uvec2_0] = _var_6;
}
