// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID)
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

    float2 _vec2_0 = float2(1.0, 0);
    float2 _vec2_1 = float2(0, 1.0);
    uint _div_2 = _thread_x / (8 + (uint)(8 == 0));
    uint _div_3 = _thread_y / (8 + (uint)(8 == 0));
    bool _lt_4 = _thread_x < 400;
    bool _ge_5 = _thread_y >= 16;
    bool _gt_6 = _thread_x > _thread_y;
    uint2 _uvec2_7 = uint2(_thread_x, _thread_y);
    bool _le_8 = all(_vec2_0 <= (float2)1.5);
    bool _ne_9 = any(_vec2_0 != _vec2_1);
    uint _add_10 = _div_2 + _div_3;
    bool _not_11 = !_ge_5;
    int _mod_12 = ((int)_add_10) % (2 + (int)(2 == 0) + 2 * (int)(2 == -1));
    bool _eq_13 = _mod_12 == 0;
    bool _and_14 = _lt_4 && _eq_13;
    bool _or_15 = _and_14 || _not_11;
    bool _xor_16 = _ne_9 != _or_15;
    if (_xor_16)
    {
        outputBuffer[_uvec2_7] = float4(1, 1, 1, 1);
    }
    else
    {
        outputBuffer[_uvec2_7] = float4(0, 0, 0, 1);
    }
}
